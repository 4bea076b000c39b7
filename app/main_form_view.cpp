// Scrolling, the 2048-byte jumps, the difference scans, the zero skip, cell
// editing and its undo: each handler forwards to the workspace and draws what
// it says.
#include "app/main_form.h"
#include "hexview/byte_editing.h"
#include "hexview/page_model.h"
#include "hexview/scroll_code_bar.h"

namespace pkb::ui {

namespace {
const QString kByteEditMask = QStringLiteral(">AA;1;_");
}  // namespace

void TMainForm::HexViewScrollBarScroll(ScrollCode code, int& position) {
  const ViewChange change = workspace_.Scroll(code, position);
  if (change.refresh_page) RefreshPage(workspace_.ViewOffset());
  position = change.thumb.value_or(position);  // the bar takes it when the handler returns
}

void TMainForm::SpeedButton4Click() { ShowChange(workspace_.JumpUp()); }
void TMainForm::SpeedButton5Click() { ShowChange(workspace_.JumpDown()); }
void TMainForm::ScanUpBtnClick() { ShowChange(workspace_.ScanUp()); }
void TMainForm::ScanDownBtnClick() { ShowChange(workspace_.ScanDown()); }

void TMainForm::SkipBtnClick() {
  ShowChange(workspace_.SkipOverZeros([this](int percent) { SetProgress(percent); }));
}

void TMainForm::UndoItemClick() { ShowChange(workspace_.Undo()); }
void TMainForm::RedoItemClick() { ShowChange(workspace_.Redo()); }

StringGrid* TMainForm::GridOf(Pane pane) const { return pane == Pane::kLeft ? LeftStringGrid : RightStringGrid; }

bool TMainForm::SelectCell(int column, int row) {
  // One selected cell for both grids: a commit in either acts on it.
  workspace_.SelectCell({column, row});
  FollowMapElements();
  return true;
}

void TMainForm::StringGridKeyPress(Pane pane, QChar& key) {
  const FilteredKey filtered = FilterCellKey(key.unicode());
  if (filtered.action == KeyAction::kCommit) {
    const GridCell cell = workspace_.SelectedCell();
    ShowChange(workspace_.Commit(pane, GridOf(pane)->Cell(cell.column, cell.row)));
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
