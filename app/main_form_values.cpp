// Tools > Find Value...: a number or a range of numbers searched for in both
// panes, whose matches Find Next and Find Previous then go through; and
// Tools > Data Inspector..., the selected cell read as every kind of number.
#include "app/data_inspector_window.h"
#include "app/main_form.h"
#include "search/value_find_dialog.h"
#include "widgets/modal_interaction.h"
#include "widgets/placement.h"

namespace pkb::ui {

void TMainForm::FindValueItemClick() {
  if (modal_.ShowModal(*FindValueDlg) != kModalResultOk || !FindValueDlg->Query()) return;
  ShowFindStep(workspace_.FindValue(*FindValueDlg->Query(),
                                    [this](const std::string& message) { modal_.ShowMessage(message); }));
}

void TMainForm::DataInspectorItemClick() {
  ShowBeside(*DataInspectorWindow, *this, 0);
  DataInspectorWindow->activateWindow();
}

}  // namespace pkb::ui
