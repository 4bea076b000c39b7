// A grid of text cells that draws no cell itself: every cell is drawn by the
// owner's draw-cell callback, after the grid lines. All cells are visible at
// once and the grid never scrolls, so a cell's rectangle never changes.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hexview/grid_canvas.h"
#include "hexview/grid_input.h"
#include "hexview/page_model.h"

namespace pkb::ui {

class CellEditor;

enum class GridBorder {
  kSunken,  // a sunken edge one pixel wide, so that all 16 rows of 20 pixels fit
  kFlat,    // one dark pixel
};

struct GridGeometry {
  int columns = 1;
  int rows = 1;
  int cell_width = 20;
  int cell_height = 20;
  int line_width = 1;  // 0: cells touch
  GridBorder border = GridBorder::kSunken;
};

class StringGrid : public QWidget {
  Q_OBJECT

 public:
  using DrawCellFn = std::function<void(int column, int row, const CellRect& rect, QPainter& canvas)>;
  // Asked before a cell becomes the current one; false keeps the old one.
  using SelectCellFn = std::function<bool(int column, int row)>;
  // Every character typed into the grid, once, before the editor takes it:
  // the owner may change it; a null character is dropped.
  using KeyPressFn = std::function<void(QChar& key)>;
  // The edit mask of a cell, asked each time an editor opens on it.
  using GetEditMaskFn = std::function<QString(int column, int row)>;
  using PageStepFn = std::function<void(PageStep step)>;
  using WheelFn = std::function<void(QWheelEvent& event)>;
  using CellTooltipFn = std::function<QString(int column, int row)>;
  // After a click, a drag or an arrow key made a cell the current one:
  // `extend` when Shift was held or the mouse is being dragged.
  using ChooseCellFn = std::function<void(GridCell cell, bool extend)>;

  StringGrid(const QString& name, const GridGeometry& geometry, QWidget* parent);

  [[nodiscard]] const GridGeometry& geometry_of_cells() const { return geometry_; }
  [[nodiscard]] const std::string& Cell(int column, int row) const;
  // A changed text makes the cell be drawn again at the next paint.
  void SetCell(int column, int row, std::string text);
  // Every text, row by row; every cell is drawn again.
  void SetCells(std::span<const std::string> texts);

  [[nodiscard]] CellRect CellRectOf(int column, int row) const;
  [[nodiscard]] std::optional<GridCell> CellAt(QPoint widget_point) const;
  // Where client coordinates start inside the widget (the border's width).
  [[nodiscard]] int BorderWidth() const;

  [[nodiscard]] GridCell CurrentCell() const { return current_; }
  // Makes `cell` the current one, as a plain click on it does.
  void SetCurrentCell(GridCell cell);

  void SetDrawCell(DrawCellFn draw) { draw_cell_ = std::move(draw); }
  void SetSelectCell(SelectCellFn select) { select_cell_ = std::move(select); }
  void SetKeyPress(KeyPressFn key_press) { key_press_ = std::move(key_press); }
  void SetGetEditMask(GetEditMaskFn get_edit_mask) { get_edit_mask_ = std::move(get_edit_mask); }
  // Up from the first row, Down from the last, PageUp and PageDown.
  void SetPageStep(PageStepFn page_step) { page_step_ = std::move(page_step); }
  void SetWheel(WheelFn wheel) { wheel_ = std::move(wheel); }
  void SetCellTooltip(CellTooltipFn cell_tooltip) { cell_tooltip_ = std::move(cell_tooltip); }
  void SetChooseCell(ChooseCellFn choose_cell) { choose_cell_ = std::move(choose_cell); }

  // A frame around the current cell while the grid has the focus, drawn over
  // whatever the cell's drawing left there.
  void SetFocusFrameShown(bool shown) { focus_frame_shown_ = shown; }
  // A frame around `count` cells from `first` (row by row, cell (c, r) being
  // 16 r + c on a 16-column grid); a count of 0 removes it.
  void SetMatchFrame(int first, int count);
  [[nodiscard]] bool HasMatchFrame() const { return match_count_ > 0; }
  // A bar along the foot of `count` cells from `first` (numbered as for the
  // match frame), the selected bytes; it leaves the cells' fill as it is.
  void SetSelectionBar(int first, int count);
  [[nodiscard]] int SelectionBarCount() const { return selection_count_; }
  // Whether cells take typed text in place. A printable character or
  // Backspace opens the editor on the current cell; Enter, after the key-press
  // handler has seen it, closes an open editor or opens a closed one; moving
  // to another cell or control closes it. Its text is the cell's text at once.
  void SetEditingEnabled(bool enabled);
  [[nodiscard]] bool EditingEnabled() const { return editing_enabled_; }
  [[nodiscard]] bool EditorMode() const;

  void SetBackground(const QColor& colour) { background_ = colour; }
  void SetLineColour(const QColor& colour) { line_colour_ = colour; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;

 private:
  [[nodiscard]] std::size_t IndexOf(int column, int row) const;
  void MoveCurrentCell(int column_step, int row_step, bool extend = false);
  // Makes `cell` the current one and tells the owner it was chosen.
  void ChooseCell(GridCell cell, bool extend);
  // False when the owner refuses the cell.
  bool MoveCurrentCellTo(GridCell cell);
  // One ring per row of `count` cells from `first`, or one bar per row.
  void PaintCellRun(QPainter& painter, int first, int count, const QColor& colour, bool bar) const;
  void TypeKey(QChar key);
  void ShowEditor();
  void HideEditor();
  void EditorTextChanged(const std::string& text);
  void PaintLines(QPainter& painter) const;
  void PaintBorder(QPainter& painter) const;
  void PaintFrames(QPainter& painter) const;
  void UpdateCurrentCell();
  // Hands a key that moves the page to the owner; false for any other key.
  bool StepsPage(const QKeyEvent& event);

  GridGeometry geometry_;
  std::vector<std::string> cells_;
  GridCell current_;
  DrawCellFn draw_cell_;
  SelectCellFn select_cell_;
  KeyPressFn key_press_;
  GetEditMaskFn get_edit_mask_;
  PageStepFn page_step_;
  WheelFn wheel_;
  CellTooltipFn cell_tooltip_;
  ChooseCellFn choose_cell_;
  int selection_first_ = 0;
  int selection_count_ = 0;
  bool focus_frame_shown_ = false;
  int match_first_ = 0;
  int match_count_ = 0;
  bool editing_enabled_ = false;
  CellEditor* editor_ = nullptr;  // made when editing is enabled
  QColor background_ = Qt::white;
  QColor line_colour_ = QColor(192, 192, 192);
};

}  // namespace pkb::ui
