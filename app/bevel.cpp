/*
 * Paints a dark one-pixel row and a light one below it, across the full width.
 */
#include "app/bevel.h"

#include <QPainter>

namespace pkb::ui {

void Bevel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(0, 0, width(), 1, palette().color(QPalette::Dark));
  painter.fillRect(0, 1, width(), 1, palette().color(QPalette::Light));
}

}  // namespace pkb::ui
