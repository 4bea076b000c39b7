// Go To Offset, Find Next and Find Previous, files from the command line and
// from drops, the difference marks on the scroll bar, the cell and name-box
// tooltips, and the page moved from the grids by keys and the wheel.
#include <QAction>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolTip>
#include <algorithm>

#include "app/main_form.h"
#include "hexview/cell_tooltip.h"
#include "hexview/go_to_dialog.h"
#include "hexview/go_to_offset.h"
#include "hexview/page_model.h"
#include "widgets/modal_interaction.h"
#include "workspace/pane_texts.h"

namespace pkb::ui {

namespace {

// The menu owns the new action, so the caller keeps the returned pointer just to bind it and must
// not delete it.
QAction* ToolsAction(QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut) {
  QAction* item = menu->addAction(QString::fromLatin1(caption));
  item->setObjectName(QString::fromLatin1(name));
  item->setShortcut(shortcut);
  return item;
}

// Pairs a page step with the slider action of the same size and direction, so kPageDown gives
// SliderPageStepAdd. The switch has no default, which lets a compiler warn about a step added
// later; a value outside the enum falls through to SliderNoAction.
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

// Needs the menu, both grids, the name boxes and the scroll bar to exist already. A second call
// would add the three menu items again.
void TMainForm::BindTools() {
  GoToItem = ToolsAction(ToolsItem, "GoToItem", "Go To Offset...", QKeySequence(Qt::CTRL | Qt::Key_G));
  FindNextItem = ToolsAction(ToolsItem, "FindNextItem", "Find Next", QKeySequence(Qt::Key_F3));
  FindPreviousItem = ToolsAction(ToolsItem, "FindPreviousItem", "Find Previous", QKeySequence(Qt::SHIFT | Qt::Key_F3));
  Bind(GoToItem, &QAction::triggered, &TMainForm::GoToItemClick);
  Bind(FindNextItem, &QAction::triggered, &TMainForm::FindNextItemClick);
  Bind(FindPreviousItem, &QAction::triggered, &TMainForm::FindPreviousItemClick);
  for (StringGrid* grid : {LeftStringGrid, RightStringGrid}) {
    grid->SetPageStep([this](PageStep step) { Guarded([this, step] { StepPage(step); }); });
    // The event is captured by reference, so the inner call has to run before the wheel handler
    // returns.
    grid->SetWheel([this](QWheelEvent& event) { Guarded([this, &event] { HexViewScrollBar->Wheel(event); }); });
    grid->SetCellTooltip([this](int column, int row) { return CellTooltip(column, row); });
  }
  // The name boxes' tooltip events then pass through eventFilter first, which asks the workspace
  // for their text.
  EditLeftFileName->installEventFilter(this);
  EditRightFileName->installEventFilter(this);
  // The bar gets a pointer to marks_, so after the marks change a repaint is enough to show them.
  HexViewScrollBar->SetMarks(&marks_);
}

void TMainForm::GoToItemClick() {
  // An accepted dialog may still hold no offset, and then nothing moves.
  if (modal_.ShowModal(*GoToDlg) != kModalResultOk || !GoToDlg->Offset()) return;
  // The grid that last had the focus takes it, the left one by default.
  StringGrid* grid = focusWidget() == RightStringGrid ? RightStringGrid : LeftStringGrid;
  // The selected cell is read after GoTo has run, so the grid receives the cell that belongs to
  // the new page.
  ShowChange(workspace_.GoTo(*GoToDlg->Offset()));
  grid->SetCurrentCell(workspace_.SelectedCell());
  grid->setFocus(Qt::OtherFocusReason);
}

void TMainForm::FindNextItemClick() {
  // Without an earlier pattern there is nothing to repeat, so the command acts as Find and opens
  // its dialog.
  if (!workspace_.HasSearchPattern()) return FindItemClick();
  ShowFindStep(workspace_.FindNext([this](const std::string& message) { modal_.ShowMessage(message); }));
}

void TMainForm::FindPreviousItemClick() {
  if (!workspace_.HasSearchPattern()) return FindItemClick();
  ShowFindStep(workspace_.FindPrevious([this](const std::string& message) { modal_.ShowMessage(message); }));
}

// The page is drawn first and the frame laid over it. A step that does not refresh the page places
// no frame here.
void TMainForm::ShowFindStep(const ViewChange& change) {
  ShowChange(change);
  if (change.refresh_page) ShowMatchFrame();
}

// The frame is counted from the first byte of the page: with a page base of 2048, a match at 2100
// of length 5 gives SetMatchFrame(52, 5). The length is capped at kPageBytes before it is narrowed
// to int.
void TMainForm::ShowMatchFrame() {
  const std::optional<ShownMatch>& match = workspace_.LastMatch();
  if (!match) return;
  const std::int64_t first = match->offset - PageBase(workspace_.ViewOffset());
  GridOf(match->pane)->SetMatchFrame(static_cast<int>(first), static_cast<int>(std::min(match->length, kPageBytes)));
}

// A frame of length 0 stands for no frame; a grid without one is left alone.
void TMainForm::ClearMatchFrame() {
  for (StringGrid* grid : {LeftStringGrid, RightStringGrid})
    if (grid->HasMatchFrame()) grid->SetMatchFrame(0, 0);
}

void TMainForm::StepPage(PageStep step) { HexViewScrollBar->Step(SliderActionOf(step)); }

// geometry() is relative to a widget's parent, so `at` must be in those same coordinates. A point
// on a pane's grid or on its name box names that pane.
std::optional<Pane> TMainForm::DropPaneAt(QPoint at) const {
  for (const Pane pane : kBothPanes)
    if (GridOf(pane)->geometry().contains(at) || PartsOf(pane).name_box->geometry().contains(at)) return pane;
  return std::nullopt;
}

bool TMainForm::TakesDropAt(QPoint at) const { return DropPaneAt(at).has_value(); }

// Needs at least one file. Two or more fill both panes in the order given, whatever the drop
// point, and a third is ignored. A single file goes to the pane under the point, or to the right
// one if the point is on neither.
void TMainForm::FilesDropped(QPoint at, const std::vector<std::string>& files) {
  if (files.size() >= 2) {
    OpenFileIntoPane(Pane::kLeft, files[0]);
    OpenFileIntoPane(Pane::kRight, files[1]);
    return;
  }
  OpenFileIntoPane(DropPaneAt(at).value_or(Pane::kRight), files.front());
}

// The track's height goes in along with both streams, so a bar of another height needs this call
// even when no byte has changed.
void TMainForm::RecomputeMarks() {
  marks_.Recompute(workspace_.Stream(Pane::kLeft), workspace_.Stream(Pane::kRight),
                   HexViewScrollBar->TrackRect().height());
  HexViewScrollBar->update();
  MapElementBytesChanged();
}

// For a change confined to `first` and `last`. No track height is passed, so the marks must have
// been set up by RecomputeMarks before.
void TMainForm::UpdateMarks(std::int64_t first, std::int64_t last) {
  marks_.Update(workspace_.Stream(Pane::kLeft), workspace_.Stream(Pane::kRight), first, last);
  HexViewScrollBar->update();
  MapElementBytesChanged();
}

QString TMainForm::CellTooltip(int column, int row) const {
  return QString::fromStdString(CellTooltipText(CellAddress(workspace_.ViewOffset(), {column, row}),
                                                workspace_.Stream(Pane::kLeft), workspace_.Stream(Pane::kRight)));
}

// Returning true ends the event here, so a name box does not handle its own tooltip. Other events
// take the usual way through QMainWindow.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  const bool name_box = watched == EditLeftFileName || watched == EditRightFileName;
  if (!name_box || event->type() != QEvent::ToolTip) return QMainWindow::eventFilter(watched, event);
  const QString text =
      QString::fromStdString(workspace_.NameBoxTooltip(watched == EditLeftFileName ? Pane::kLeft : Pane::kRight));
  // An empty text has to take down a tooltip that may still be showing.
  if (text.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, static_cast<QWidget*>(watched));
  return true;
}

}  // namespace pkb::ui
