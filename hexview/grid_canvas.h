// The drawing surface of a grid cell, with the semantics the cell drawing is
// written in: a rectangle has an outline and a fill, a line runs from the pen
// position up to (not including) its end point, text is placed by its top-left
// corner on an opaque background.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

namespace pkb::ui {

// A cell's rectangle in the grid's client coordinates; right and bottom are exclusive.
struct CellRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  [[nodiscard]] int width() const { return right - left; }
  [[nodiscard]] int height() const { return bottom - top; }
  friend bool operator==(const CellRect&, const CellRect&) = default;
};

class GridCanvas {
 public:
  explicit GridCanvas(QPainter& painter) : painter_(painter) {}

  // Fills `rect` with `fill` and draws its one-pixel outline in `outline`.
  void Rectangle(const CellRect& rect, const QColor& outline, const QColor& fill);
  void MoveTo(int x, int y);
  // Horizontal or vertical lines only; the pen ends at (x, y).
  void LineTo(int x, int y, const QColor& colour);
  // Text in `font` and `colour` with its top-left corner at (x, y).
  void TextOut(int x, int y, const QString& text, const QFont& font, const QColor& colour, const QColor& background);

 private:
  QPainter& painter_;
  int pen_x_ = 0;
  int pen_y_ = 0;
};

}  // namespace pkb::ui
