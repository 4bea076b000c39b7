// Scrolling, the 2048-byte jumps, the difference scans, the zero skip and
// cell editing. Bound to their controls; the commands themselves are not built
// yet, so each handler leaves the window as it is.
#include "app/main_form.h"

namespace pkb::ui {

void TMainForm::HexViewScrollBarScroll(int) {}
void TMainForm::SpeedButton4Click() {}
void TMainForm::SpeedButton5Click() {}
void TMainForm::ScanUpBtnClick() {}
void TMainForm::ScanDownBtnClick() {}
void TMainForm::SkipBtnClick() {}
QString TMainForm::LeftStringGridGetEditMask(int, int) { return {}; }
QString TMainForm::RightStringGridGetEditMask(int, int) { return {}; }
void TMainForm::LeftStringGridKeyPress(QChar&) {}
void TMainForm::RightStringGridKeyPress(QChar&) {}
bool TMainForm::LeftStringGridSelectCell(int, int) { return true; }
bool TMainForm::RightStringGridSelectCell(int, int) { return true; }

}  // namespace pkb::ui
