#include "widgets/tooltips.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace pkb::ui {

namespace {

// Room for the window manager's icon and buttons beside a title.
constexpr int kTitleBarButtonsWidth = 140;

// A tooltip window lets mouse input through. Without it the tip, placed below
// the mouse, takes the click meant for the control under it when the pointer
// jumps there. The window system forgets the flag as the tip's window is
// mapped, so it is given again once the tip is on screen.
class TooltipInputFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* tip = static_cast<QWidget*>(watched);
    if (tip->windowType() != Qt::ToolTip) return false;
    tip->setAttribute(Qt::WA_TransparentForMouseEvents);
    QTimer::singleShot(0, tip, [tip] {
      if (QWindow* window = tip->windowHandle(); window != nullptr && tip->isVisible()) {
        window->setFlag(Qt::WindowTransparentForInput, false);
        window->setFlag(Qt::WindowTransparentForInput, true);
      }
    });
    return false;
  }
};

}  // namespace

void LetClicksThroughTooltips(QObject& owner) {
  QApplication::instance()->installEventFilter(new TooltipInputFilter(&owner));
}

void WidenForTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  QFont title_font = QApplication::font("QMdiSubWindowTitleBar");
  title_font.setBold(true);  // most window managers draw titles bold
  const int width = QFontMetrics(title_font).horizontalAdvance(box.windowTitle()) + kTitleBarButtonsWidth;
  // The box sizes itself to its layout's minimum width, which a spacer sets.
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                grid->columnCount());
}

}  // namespace pkb::ui
