// The search and the map inspection. Bound to their controls; the commands
// themselves are not built yet, so each handler leaves the window as it is.
#include "app/main_form.h"

namespace pkb::ui {

void TMainForm::SpeedButton1Click() {}
void TMainForm::FindItemClick() {}
void TMainForm::InspectMapBtnClick() {}

}  // namespace pkb::ui
