// Placing a window in the centre of the screen, its title bar and borders
// included, or a tool window beside the main window.
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace pkb::ui {

// Moves the top-level `window` so that its frame is centred on its screen.
// Before a window's first showing the window manager has not framed it yet;
// the frame of another visible window of the program stands in for its own.
void CentreOnScreen(QWidget& window);

// Where a tool window opens, frames included.
struct ToolPlacement {
  QRect form;    // the main window, moved only when no side of it had room
  QRect window;  // the tool window, wholly inside the screen's available area
};

// The one rule for tool windows: a window of `wanted` size (never smaller than
// `least`) opens in the screen's `available` area beside the main window
// `form` (right, else left), else below or above it, so it never covers the
// grids; where other tool windows are `open` it goes below or beside them.
// A window that only fits smaller is shrunk to the room it has, to half its
// size; when no side has that room, the main window moves towards the top
// left as far as it must to make it on its right or below it; on a screen
// too small for that, a quarter of its size will do.
[[nodiscard]] ToolPlacement PlaceBeside(const QRect& available, const QRect& form, QSize wanted, QSize least,
                                        const std::vector<QRect>& open);

// Shows and raises a tool window of `form`; one that is not open yet is
// placed by PlaceBeside on the main window's screen, beside the other tool
// windows of `form` that are open.
void ShowBeside(QWidget& window, QWidget& form);

}  // namespace pkb::ui
