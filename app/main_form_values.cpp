// Tools > Find Value...: a number or a range of numbers searched for in both
// panes, whose matches Find Next and Find Previous then go through, or one
// number the Value Changes of a watched file start from; and
// Tools > Data Inspector..., the selected cell read as every kind of number.
#include "app/data_inspector_window.h"
#include "app/main_form.h"
#include "app/watch_tools.h"
#include "search/value_find_dialog.h"
#include "widgets/modal_interaction.h"
#include "widgets/placement.h"

namespace pkb::ui {

void TMainForm::FindValueItemClick() {
  // Beside the window, so the matches it finds stay in view.
  PlaceBeside(*FindValueDlg, *this);
  if (modal_.ShowModal(*FindValueDlg) != kModalResultOk || !FindValueDlg->Query()) return;
  if (FindValueDlg->StartsValueChanges()) {
    // The narrowing of the watched file's versions starts from the value.
    const std::string fault = watch_tools_->StartFrom(FindValueDlg->Query()->range);
    if (!fault.empty()) modal_.ShowMessage(fault);
    return;
  }
  ShowFindStep(workspace_.FindValue(*FindValueDlg->Query(),
                                    [this](const std::string& message) { modal_.ShowMessage(message); }));
}

void TMainForm::DataInspectorItemClick() {
  ShowBeside(*DataInspectorWindow, *this);
  DataInspectorWindow->activateWindow();
}

}  // namespace pkb::ui
