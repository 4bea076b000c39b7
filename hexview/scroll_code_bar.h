// A vertical scroll bar that does not move by itself: every move the user asks
// for (arrows, track, thumb, keys, wheel) reaches the owner as a scroll code
// with the position the bar proposes, and the bar takes the position the owner
// writes back. Each action ends with kEndScroll.
#pragma once

#include <QScrollBar>
#include <functional>

#include "hexview/difference_marks.h"
#include "hexview/scrolling.h"

namespace pkb::ui {

class ScrollCodeBar : public QScrollBar {
  Q_OBJECT

 public:
  // `position` comes in as the proposed position and goes out as the one to take.
  using ScrollFn = std::function<void(ScrollCode code, int& position)>;

  explicit ScrollCodeBar(QWidget* parent);

  void SetScroll(ScrollFn scroll) { scroll_ = std::move(scroll); }

  // A line or page step as from the arrows or the track, ended as a key's is.
  void Step(SliderAction action);
  // A wheel turn, wherever it happened: by lines, as the arrows move.
  void Wheel(const QWheelEvent& event);

  // The track between the arrows, where the marks are drawn, one per pixel row.
  [[nodiscard]] QRect TrackRect() const;
  // Where the panes differ, drawn under the thumb; nothing while null. The
  // owner keeps them and calls update() when they change.
  void SetMarks(const DifferenceMarks* marks) {
    marks_ = marks;
    update();
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
#ifndef QT_NO_CONTEXTMENU
  void contextMenuEvent(QContextMenuEvent* event) override;
#endif

 private:
  void ActionTriggered(int action);
  void ThumbPressed();
  void ThumbDropped();
  // Hands one code to the owner; returns the position the owner wrote back.
  int Report(ScrollCode code, int proposed);
  void EndScroll();

  ScrollFn scroll_;
  const DifferenceMarks* marks_ = nullptr;
  int drop_position_ = 0;        // where the dragged thumb would be dropped now
  bool drag_step_seen_ = false;  // whether the last mouse move gave a drag step
  bool scrolling_ = false;       // an action has begun and not yet ended
  int wheel_remainder_ = 0;      // wheel turn not yet worth a notch
};

}  // namespace pkb::ui
