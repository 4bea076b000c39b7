// The search (Find) and the map inspection (Inspect Map Layout).
#include <QLineEdit>
#include <QStringList>

#include "app/main_form.h"
#include "app/modal_interaction.h"
#include "hexview/page_model.h"
#include "mapcheck/map_report_dialog.h"
#include "mapcheck/map_walk.h"
#include "search/find.h"
#include "search/pattern.h"
#include "search/search_dialog.h"

namespace pkb::ui {

void TMainForm::SpeedButton1Click() { FindItemClick(); }

void TMainForm::FindItemClick() {
  SearchDlg->Edit2->hide();
  if (modal_.ShowModal(*SearchDlg) != kModalResultOk) return;
  // The dialog hands the accepted PatternText over in its hidden Edit2.
  const std::vector<std::uint8_t> pattern = PatternTextToBytes(SearchDlg->Edit2->text().toStdString());
  if (pattern.empty()) return;
  last_pattern_ = pattern;  // for Find Next and Find Previous
  last_match_.reset();
  const auto match =
      FindInPanes(LeftStream, RightStream, pattern, ViewOffset, [this](int percent) { SetProgress(percent); });
  if (match) {
    modal_.ShowMessage(SearchFoundMessage(*match));
    MovePage(PageBase(*match));
    SetScrollThumb(SearchThumb(*match, LeftStream.size(), RightStream.size()));
    ShowFoundMatch({*match, PaneHolding(LeftStream, pattern, *match)});
  }
  SetProgress(0);
}

void TMainForm::InspectMapBtnClick() {
  const MapInspectionResult result =
      WalkMapElements(LeftStream, [this](const std::string& message) { modal_.ShowMessage(message); });
  if (result.end == WalkEnd::kFault) MovePage(result.end_offset);
  QStringList lines;
  for (const std::string& line : MapReportLines(result)) lines << QString::fromStdString(line);
  MapInspectionReportDlg->SetReportLines(lines);
  modal_.ShowModal(*MapInspectionReportDlg);
}

}  // namespace pkb::ui
