// Start-up: the application title and the four forms, made in their order.
#pragma once

#include <memory>

#include "app/about_box.h"
#include "app/main_form.h"
#include "mapcheck/map_report_dialog.h"
#include "search/search_dialog.h"

namespace pkb::ui {

class ModalInteraction;

// The forms live as long as the program; the dialogs are hidden between showings.
struct Forms {
  std::unique_ptr<TMainForm> MainForm;
  std::unique_ptr<TAboutBox> AboutBox;
  std::unique_ptr<TSearchDlg> SearchDlg;
  std::unique_ptr<TMapInspectionReportDlg> MapInspectionReportDlg;
};

// Sets the application title, then makes MainForm (which runs FormCreate),
// AboutBox, SearchDlg and MapInspectionReportDlg, all hidden.
[[nodiscard]] Forms CreateForms(ModalInteraction& modal);

}  // namespace pkb::ui
