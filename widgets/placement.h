// Placing a window in the centre of the screen, its title bar and borders
// included.
#pragma once

class QWidget;

namespace pkb::ui {

// Moves the top-level `window` so that its frame is centred on its screen.
// Before a window's first showing the window manager has not framed it yet;
// the frame of another visible window of the program stands in for its own.
void CentreOnScreen(QWidget& window);

}  // namespace pkb::ui
