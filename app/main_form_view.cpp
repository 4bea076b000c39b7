// Scrolling, the 2048-byte jumps, the difference scans, the zero skip and
// cell editing: each handler reads the window, asks the hex view's logic and
// writes the answer back.
#include "app/main_form.h"
#include "hexview/byte_editing.h"
#include "hexview/page_model.h"
#include "hexview/scans.h"
#include "hexview/scroll_code_bar.h"
#include "hexview/scrolling.h"

namespace pkb::ui {

namespace {
const QString kByteEditMask = QStringLiteral(">AA;1;_");
}  // namespace

void TMainForm::MovePage(std::int64_t view_offset) {
  ViewOffset = view_offset;
  RefreshPage(ViewOffset);
}

int TMainForm::ShowScrollOutcome(const ScrollOutcome& outcome) {
  if (outcome.redraw == PageRedraw::kRefresh) MovePage(outcome.view_offset);
  return outcome.thumb;
}

void TMainForm::HexViewScrollBarScroll(ScrollCode code, int& position) {
  position = ShowScrollOutcome(HandleScrollCode(code, position, ViewOffset, LeftStream.size(), RightStream.size()));
}

void TMainForm::SpeedButton4Click() {
  SetScrollThumb(ShowScrollOutcome(JumpUp(ViewOffset, LeftStream.size(), RightStream.size())));
}

void TMainForm::SpeedButton5Click() {
  SetScrollThumb(ShowScrollOutcome(JumpDown(ViewOffset, LeftStream.size(), RightStream.size())));
}

void TMainForm::ScanUpBtnClick() { MovePage(ScanUp(LeftStream, RightStream, ViewOffset)); }

void TMainForm::ScanDownBtnClick() { MovePage(ScanDown(LeftStream, RightStream, ViewOffset)); }

void TMainForm::SkipBtnClick() {
  MovePage(SkipOverZeros(LeftStream, ViewOffset, [this](int percent) { SetProgress(percent); }));
}

StringGrid* TMainForm::GridOf(Pane pane) const { return pane == Pane::kLeft ? LeftStringGrid : RightStringGrid; }

bool TMainForm::SelectCell(int column, int row) {
  // One selected cell for both grids: a commit in either acts on it.
  SelectedRow = row;
  SelectedCol = column;
  return true;
}

void TMainForm::StringGridKeyPress(Pane pane, QChar& key) {
  const FilteredKey filtered = FilterCellKey(key.unicode());
  if (filtered.action == KeyAction::kCommit) {
    const std::string text = GridOf(pane)->Cell(SelectedCol, SelectedRow);
    CommitCellText(PartsOf(pane).stream, text, ViewOffset, SelectedRow, SelectedCol);
    marks_.Update(LeftStream, RightStream, CellAddress(ViewOffset, SelectedCol, SelectedRow));
    HexViewScrollBar->update();
  }
  key = QChar(static_cast<char16_t>(filtered.character));
}

QString TMainForm::LeftStringGridGetEditMask(int, int) { return kByteEditMask; }
QString TMainForm::RightStringGridGetEditMask(int, int) { return kByteEditMask; }
void TMainForm::LeftStringGridKeyPress(QChar& key) { StringGridKeyPress(Pane::kLeft, key); }
void TMainForm::RightStringGridKeyPress(QChar& key) { StringGridKeyPress(Pane::kRight, key); }
bool TMainForm::LeftStringGridSelectCell(int column, int row) { return SelectCell(column, row); }
bool TMainForm::RightStringGridSelectCell(int column, int row) { return SelectCell(column, row); }

}  // namespace pkb::ui
