// Tooltips and message boxes that do not get in the user's way: a tooltip lets
// clicks through to the control under it, and a message box is wide enough to
// show its whole title.
#pragma once

class QMessageBox;
class QObject;

namespace pkb::ui {

// From now on every tooltip the program shows lets mouse input pass through
// to what lies below it. `owner` keeps the filter that does it.
void LetClicksThroughTooltips(QObject& owner);

// Widens `box`, before it is shown, so that the title bar has room for the
// whole title beside the window manager's buttons.
void WidenForTitle(QMessageBox& box);

}  // namespace pkb::ui
