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
// grids; where other tool windows are `open` it goes below or beside them,
// clear of them. A window that only fits smaller is shrunk to the room it
// has, to half its size; when no side has that room, the main window moves
// towards the top left as far as it must to make it on its right or below
// it; on a screen too small for that, a quarter of its size will do. Only
// when no side has room for it clear of the open windows does it cover some
// of them: where it covers least.
[[nodiscard]] ToolPlacement PlaceBeside(const QRect& available, const QRect& form, QSize wanted, QSize least,
                                        const std::vector<QRect>& open);

// Places a tool window of `form` that is not open yet by PlaceBeside on the
// main window's screen, beside the other tool windows of `form` that are
// open; a modal one is placed so before it is shown.
void PlaceBeside(QWidget& window, QWidget& form);
// Places a tool window so, then shows and raises it.
void ShowBeside(QWidget& window, QWidget& form);

}  // namespace pkb::ui
