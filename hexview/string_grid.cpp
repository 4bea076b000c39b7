/*
 * Draws a fixed grid of text cells and turns mouse, key and wheel input into cell choices, page
 * steps and edits, handed to the owner through callbacks that may be left unset. The texts lie in
 * one row-major array; the editor laid over the current cell writes its changes straight there, so
 * hiding it needs no commit. Moves of the current cell go through MoveCurrentCellTo, where the
 * owner can refuse them, and ChooseCell then reports those accepted. Cell rectangles are measured
 * from inside the border, so widget coordinates need BorderWidth() added.
 */
#include "hexview/string_grid.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <cassert>

#include "hexview/cell_editor.h"

namespace pkb::ui {

namespace {

constexpr int kSunkenBorder = 1;
constexpr int kFrameWidth = 2;
const QColor kFocusFrame(0, 0, 128);
const QColor kMatchFrame(224, 0, 0);
const QColor kSelectionBar(0, 96, 208);
constexpr int kSelectionBarHeight = 3;
constexpr int kFlatBorder = 1;
constexpr char16_t kBackspace = 8;
constexpr char16_t kEnter = 13;
constexpr char16_t kEscape = 27;
constexpr char16_t kSpace = 32;
constexpr char16_t kDelete = 127;

// The character a key types, as the key-press handler receives it; none for
// keys that only move or command (Delete included, which types nothing).
std::optional<QChar> CharacterOf(const QKeyEvent& event) {
  // These keys are matched by code, so both Enter keys give 13 whatever text the event carries.
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QChar(kEnter);
    case Qt::Key_Backspace:
      return QChar(kBackspace);
    case Qt::Key_Escape:
      return QChar(kEscape);
    default:
      break;
  }
  // Alt with a letter is a menu key, not a typed character.
  if (event.modifiers().testFlag(Qt::AltModifier) && !event.modifiers().testFlag(Qt::ControlModifier))
    return std::nullopt;
  // Control with Alt got past the test above: Windows reports AltGr that way, and AltGr types real
  // characters.
  const QString text = event.text();
  if (text.isEmpty() || text.front() == QChar(kDelete)) return std::nullopt;
  return text.front();
}

GridKey GridKeyOf(int key) {
  switch (key) {
    case Qt::Key_Up:
      return GridKey::kUp;
    case Qt::Key_Down:
      return GridKey::kDown;
    case Qt::Key_PageUp:
      return GridKey::kPageUp;
    case Qt::Key_PageDown:
      return GridKey::kPageDown;
    case Qt::Key_Home:
      return GridKey::kHome;
    case Qt::Key_End:
      return GridKey::kEnd;
    default:
      return GridKey::kOther;
  }
}

// Backspace (8) lies below the space and has to be named; Enter (13) and Escape (27) fall through
// and do not open the editor.
bool OpensEditor(QChar key) { return key == QChar(kBackspace) || key.unicode() >= kSpace; }

}  // namespace

StringGrid::StringGrid(const QString& name, const GridGeometry& geometry, QWidget* parent)
    : QWidget(parent),
      geometry_(geometry),
      cells_(static_cast<std::size_t>(geometry.columns) * static_cast<std::size_t>(geometry.rows)) {
  setObjectName(name);
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the background before a paint, so paintEvent must itself cover the border
  // and the whole client area.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

std::size_t StringGrid::IndexOf(int column, int row) const {
  assert(column >= 0 && column < geometry_.columns && row >= 0 && row < geometry_.rows);
  // Row by row: in a grid of 16 columns, column 3 of row 2 is 2 * 16 + 3 = 35. The match frame and
  // the selection bar count cells the same way.
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(geometry_.columns) + static_cast<std::size_t>(column);
}

const std::string& StringGrid::Cell(int column, int row) const { return cells_[IndexOf(column, row)]; }

void StringGrid::SetCell(int column, int row, std::string text) {
  cells_[IndexOf(column, row)] = std::move(text);
  // The text is stored first, because the editor loads it back from the cell.
  if (EditorMode() && current_ == GridCell{column, row}) editor_->Load(Cell(column, row));
  const CellRect rect = CellRectOf(column, row);
  // One pixel more each way: a cell's drawing may reach its grid lines.
  update(rect.left + BorderWidth(), rect.top + BorderWidth(), rect.width() + 1, rect.height() + 1);
}

void StringGrid::SetCells(std::span<const std::string> texts) {
  // The copy below is bounded by `texts` alone, so a longer span would write past the cells.
  assert(texts.size() == cells_.size());
  std::copy(texts.begin(), texts.end(), cells_.begin());
  if (EditorMode()) editor_->Load(Cell(current_.column, current_.row));
  update();
}

void StringGrid::SetEditingEnabled(bool enabled) {
  editing_enabled_ = enabled;
  if (!enabled) HideEditor();
  // The editor is made the first time editing is enabled and stays, hidden, when it is disabled;
  // enabling again reuses it.
  if (!enabled || editor_ != nullptr) return;
  editor_ = new CellEditor(this);
  editor_->SetTextChanged([this](const std::string& text) { EditorTextChanged(text); });
}

// False before editing was first enabled, and also while the grid itself is hidden, since
// isVisible() depends on the parents too.
bool StringGrid::EditorMode() const { return editor_ != nullptr && editor_->isVisible(); }

void StringGrid::ShowEditor() {
  if (!editing_enabled_ || EditorMode()) return;
  const QString mask = get_edit_mask_ ? get_edit_mask_(current_.column, current_.row) : QString();
  editor_->Begin(mask, Cell(current_.column, current_.row));
  const CellRect rect = CellRectOf(current_.column, current_.row);
  editor_->setGeometry(rect.left + BorderWidth(), rect.top + BorderWidth(), rect.width(), rect.height());
  editor_->show();
}

void StringGrid::HideEditor() {
  // The cell beneath is drawn again, with the text the editor left in it.
  if (EditorMode()) editor_->hide();
}

// Writes the cell directly: SetCell would load the text back into the editor it has just come
// from.
void StringGrid::EditorTextChanged(const std::string& text) { cells_[IndexOf(current_.column, current_.row)] = text; }

int StringGrid::BorderWidth() const { return geometry_.border == GridBorder::kSunken ? kSunkenBorder : kFlatBorder; }

// `right` and `bottom` are the first pixels past the cell, where its grid lines begin. With cells
// 20 wide and lines of 1, column 2 has left 42 and right 62, and column 3 starts at 63.
CellRect StringGrid::CellRectOf(int column, int row) const {
  const int left = column * (geometry_.cell_width + geometry_.line_width);
  const int top = row * (geometry_.cell_height + geometry_.line_width);
  return {left, top, left + geometry_.cell_width, top + geometry_.cell_height};
}

std::optional<GridCell> StringGrid::CellAt(QPoint widget_point) const {
  const int x = widget_point.x() - BorderWidth();
  const int y = widget_point.y() - BorderWidth();
  // Needed before the divisions, which round towards zero: -5 / 21 is 0 and would pass for the
  // first column.
  if (x < 0 || y < 0) return std::nullopt;
  // A grid line belongs to the cell before it: with cells 20 wide and lines of 1, x = 20 still
  // gives column 0.
  const int column = x / (geometry_.cell_width + geometry_.line_width);
  const int row = y / (geometry_.cell_height + geometry_.line_width);
  if (column >= geometry_.columns || row >= geometry_.rows) return std::nullopt;
  return GridCell{column, row};
}

// Returns false, with nothing changed, when the owner refuses the cell. The cell is not compared
// with the geometry here, so the caller must pass one inside the grid.
bool StringGrid::MoveCurrentCellTo(GridCell cell) {
  if (select_cell_ && !select_cell_(cell.column, cell.row)) return false;
  if (cell != current_) HideEditor();  // without a commit; the typed text stays the cell's
  // Called on both sides of the assignment, since it works on current_: first the old cell is
  // repainted to lose its frame, then the new one to get it.
  UpdateCurrentCell();
  current_ = cell;
  UpdateCurrentCell();
  return true;
}

void StringGrid::SetCurrentCell(GridCell cell) { ChooseCell(cell, false); }

void StringGrid::UpdateCurrentCell() {
  if (!focus_frame_shown_) return;
  const CellRect rect = CellRectOf(current_.column, current_.row);
  // The frame reaches one pixel past the cell on each side.
  update(rect.left + BorderWidth() - 1, rect.top + BorderWidth() - 1, rect.width() + 2, rect.height() + 2);
}

// `first` is a row-major cell index; a count of 0 or less removes the frame.
void StringGrid::SetMatchFrame(int first, int count) {
  match_first_ = first;
  match_count_ = std::max(count, 0);
  update();
}

void StringGrid::SetSelectionBar(int first, int count) {
  // Compares the clamped count, as that is what is stored; a repeated call with -1 would otherwise
  // repaint each time.
  if (first == selection_first_ && std::max(count, 0) == selection_count_) return;
  selection_first_ = first;
  selection_count_ = std::max(count, 0);
  update();
}

void StringGrid::MoveCurrentCell(int column_step, int row_step, bool extend) {
  const int column = current_.column + column_step;
  const int row = current_.row + row_step;
  // A step off the grid is dropped, not wrapped: left from column 0 stays there and does not go to
  // the row above.
  if (column < 0 || column >= geometry_.columns || row < 0 || row >= geometry_.rows) return;
  ChooseCell({column, row}, extend);
}

// The owner is told after current_ has changed, and also when the cell chosen is the one already
// current.
void StringGrid::ChooseCell(GridCell cell, bool extend) {
  if (MoveCurrentCellTo(cell) && choose_cell_) choose_cell_(cell, extend);
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  if (const auto cell = CellAt(event->position().toPoint()))
    ChooseCell(*cell, event->modifiers().testFlag(Qt::ShiftModifier));
  // A click on the border or past the last cell chooses nothing but still takes the focus.
  setFocus(Qt::MouseFocusReason);
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
  if (!event->buttons().testFlag(Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
  // A drag takes the current cell along, the selection reaching to it.
  const auto cell = CellAt(event->position().toPoint());
  // Moves within one cell are skipped, so the owner hears once per cell reached, not once per
  // mouse event.
  if (cell && *cell != current_) ChooseCell(*cell, true);
}

bool StringGrid::StepsPage(const QKeyEvent& event) {
  if (!page_step_) return false;
  const bool control = event.modifiers().testFlag(Qt::ControlModifier);
  const std::optional<PageStep> step = PageStepOfKey(GridKeyOf(event.key()), control, current_.row, geometry_.rows);
  if (step) page_step_(*step);
  return step.has_value();
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
  // Paging is tried first, because MoveCurrentCell would drop an arrow that leads off the grid.
  if (StepsPage(*event)) return;
  const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
  switch (event->key()) {
    case Qt::Key_Left:
      // The caret has the first claim on left and right; the current cell moves only when
      // MoveCaret returns false. Up and down have no such test and leave the edited cell at once.
      if (EditorMode() && editor_->MoveCaret(-1)) return;
      return MoveCurrentCell(-1, 0, extend);
    case Qt::Key_Right:
      if (EditorMode() && editor_->MoveCaret(1)) return;
      return MoveCurrentCell(1, 0, extend);
    case Qt::Key_Up:
      return MoveCurrentCell(0, -1, extend);
    case Qt::Key_Down:
      return MoveCurrentCell(0, 1, extend);
    default:
      break;
  }
  const auto key = CharacterOf(*event);
  if (!editing_enabled_ || !key) return QWidget::keyPressEvent(event);
  TypeKey(*key);
}

// The order matters: the editor opens before key_press_ runs, so the character that opened it is
// also typed into it. Enter toggles the editor only after key_press_, which therefore still finds
// an open editor open. Escape with no editor open reaches key_press_ and does nothing more.
void StringGrid::TypeKey(QChar key) {
  if (!EditorMode() && OpensEditor(key)) ShowEditor();
  if (key_press_) key_press_(key);
  if (key == QChar(kEnter)) return EditorMode() ? HideEditor() : ShowEditor();
  if (EditorMode() && !key.isNull()) editor_->Type(key);
}

void StringGrid::focusInEvent(QFocusEvent* event) {
  // The focus frame is painted only while the grid has the focus, so both gaining and losing it
  // must repaint the current cell.
  UpdateCurrentCell();
  QWidget::focusInEvent(event);
}

void StringGrid::wheelEvent(QWheelEvent* event) {
  if (!wheel_) return QWidget::wheelEvent(event);
  wheel_(*event);
}

bool StringGrid::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip || !cell_tooltip_) return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const auto cell = CellAt(help->pos());
  const QString text = cell ? cell_tooltip_(cell->column, cell->row) : QString();
  // No cell under the mouse, or no text for it: a tip left from another cell is taken down. Past
  // this block `cell` holds a value, since only a cell can give text.
  if (text.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  const CellRect rect = CellRectOf(cell->column, cell->row);
  // The tip goes when the mouse leaves the cell, so the next cell gets its own.
  QToolTip::showText(help->globalPos(), text, this,
                     QRect(rect.left + BorderWidth(), rect.top + BorderWidth(), rect.width(), rect.height()));
  return true;
}

void StringGrid::focusOutEvent(QFocusEvent* event) {
  UpdateCurrentCell();
  // Another control took the focus: the edit ends without a commit. A menu or
  // another window taking it for a while does not end it.
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) HideEditor();
  QWidget::focusOutEvent(event);
}

void StringGrid::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  PaintBorder(painter);
  const int border = BorderWidth();
  const QRect client(border, border, width() - 2 * border, height() - 2 * border);
  // Set after the border is painted and before the origin moves, so it is in widget coordinates;
  // from here on no cell or frame can draw over the border.
  painter.setClipRect(client & event->rect());
  painter.translate(border, border);
  painter.fillRect(QRect(0, 0, client.width(), client.height()), background_);
  PaintLines(painter);
  if (!draw_cell_) return;
  // The painter's origin now lies inside the border, so the damaged area is shifted to match the
  // cell rectangles.
  const QRect dirty = event->rect().translated(-border, -border);
  for (int row = 0; row < geometry_.rows; ++row) {
    for (int column = 0; column < geometry_.columns; ++column) {
      const CellRect rect = CellRectOf(column, row);
      // A cell may draw on its right and bottom grid lines.
      if (!dirty.intersects(QRect(rect.left, rect.top, rect.width() + 1, rect.height() + 1))) continue;
      // Whatever pen, font or clip the callback sets for one cell is undone before the next.
      painter.save();
      draw_cell_(column, row, rect, painter);
      painter.restore();
    }
  }
  // Last, because the rings cover the cells' outer pixels and would be lost beneath their drawing.
  PaintFrames(painter);
}

namespace {

// A two-pixel ring: the cells' outer pixels and the grid lines around them.
void PaintRing(QPainter& painter, const CellRect& first, const CellRect& last, const QColor& colour) {
  // QRect's corners are inclusive, so a cell from left 42 to right 62 gives a ring from 41 to 62.
  // In column 0 the ring starts at -1, which the clip cuts off, leaving one pixel on that side.
  const QRect outer(QPoint(first.left - 1, first.top - 1), QPoint(last.right, last.bottom));
  painter.fillRect(outer.left(), outer.top(), outer.width(), kFrameWidth, colour);
  painter.fillRect(outer.left(), outer.bottom() - 1, outer.width(), kFrameWidth, colour);
  painter.fillRect(outer.left(), outer.top(), kFrameWidth, outer.height(), colour);
  painter.fillRect(outer.right() - 1, outer.top(), kFrameWidth, outer.height(), colour);
}

// A bar along the cells' foot, under their text, across the lines between them.
void PaintBar(QPainter& painter, const CellRect& first, const CellRect& last, const QColor& colour) {
  painter.fillRect(first.left, last.bottom - kSelectionBarHeight, last.right - first.left, kSelectionBarHeight,
                   colour);
}

}  // namespace

// Splits the run at row ends and paints one piece per row. With 16 columns, first 14 and count 5
// give cells 14 to 15 and then 16 to 18.
void StringGrid::PaintCellRun(QPainter& painter, int first, int count, const QColor& colour, bool bar) const {
  const int cells = geometry_.columns * geometry_.rows;
  // Taken from the unclamped `first`, so a run that begins before the grid keeps its true end:
  // first -2 and count 5 paint cells 0 to 2.
  const int end = std::min(first + count, cells);
  for (int index = std::max(first, 0); index < end;) {
    const int row = index / geometry_.columns;
    const int last = std::min(end, (row + 1) * geometry_.columns) - 1;
    const CellRect from = CellRectOf(index % geometry_.columns, row);
    const CellRect to = CellRectOf(last % geometry_.columns, row);
    bar ? PaintBar(painter, from, to, colour) : PaintRing(painter, from, to, colour);
    index = last + 1;
  }
}

void StringGrid::PaintFrames(QPainter& painter) const {
  // Later frames cover earlier ones: the match ring lies over the selection bar, and the focus
  // ring over both.
  PaintCellRun(painter, selection_first_, selection_count_, kSelectionBar, true);
  PaintCellRun(painter, match_first_, match_count_, kMatchFrame, false);
  if (focus_frame_shown_ && hasFocus()) {
    const CellRect current = CellRectOf(current_.column, current_.row);
    PaintRing(painter, current, current, kFocusFrame);
  }
}

void StringGrid::PaintLines(QPainter& painter) const {
  const int line = geometry_.line_width;
  if (line <= 0) return;
  // Counts the line after the last column too; left of the first column there is only the border.
  const int total_width = geometry_.columns * (geometry_.cell_width + line);
  const int total_height = geometry_.rows * (geometry_.cell_height + line);
  for (int column = 0; column < geometry_.columns; ++column)
    painter.fillRect(CellRectOf(column, 0).right, 0, line, total_height, line_colour_);
  for (int row = 0; row < geometry_.rows; ++row)
    painter.fillRect(0, CellRectOf(0, row).bottom, total_width, line, line_colour_);
}

void StringGrid::PaintBorder(QPainter& painter) const {
  const QPalette& colours = palette();
  const int w = width();
  const int h = height();
  if (geometry_.border == GridBorder::kFlat) {
    painter.setPen(colours.color(QPalette::Active, QPalette::Shadow));
    // The one-pixel pen draws on the right and bottom edges themselves, hence one less than the
    // size.
    painter.drawRect(0, 0, w - 1, h - 1);
    return;
  }
  // Dark top-left, highlight bottom-right.
  const QColor top_left = colours.color(QPalette::Active, QPalette::Shadow);
  const QColor bottom_right = colours.color(QPalette::Active, QPalette::Light);
  painter.fillRect(0, 0, w, 1, top_left);
  painter.fillRect(0, 0, 1, h, top_left);
  // Painted after the dark edges, so the top-right and bottom-left corner pixels come out light.
  painter.fillRect(0, h - 1, w, 1, bottom_right);
  painter.fillRect(w - 1, 0, 1, h, bottom_right);
}

}  // namespace pkb::ui
