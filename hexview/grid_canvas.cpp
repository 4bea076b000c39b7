/*
 * Draws cell boxes, lines and text by filling pixel rectangles through QPainter, so the text is
 * the one part that uses a pen. MoveTo and LineTo share the pen position: a path needs one MoveTo
 * to start it, and each LineTo goes on from the last.
 */
#include "hexview/grid_canvas.h"

#include <QFontMetrics>
#include <algorithm>
#include <cassert>

namespace pkb::ui {

void GridCanvas::Rectangle(const CellRect& rect, const QColor& outline, const QColor& fill) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  // The outline colour covers the whole rectangle first, so one only two pixels wide or high stays
  // all outline.
  painter_.fillRect(rect.left, rect.top, rect.width(), rect.height(), outline);
  if (rect.width() > 2 && rect.height() > 2)
    painter_.fillRect(rect.left + 1, rect.top + 1, rect.width() - 2, rect.height() - 2, fill);
}

void GridCanvas::MoveTo(int x, int y) {
  pen_x_ = x;
  pen_y_ = y;
}

void GridCanvas::LineTo(int x, int y, const QColor& colour) {
  assert(x == pen_x_ || y == pen_y_);
  // Filled one-pixel rectangles: exact pixels, whatever the pen settings.
  if (y == pen_y_ && x != pen_x_) {
    // Going left, the start pixel is painted and the end pixel is not: from 10 to 6 fills 7 to 10.
    const int from = x > pen_x_ ? pen_x_ : x + 1;
    painter_.fillRect(from, y, std::abs(x - pen_x_), 1, colour);
  } else if (x == pen_x_ && y != pen_y_) {
    const int from = y > pen_y_ ? pen_y_ : y + 1;
    painter_.fillRect(x, from, 1, std::abs(y - pen_y_), colour);
  }
  MoveTo(x, y);
}

void GridCanvas::TextOut(int x, int y, const QString& text, const QFont& font, const QColor& colour,
                         const QColor& background) {
  const QFontMetrics metrics(font);
  painter_.fillRect(x, y, metrics.horizontalAdvance(text), metrics.height(), background);
  painter_.setFont(font);
  painter_.setPen(colour);
  // drawText takes the baseline, so the ascent is added.
  painter_.drawText(QPoint(x, y + metrics.ascent()), text);
}

}  // namespace pkb::ui
