/*
 * Makes the parts the dialogs are put together from, leaning on Placed in the header to name and
 * position each control. DefaultOkButton builds on PushButton and ties the click to its dialog's
 * result.
 */
#include "widgets/controls.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "widgets/fonts.h"
#include "widgets/modal_interaction.h"

namespace pkb::ui {

QPushButton* PushButton(QWidget* parent, const char* name, const QRect& place, const char* caption) {
  return Placed(new QPushButton(QString::fromLatin1(caption), parent), name, place);
}

QPushButton* DefaultOkButton(QDialog& dialog, const char* name, const QRect& place) {
  QPushButton* button = PushButton(&dialog, name, place, "OK");
  button->setDefault(true);
  // The dialog is also the connection's context, so the connection ends with the dialog and the
  // captured reference is not used after it.
  QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(kModalResultOk); });
  return button;
}

QLineEdit* ErrorLine(QWidget* parent, const char* name, const QRect& place, const QString& text) {
  auto* line = Placed(new QLineEdit(parent), name, place);
  QPalette colours = line->palette();
  colours.setColor(QPalette::Base, colours.color(QPalette::ToolTipBase));
  colours.setColor(QPalette::Text, colours.color(QPalette::ToolTipText));
  line->setPalette(colours);
  line->setText(text);
  line->hide();
  return line;
}

void SetUpDialog(QDialog& dialog, const char* name, const char* caption, QSize client) {
  dialog.setObjectName(QString::fromLatin1(name));
  dialog.setWindowTitle(QString::fromLatin1(caption));
  dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  dialog.setFixedSize(client);
  dialog.setFont(DialogFont());
}

void SetTabOrder(std::initializer_list<QWidget*> order) {
  // Links neighbours in pairs: a, b, c gives a to b, then b to c. An empty list stops before next
  // + 1 is formed.
  for (auto next = order.begin(); next != order.end() && next + 1 != order.end(); ++next)
    QWidget::setTabOrder(*next, *(next + 1));
}

}  // namespace pkb::ui
