#include "hexview/scroll_code_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <cstdlib>
#include <optional>

namespace pkb::ui {

namespace {

constexpr int kWheelNotch = 120;  // the angle delta of one notch of a mouse wheel
constexpr int kMarkInset = 3;     // the marks leave the track's edges showing
const QColor kMarkColour(208, 128, 0);

// The keys a focused scroll bar answers, as the actions its arrows and track give.
std::optional<QAbstractSlider::SliderAction> ActionOfKey(int key) {
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left:
      return QAbstractSlider::SliderSingleStepSub;
    case Qt::Key_Down:
    case Qt::Key_Right:
      return QAbstractSlider::SliderSingleStepAdd;
    case Qt::Key_PageUp:
      return QAbstractSlider::SliderPageStepSub;
    case Qt::Key_PageDown:
      return QAbstractSlider::SliderPageStepAdd;
    case Qt::Key_Home:
      return QAbstractSlider::SliderToMinimum;
    case Qt::Key_End:
      return QAbstractSlider::SliderToMaximum;
    default:
      return std::nullopt;
  }
}

// The code of an arrow, a track click or a key: a step with no thumb to follow.
std::optional<ScrollCode> CodeOfStep(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      return ScrollCode::kLineUp;
    case QAbstractSlider::SliderSingleStepAdd:
      return ScrollCode::kLineDown;
    case QAbstractSlider::SliderPageStepSub:
      return ScrollCode::kPageUp;
    case QAbstractSlider::SliderPageStepAdd:
      return ScrollCode::kPageDown;
    case QAbstractSlider::SliderToMinimum:
      return ScrollCode::kTop;
    case QAbstractSlider::SliderToMaximum:
      return ScrollCode::kBottom;
    default:
      return std::nullopt;
  }
}

// A left click in the track pages, whatever the desktop's habit: some make it
// put the thumb under the mouse instead.
class TrackClickPages : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_ScrollBar_LeftClickAbsolutePosition) return 0;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

}  // namespace

ScrollCodeBar::ScrollCodeBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
  auto* style = new TrackClickPages(QStyleFactory::create(QApplication::style()->name()));
  style->setParent(this);
  setStyle(style);
  connect(this, &QAbstractSlider::actionTriggered, this, &ScrollCodeBar::ActionTriggered);
  connect(this, &QAbstractSlider::sliderPressed, this, &ScrollCodeBar::ThumbPressed);
  connect(this, &QAbstractSlider::sliderReleased, this, &ScrollCodeBar::ThumbDropped);
}

void ScrollCodeBar::ActionTriggered(int action) {
  // Qt has put the slider where the action would take it; the value follows
  // the slider when this returns, so moving the slider here is what the bar takes.
  std::optional<ScrollCode> code = CodeOfStep(action);
  if (action == SliderMove) {
    if (isSliderDown()) {
      drag_step_seen_ = true;
      drop_position_ = sliderPosition();
      code = ScrollCode::kThumbTrack;
    } else {
      code = ScrollCode::kThumbPosition;  // the thumb put somewhere at once ("Scroll here")
    }
  }
  if (code) setSliderPosition(Report(*code, sliderPosition()));
}

void ScrollCodeBar::ThumbPressed() {
  scrolling_ = true;
  drop_position_ = sliderPosition();
}

void ScrollCodeBar::ThumbDropped() { setValue(Report(ScrollCode::kThumbPosition, drop_position_)); }

int ScrollCodeBar::Report(ScrollCode code, int proposed) {
  if (code != ScrollCode::kEndScroll) scrolling_ = true;
  int position = proposed;
  if (scroll_) scroll_(code, position);
  return position;  // the bar clamps it to its range
}

void ScrollCodeBar::EndScroll() {
  scrolling_ = false;
  setValue(Report(ScrollCode::kEndScroll, value()));
}

void ScrollCodeBar::keyPressEvent(QKeyEvent* event) {
  const auto action = ActionOfKey(event->key());
  if (!action) return QScrollBar::keyPressEvent(event);
  triggerAction(*action);
  event->accept();
}

void ScrollCodeBar::keyReleaseEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat() && ActionOfKey(event->key()) && scrolling_) EndScroll();
  QScrollBar::keyReleaseEvent(event);
}

void ScrollCodeBar::mouseMoveEvent(QMouseEvent* event) {
  drag_step_seen_ = false;
  QScrollBar::mouseMoveEvent(event);
  // Each drag step snaps the thumb back, so a move onto the snapped-back thumb
  // gives Qt no step to report; it is still where a drop would land.
  if (isSliderDown() && !drag_step_seen_) drop_position_ = sliderPosition();
}

void ScrollCodeBar::mouseReleaseEvent(QMouseEvent* event) {
  QScrollBar::mouseReleaseEvent(event);
  if (scrolling_ && event->buttons() == Qt::NoButton) EndScroll();
}

void ScrollCodeBar::wheelEvent(QWheelEvent* event) {
  Wheel(*event);
  event->accept();
}

void ScrollCodeBar::Wheel(const QWheelEvent& event) {
  // A notch scrolls by lines, as the arrows do; turning away from the user goes up.
  wheel_remainder_ += event.angleDelta().y();
  const int notches = wheel_remainder_ / kWheelNotch;
  wheel_remainder_ -= notches * kWheelNotch;
  const SliderAction action = notches > 0 ? SliderSingleStepSub : SliderSingleStepAdd;
  for (int line = 0; line < std::abs(notches) * QApplication::wheelScrollLines(); ++line) triggerAction(action);
  if (scrolling_) EndScroll();
}

void ScrollCodeBar::Step(SliderAction action) {
  triggerAction(action);
  if (scrolling_) EndScroll();
}

QRect ScrollCodeBar::TrackRect() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
}

void ScrollCodeBar::paintEvent(QPaintEvent* event) {
  QScrollBar::paintEvent(event);
  if (marks_ == nullptr) return;
  // On the track, around the thumb: the thumb shows where the page is.
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
  const QRect track = TrackRect();
  QPainter painter(this);
  for (int row = 0; row < marks_->rows() && row < track.height(); ++row) {
    const int y = track.top() + row;
    if (marks_->IsMarked(row) && (y < thumb.top() || y > thumb.bottom()))
      painter.fillRect(track.left() + kMarkInset, y, track.width() - 2 * kMarkInset, 1, kMarkColour);
  }
}

#ifndef QT_NO_CONTEXTMENU
void ScrollCodeBar::contextMenuEvent(QContextMenuEvent* event) {
  QScrollBar::contextMenuEvent(event);
  if (scrolling_) EndScroll();
}
#endif

}  // namespace pkb::ui
