// Building forms: each control gets its object name (the name the program and
// its tests know it by) and its exact place in client pixels.
#pragma once

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <initializer_list>

class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

namespace pkb::ui {

// The yellow of the bytes that differ, in the grids and in every list that marks a difference.
inline const QColor kDifferingYellow(255, 255, 0);

// Names `control` (for a layout to place); returns it.
template <typename Control>
Control* Named(Control* control, const char* name) {
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

// Names and places `control`; returns it.
template <typename Control>
Control* Placed(Control* control, const char* name, const QRect& place) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(place);
  return control;
}

QPushButton* PushButton(QWidget* parent, const char* name, const QRect& place, const char* caption);

// The default button of `dialog`: Enter presses it, and it closes the dialog with OK.
QPushButton* DefaultOkButton(QDialog& dialog, const char* name, const QRect& place);

// A dialog's error line: `text` in a line edit in the tooltip colours, hidden
// until the dialog's OK meets input it cannot take.
QLineEdit* ErrorLine(QWidget* parent, const char* name, const QRect& place, const QString& text);

// A dialog with a fixed client area, its caption and the dialogs' font.
void SetUpDialog(QDialog& dialog, const char* name, const char* caption, QSize client);

// The keyboard focus order, first to last.
void SetTabOrder(std::initializer_list<QWidget*> order);

}  // namespace pkb::ui
