// Scrolling (the bar, the page keys and the wheel over a grid), the 2048-byte
// jumps, the difference scans, the zero skip, cell editing and its undo: each
// handler forwards to the workspace and draws what it says. Then the
// difference marks on the scroll bar and the cell and name-box tooltips.
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>

#include "app/main_form.h"
#include "hexview/byte_editing.h"
#include "hexview/cell_tooltip.h"
#include "hexview/page_model.h"
#include "hexview/scroll_code_bar.h"

namespace pkb::ui {

namespace {

const QString kByteEditMask = QStringLiteral(">AA;1;_");

// Up means towards the start of the bytes, so the Up steps become the slider's subtracting
// actions. The switch has no default, which lets the compiler point out a step that is added later
// and left unmapped; the final return covers a value outside the enumeration.
QAbstractSlider::SliderAction SliderActionOf(PageStep step) {
  switch (step) {
    case PageStep::kLineUp:
      return QAbstractSlider::SliderSingleStepSub;
    case PageStep::kLineDown:
      return QAbstractSlider::SliderSingleStepAdd;
    case PageStep::kPageUp:
      return QAbstractSlider::SliderPageStepSub;
    case PageStep::kPageDown:
      return QAbstractSlider::SliderPageStepAdd;
    case PageStep::kFirst:
      return QAbstractSlider::SliderToMinimum;
    case PageStep::kLast:
      return QAbstractSlider::SliderToMaximum;
  }
  return QAbstractSlider::SliderNoAction;
}

}  // namespace

// `position` goes both ways: the bar's wish comes in, and the workspace's thumb goes out. It is
// written back even when the page stays as it was, so a drag the workspace did not follow does not
// leave the thumb elsewhere.
void TMainForm::HexViewScrollBarScroll(ScrollCode code, int& position) {
  const ViewChange change = workspace_.Scroll(code, position);
  if (change.refresh_page) RefreshPage(workspace_.ViewOffset());
  position = workspace_.Thumb();  // the bar takes it when the handler returns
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

// A pane other than kLeft counts as the right one, so the result is never null once the grids
// exist.
StringGrid* TMainForm::GridOf(Pane pane) const { return pane == Pane::kLeft ? LeftStringGrid : RightStringGrid; }

bool TMainForm::SelectCell(int column, int row) {
  // One selected cell for both grids: a commit in either acts on it.
  workspace_.SelectCell({column, row});
  FollowMapElements();
  return true;
}

// The filter decides two things at once: whether the key commits, and which character the grid
// receives in its place. A commit takes its text from the grid of `pane`, but at the workspace's
// selected cell, which both grids share.
void TMainForm::StringGridKeyPress(Pane pane, QChar& key) {
  const FilteredKey filtered = FilterCellKey(key.unicode());
  if (filtered.action == KeyAction::kCommit) {
    const GridCell cell = workspace_.SelectedCell();
    ShowChange(workspace_.Commit(pane, GridOf(pane)->Cell(cell.column, cell.row)));
  }
  // Written back for commits and plain keys alike; `key` is a reference, so the caller goes on
  // with the filtered character.
  key = QChar(static_cast<char16_t>(filtered.character));
}

QString TMainForm::LeftStringGridGetEditMask(int, int) { return kByteEditMask; }
QString TMainForm::RightStringGridGetEditMask(int, int) { return kByteEditMask; }
void TMainForm::LeftStringGridKeyPress(QChar& key) { StringGridKeyPress(Pane::kLeft, key); }
void TMainForm::RightStringGridKeyPress(QChar& key) { StringGridKeyPress(Pane::kRight, key); }
bool TMainForm::LeftStringGridSelectCell(int column, int row) { return SelectCell(column, row); }
bool TMainForm::RightStringGridSelectCell(int column, int row) { return SelectCell(column, row); }

// Goes through the bar instead of calling the workspace, so a key step moves the slider as its own
// actions do.
void TMainForm::StepPage(PageStep step) { HexViewScrollBar->Step(SliderActionOf(step)); }

// Compares the two whole streams and fits the marks to the track's height in pixels, so a new
// height needs this call and not UpdateMarks.
void TMainForm::RecomputeMarks() {
  marks_.Recompute(workspace_.Stream(Pane::kLeft), workspace_.Stream(Pane::kRight),
                   HexViewScrollBar->TrackRect().height());
  HexViewScrollBar->update();
  MapElementBytesChanged();
  LabelsBytesChanged();
}

// The cheaper way after an edit: just the addresses between `first` and `last` are handed over,
// and no track height. The windows that depend on the bytes are told here as well, as after a full
// recompute.
void TMainForm::UpdateMarks(std::int64_t first, std::int64_t last) {
  marks_.Update(workspace_.Stream(Pane::kLeft), workspace_.Stream(Pane::kRight), first, last);
  HexViewScrollBar->update();
  MapElementBytesChanged();
  LabelsBytesChanged();
}

// One address serves both streams, so either grid gets the same text for the same cell. The label
// text is appended without a separator.
QString TMainForm::CellTooltip(int column, int row) const {
  const std::int64_t address = CellAddress(workspace_.ViewOffset(), {column, row});
  return QString::fromStdString(
      CellTooltipText(address, workspace_.Stream(Pane::kLeft), workspace_.Stream(Pane::kRight)) +
      LabelledTooltip(address));
}

// Handles tooltip events of the two name boxes and leaves the rest to QMainWindow. The text is
// asked for at each event, so it follows the workspace without being stored in the widgets.
// Returning true, even for an empty text, keeps Qt from showing a tooltip of its own.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  const bool name_box = watched == EditLeftFileName || watched == EditRightFileName;
  if (!name_box || event->type() != QEvent::ToolTip) return QMainWindow::eventFilter(watched, event);
  const QString text =
      QString::fromStdString(workspace_.NameBoxTooltip(watched == EditLeftFileName ? Pane::kLeft : Pane::kRight));
  // An empty text takes down a tooltip that may still be on screen.
  if (text.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, static_cast<QWidget*>(watched));
  return true;
}

}  // namespace pkb::ui
