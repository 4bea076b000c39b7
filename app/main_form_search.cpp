// The search (Find), the map inspection (Inspect Map Layout) and the map
// element comparison.
#include <QLineEdit>
#include <QStringList>

#include "app/main_form.h"
#include "mapcheck/map_compare_dialog.h"
#include "mapcheck/map_report_dialog.h"
#include "mapcheck/map_walk.h"
#include "search/search_dialog.h"
#include "widgets/modal_interaction.h"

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
  if (MapCompareDlg == nullptr) {
    MapCompareDlg = new TMapCompareDlg(this);
    MapCompareDlg->on_element_chosen = [this](const ElementDifference& difference) {
      Guarded([&] { ShowChange(workspace_.ShowMapElement(difference)); });
    };
    MapCompareDlg->on_run_chosen = [this](const ByteRun& run) {
      Guarded([&] { ShowChange(workspace_.MoveTo(run.first)); });
    };
  }
  MapElementComparison comparison = workspace_.CompareMapElements();
  std::vector<ByteRun> runs = workspace_.RunsOutsideMapLists(comparison);
  MapCompareDlg->SetComparison(std::move(comparison), std::move(runs));
  // Modeless, so that the bytes of a chosen row can be seen while the list stays open.
  MapCompareDlg->show();
  MapCompareDlg->raise();
  MapCompareDlg->activateWindow();
}

}  // namespace pkb::ui
