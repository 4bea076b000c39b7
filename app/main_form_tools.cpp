// Go To Offset, Find Next and Find Previous, files from the command line and
// from drops, the difference marks on the scroll bar, the cell and name-box
// tooltips, and the page moved from the grids by keys and the wheel.
#include <QAction>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>

#include "app/main_form.h"
#include "app/modal_interaction.h"
#include "codec/trailer_verdict.h"
#include "hexview/cell_tooltip.h"
#include "hexview/go_to_dialog.h"
#include "hexview/go_to_offset.h"
#include "hexview/page_model.h"
#include "search/find.h"

namespace pkb::ui {

namespace {

QAction* ToolsAction(QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut) {
  QAction* item = menu->addAction(QString::fromLatin1(caption));
  item->setObjectName(QString::fromLatin1(name));
  item->setShortcut(shortcut);
  return item;
}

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
  }
  return QAbstractSlider::SliderNoAction;
}

}  // namespace

void TMainForm::BindTools() {
  GoToItem = ToolsAction(ToolsItem, "GoToItem", "Go To Offset...", QKeySequence(Qt::CTRL | Qt::Key_G));
  FindNextItem = ToolsAction(ToolsItem, "FindNextItem", "Find Next", QKeySequence(Qt::Key_F3));
  FindPreviousItem = ToolsAction(ToolsItem, "FindPreviousItem", "Find Previous", QKeySequence(Qt::SHIFT | Qt::Key_F3));
  Bind(GoToItem, &QAction::triggered, &TMainForm::GoToItemClick);
  Bind(FindNextItem, &QAction::triggered, &TMainForm::FindNextItemClick);
  Bind(FindPreviousItem, &QAction::triggered, &TMainForm::FindPreviousItemClick);
  for (StringGrid* grid : {LeftStringGrid, RightStringGrid}) {
    grid->SetPageStep([this](PageStep step) { Guarded([this, step] { StepPage(step); }); });
    grid->SetWheel([this](QWheelEvent& event) { Guarded([this, &event] { HexViewScrollBar->Wheel(event); }); });
  }
  LeftStringGrid->SetCellTooltip([this](int column, int row) { return CellTooltip(column, row); });
  RightStringGrid->SetCellTooltip([this](int column, int row) { return CellTooltip(column, row); });
  EditLeftFileName->installEventFilter(this);
  EditRightFileName->installEventFilter(this);
  HexViewScrollBar->SetMarks(&marks_);
}

void TMainForm::GoToItemClick() {
  if (modal_.ShowModal(*GoToDlg) != kModalResultOk || !GoToDlg->Offset()) return;
  const GoToTarget target = GoToOffset(*GoToDlg->Offset(), LeftStream.size(), RightStream.size());
  MovePage(target.view_offset);
  SetScrollThumb(target.thumb);
  // The cell becomes current in the grid that last had the focus, the left one by default.
  StringGrid* grid = focusWidget() == RightStringGrid ? RightStringGrid : LeftStringGrid;
  const std::int64_t index = target.address - PageBase(target.view_offset);
  grid->SetCurrentCell({static_cast<int>(index % kPageColumns), static_cast<int>(index / kPageColumns)});
  grid->setFocus(Qt::OtherFocusReason);
}

void TMainForm::FindNextItemClick() {
  if (last_pattern_.empty()) return FindItemClick();
  const std::int64_t from = last_match_ ? *last_match_ + 1 : ViewOffset;
  ShowFindStep(FindNextMatch(LeftStream, RightStream, last_pattern_, from));
}

void TMainForm::FindPreviousItemClick() {
  if (last_pattern_.empty()) return FindItemClick();
  const std::int64_t before = last_match_ ? *last_match_ : PageBase(ViewOffset);
  ShowFindStep(FindPreviousMatch(LeftStream, RightStream, last_pattern_, before));
}

void TMainForm::ShowFindStep(const std::optional<PaneMatch>& match) {
  if (!match) return modal_.ShowMessage(kSearchNotFound);
  MovePage(PageBase(match->offset));
  SetScrollThumb(SearchThumb(match->offset, LeftStream.size(), RightStream.size()));
  ShowFoundMatch(*match);
}

void TMainForm::ShowFoundMatch(const PaneMatch& match) {
  last_match_ = match.offset;
  StringGrid* grid = match.pane == MatchPane::kLeft ? LeftStringGrid : RightStringGrid;
  grid->SetMatchFrame(static_cast<int>(match.offset - PageBase(ViewOffset)), static_cast<int>(last_pattern_.size()));
}

void TMainForm::ClearMatchFrame() {
  for (StringGrid* grid : {LeftStringGrid, RightStringGrid})
    if (grid->HasMatchFrame()) grid->SetMatchFrame(0, 0);
}

void TMainForm::StepPage(PageStep step) { HexViewScrollBar->Step(SliderActionOf(step)); }

void TMainForm::OpenFileIntoPane(Pane pane, const std::string& path) {
  Guarded([this, pane, &path] { OpenPaneFrom(pane, path); });
}

bool TMainForm::TakesDropAt(QPoint at) const {
  for (const QWidget* target :
       {static_cast<const QWidget*>(LeftStringGrid), static_cast<const QWidget*>(RightStringGrid),
        static_cast<const QWidget*>(EditLeftFileName), static_cast<const QWidget*>(EditRightFileName)})
    if (target->geometry().contains(at)) return true;
  return false;
}

void TMainForm::FilesDropped(QPoint at, const std::vector<std::string>& files) {
  if (files.size() >= 2) {
    OpenFileIntoPane(Pane::kLeft, files[0]);
    OpenFileIntoPane(Pane::kRight, files[1]);
    return;
  }
  const bool left = LeftStringGrid->geometry().contains(at) || EditLeftFileName->geometry().contains(at);
  OpenFileIntoPane(left ? Pane::kLeft : Pane::kRight, files.front());
}

void TMainForm::RecomputeMarks() {
  marks_.Recompute(LeftStream, RightStream, HexViewScrollBar->TrackRect().height());
  HexViewScrollBar->update();
}

QString TMainForm::CellTooltip(int column, int row) const {
  return QString::fromStdString(CellTooltipText(CellAddress(ViewOffset, column, row), LeftStream, RightStream));
}

QString TMainForm::NameBoxTooltip(Pane pane) {
  const PaneParts parts = PartsOf(pane);
  if (parts.file_name.empty()) return {};
  // A pane that offers Decode holds a packed file; any other a plain image.
  const std::string about = parts.decode_button->isEnabled() ? CheckTrailer(parts.stream).text
                                                             : std::to_string(parts.stream.size()) + " bytes";
  return QString::fromStdString(parts.file_name + "\n" + about);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  const bool name_box = watched == EditLeftFileName || watched == EditRightFileName;
  if (!name_box || event->type() != QEvent::ToolTip) return QMainWindow::eventFilter(watched, event);
  const QString text = NameBoxTooltip(watched == EditLeftFileName ? Pane::kLeft : Pane::kRight);
  if (text.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, static_cast<QWidget*>(watched));
  return true;
}

}  // namespace pkb::ui
