// The search (Find, Find Next, Find Previous) and the frame of the match it
// shows, Go To Offset, the map inspection (Inspect Map Layout) and the map
// element comparison.
#include <QLineEdit>
#include <QStringList>

#include "app/main_form.h"
#include "hexview/go_to_dialog.h"
#include "hexview/page_model.h"
#include "mapcheck/map_compare_dialog.h"
#include "mapcheck/map_report_dialog.h"
#include "mapcheck/map_walk.h"
#include "search/search_dialog.h"
#include "widgets/modal_interaction.h"
#include "widgets/placement.h"
#include "workspace/view_rules.h"

namespace pkb::ui {

void TMainForm::SpeedButton1Click() { FindItemClick(); }

void TMainForm::FindItemClick() {
  SearchDlg->Edit2->hide();
  if (modal_.ShowModal(*SearchDlg) != kModalResultOk) return;
  const std::vector<std::uint8_t>& pattern = SearchDlg->SearchPattern();
  if (pattern.empty()) return;  // the bar is not touched either
  ShowFindStep(workspace_.Find(
      pattern, [this](const std::string& message) { modal_.ShowMessage(message); },
      [this](int percent) { SetProgress(percent); }));
  SetProgress(0);
}

void TMainForm::InspectMapBtnClick() {
  const MapInspection inspection =
      workspace_.InspectMap([this](const std::string& message) { modal_.ShowMessage(message); });
  ShowChange(inspection.change);
  QStringList lines;
  for (const std::string& line : MapReportLines(inspection.result)) lines << QString::fromStdString(line);
  MapInspectionReportDlg->SetReportLines(lines);
  modal_.ShowModal(*MapInspectionReportDlg);
}

void TMainForm::CompareMapElementsItemClick() {
  MapElementComparison comparison = workspace_.CompareMapElements();
  std::vector<ByteRun> runs = workspace_.RunsOutsideMapLists(comparison);
  MapCompareDlg->SetComparison(std::move(comparison), std::move(runs));
  // Modeless, so that the bytes of a chosen row can be seen while the list stays open.
  ShowBeside(*MapCompareDlg, *this);
  MapCompareDlg->activateWindow();
}

void TMainForm::GoToItemClick() {
  if (modal_.ShowModal(*GoToDlg) != kModalResultOk || !GoToDlg->Offset()) return;
  // The grid that last had the focus takes it, the left one by default.
  StringGrid* grid = focusWidget() == RightStringGrid ? RightStringGrid : LeftStringGrid;
  ShowChange(workspace_.GoTo(*GoToDlg->Offset()));
  grid->SetCurrentCell(workspace_.SelectedCell());
  grid->setFocus(Qt::OtherFocusReason);
}

void TMainForm::FindNextItemClick() { StepFind(SearchStep::kNext); }
void TMainForm::FindPreviousItemClick() { StepFind(SearchStep::kPrevious); }

void TMainForm::StepFind(SearchStep step) {
  const std::optional<ViewChange> change =
      StepSearch(workspace_, step, [this](const std::string& message) { modal_.ShowMessage(message); });
  if (!change) return FindItemClick();
  ShowFindStep(*change);
}

void TMainForm::ShowFindStep(const ViewChange& change) {
  ShowChange(change);
  if (change.refresh_page) ShowMatchFrame();
}

void TMainForm::ShowMatchFrame() {
  const std::optional<ShownMatch>& match = workspace_.LastMatch();
  if (!match) return;
  const std::int64_t first = match->offset - PageBase(workspace_.ViewOffset());
  GridOf(match->pane)->SetMatchFrame(static_cast<int>(first), static_cast<int>(std::min(match->length, kPageBytes)));
}

void TMainForm::ClearMatchFrame() {
  for (StringGrid* grid : {LeftStringGrid, RightStringGrid})
    if (grid->HasMatchFrame()) grid->SetMatchFrame(0, 0);
}

}  // namespace pkb::ui
