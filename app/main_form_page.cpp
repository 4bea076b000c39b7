// The hex page: filling the grids for an offset and drawing their cells.
#include <algorithm>

#include "app/main_form.h"
#include "base/hex_text.h"
#include "hexview/page_model.h"
#include "widgets/controls.h"
#include "widgets/fonts.h"

namespace pkb::ui {

namespace {

constexpr int kByteTextInset = 2;     // byte text from the cell's top-left corner
constexpr int kNumberTextInsetX = 3;  // column numbers and addresses
constexpr int kNumberTextInsetY = 4;
const QColor kWhite(255, 255, 255);

}  // namespace

// The offset must be the workspace's own view offset, as ShowChange passes it: the cell texts and
// addresses come from the parameter, but the selection bar and the cell colours are worked out
// from workspace_.ViewOffset().
void TMainForm::RefreshPage(std::int64_t offset) {
  ClearMatchFrame();  // a match stays framed until the page moves
  PaneGridTexts texts;
  FillPaneGrid(texts, workspace_.Stream(Pane::kLeft), offset);
  // One buffer serves both panes, so the left texts must reach their grid before the right pane's
  // are filled in.
  LeftStringGrid->SetCells(texts);
  FillPaneGrid(texts, workspace_.Stream(Pane::kRight), offset);
  RightStringGrid->SetCells(texts);
  RowAddressStringGrid->SetCells(PageAddressTexts(offset));
  FollowMapElements();
  ShowSelection();
}

void TMainForm::ShowGrownGap(const ChangedBytes& changed) {
  const std::int64_t page = PageBase(workspace_.ViewOffset());
  // Cuts the gap to the part on the page. If bytes 0x104 to 0x109 changed and the page holds them
  // all, cells 0x104 to 0x108 are filled and 0x109 keeps what was typed.
  const std::int64_t first = std::max(changed.first, page);
  const std::int64_t end = std::min(changed.last(), page + kPageBytes);  // the committed byte excluded
  // Nothing is left to fill when the gap lies off the page, or when the commit went directly after
  // the old end, so that the first and last changed byte are the same.
  if (first >= end) return;
  StringGrid* grid = GridOf(changed.pane);
  const ByteBuffer& stream = workspace_.Stream(changed.pane);
  for (std::int64_t address = first; address < end; ++address) {
    // The result is dereferenced untested because the limits above keep the address on the page.
    const GridCell cell = *CellOfAddress(workspace_.ViewOffset(), address);
    grid->SetCell(cell.column, cell.row, HexByte(stream.data()[address]));
  }
  // The other grid's bytes there are now compared with these.
  GridOf(Other(changed.pane))->update();
}

void TMainForm::DrawByteCell(const StringGrid& grid, int column, int row, const CellRect& rect,
                             QPainter& painter) const {
  GridCanvas canvas(painter);
  canvas.Rectangle(rect, kWhite, kWhite);
  const std::int64_t address = CellAddress(workspace_.ViewOffset(), {column, row});
  QColor fill = kWhite;
  // The two grids' cell texts are compared, not the stream bytes, and always left against right
  // whichever grid is being drawn, so both colour the same position alike. A change to one grid's
  // text therefore calls for a redraw of the other.
  if (IsCellHighlighted(LeftStringGrid->Cell(column, row), RightStringGrid->Cell(column, row), address,
                        workspace_.Stream(Pane::kLeft).size(), workspace_.Stream(Pane::kRight).size())) {
    fill = kDifferingYellow;
    canvas.Rectangle(rect, fill, fill);
  }
  // Both grids draw in the window's font, whatever font the grid's editor has.
  canvas.TextOut(rect.left + kByteTextInset, rect.top + kByteTextInset, QString::fromStdString(grid.Cell(column, row)),
                 font(), palette().color(QPalette::WindowText), fill);
  // Comes last, since the white and yellow fills would cover the mark.
  DrawLabelledMark(grid, address, rect, painter);
}

void TMainForm::DrawRaisedCell(const CellRect& rect, const std::string& text, const QFont& number_font,
                               QPainter& painter) const {
  GridCanvas canvas(painter);
  const QColor face = palette().color(QPalette::Active, QPalette::Button);
  const QColor shadow = palette().color(QPalette::Active, QPalette::Dark);
  const QColor dark = palette().color(QPalette::Active, QPalette::ButtonText);
  // The light outline goes down first; the shadow line one pixel inside and the dark line on the
  // edge are then drawn over its bottom and right sides, which leaves the light only at the top
  // and left. Changing this order loses the raised look.
  canvas.Rectangle(rect, palette().color(QPalette::Active, QPalette::Light), face);
  canvas.MoveTo(rect.left, rect.bottom - 1);
  canvas.LineTo(rect.right - 2, rect.bottom - 1, shadow);
  canvas.LineTo(rect.right - 2, rect.top, shadow);
  canvas.MoveTo(rect.left, rect.bottom);
  canvas.LineTo(rect.right - 1, rect.bottom, dark);
  canvas.LineTo(rect.right - 1, rect.top - 1, dark);
  canvas.TextOut(rect.left + kNumberTextInsetX, rect.top + kNumberTextInsetY, QString::fromStdString(text), number_font,
                 palette().color(QPalette::WindowText), face);
}

// The width left for text is the cell's less the left inset and the two pixels of the frame's
// right side: a cell 60 pixels wide leaves 60 - 3 - 2 = 55.
QFont TMainForm::NumberFont(const CellRect& rect, const std::vector<std::string>& texts) const {
  // Seven digits and more take a smaller size, to stay inside the frame's
  // shadow line; every text of a column takes the size the widest one needs.
  const int room = rect.width() - kNumberTextInsetX - 2;
  // Starts at the normal size and can only shrink, so an empty list of texts gives the normal
  // font.
  QFont smallest = CellNumberFont();
  for (const std::string& text : texts) {
    const QFont fitting = CellNumberFontFitting(QString::fromStdString(text), room);
    // QFont::pixelSize() is -1 for a font sized in points, so this comparison relies on both fonts
    // being sized in pixels.
    if (fitting.pixelSize() < smallest.pixelSize()) smallest = fitting;
  }
  return smallest;
}

void TMainForm::DrawHeaderCell(int column, const CellRect& rect, QPainter& canvas) const {
  const std::string text = HexByte(static_cast<std::uint8_t>(column));
  // Only the cell's own number is passed, so each column heading is sized by itself, unlike the
  // addresses.
  DrawRaisedCell(rect, text, NumberFont(rect, {text}), canvas);
}

void TMainForm::LeftStringGridDrawCell(int column, int row, const CellRect& rect, QPainter& canvas) const {
  // The member grid itself must be passed, as DrawLabelledMark tells the pane by comparing the
  // grid's address with LeftStringGrid.
  DrawByteCell(*LeftStringGrid, column, row, rect, canvas);
}

void TMainForm::RightStringGridDrawCell(int column, int row, const CellRect& rect, QPainter& canvas) const {
  DrawByteCell(*RightStringGrid, column, row, rect, canvas);
}

void TMainForm::LeftColumnsStringGridDrawCell(int column, int, const CellRect& rect, QPainter& canvas) const {
  DrawHeaderCell(column, rect, canvas);
}

void TMainForm::RightColumnsStringGridDrawCell(int column, int, const CellRect& rect, QPainter& canvas) const {
  DrawHeaderCell(column, rect, canvas);
}

void TMainForm::RowAddressStringGridDrawCell(int column, int row, const CellRect& rect, QPainter& canvas) const {
  std::vector<std::string> page;
  // The texts of the whole page are gathered for each cell drawn, so that when only the last rows
  // reach seven digits the rows above shrink with them.
  for (int shown_row = 0; shown_row < kPageRows; ++shown_row) page.push_back(RowAddressStringGrid->Cell(0, shown_row));
  DrawRaisedCell(rect, RowAddressStringGrid->Cell(column, row), NumberFont(rect, page), canvas);
}

}  // namespace pkb::ui
