/*
 * Works out window positions from frame sizes, since Qt's setGeometry takes the client area
 * without the frame.
 */
#include "widgets/placement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace pkb::ui {

namespace {

// A null margin means no frame is known yet; with no framed window to borrow from, the result is
// zero margins and the client area itself is centred.
QMargins ExpectedFrameMargins(const QWidget& window) {
  if (const QWindow* own = window.windowHandle(); own != nullptr && !own->frameMargins().isNull())
    return own->frameMargins();
  for (const QWindow* other : QGuiApplication::topLevelWindows())
    if (other->isVisible() && !other->frameMargins().isNull()) return other->frameMargins();
  return {};
}

}  // namespace

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  const QMargins frame = ExpectedFrameMargins(window);
  QRect outer = QRect(QPoint(0, 0), window.size()).marginsAdded(frame);
  outer.moveCenter(screen->availableGeometry().center());
  // The client area's place: the window manager puts the frame around it.
  window.setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), window.size()));
}

void ShowBeside(QWidget& window, const QWidget& form, int below) {
  // Only a hidden window is moved, so an open one stays where the user dragged it.
  if (!window.isVisible()) window.move(form.frameGeometry().topRight() + QPoint(4, below));
  window.show();
  window.raise();
}

}  // namespace pkb::ui
