// Placing a window in the centre of the screen, its title bar and borders
// included, or a tool window beside the main window.
#pragma once

class QWidget;

namespace pkb::ui {

// Moves the top-level `window` so that its frame is centred on its screen.
// Before a window's first showing the window manager has not framed it yet;
// the frame of another visible window of the program stands in for its own.
void CentreOnScreen(QWidget& window);

// Shows and raises a tool window of `form`; one that is not open yet opens
// beside it, `below` pixels down from its top, so the grids stay in view.
void ShowBeside(QWidget& window, const QWidget& form, int below);

}  // namespace pkb::ui
