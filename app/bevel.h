// An etched line along the top edge of its box, as under a menu bar.
#pragma once

#include <QWidget>

namespace pkb::ui {

class Bevel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace pkb::ui
