/*
 * Builds the About dialog: a sunken panel with two bold labels and a notice field, and an OK
 * button below it. The constructor sets every position once, in pixels, for a 362 x 227 client
 * area. showEvent runs at each showing and reject when the user cancels, so one object serves for
 * repeated showings.
 */
#include "app/about_box.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <utility>

#include "widgets/controls.h"
#include "widgets/fonts.h"
#include "widgets/modal_interaction.h"
#include "widgets/placement.h"
#include "workspace/about_text.h"

namespace pkb::ui {

namespace {

constexpr int kClientWidth = 362;
constexpr int kClientHeight = 227;

QLabel* BoldLabel(QWidget* panel, const char* name, const QRect& place, const char* text) {
  auto* label = Placed(new QLabel(QString::fromLatin1(text), panel), name, place);
  label->setFont(SystemFont(FontWeight::kBold));
  // Sized to its text from its place, as the face standing in for "System" is wider.
  label->adjustSize();
  label->move(place.topLeft());
  return label;
}

}  // namespace

QStringList AboutNoticeLines() {
  QStringList lines;
  for (const char* line : kAboutNoticeLines) lines << QString::fromLatin1(line);
  return lines;
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  SetUpDialog(*this, "AboutBox", "About", {kClientWidth, kClientHeight});

  Panel1 = Placed(new QFrame(this), "Panel1", {7, 8, 348, 169});
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  ProductName = BoldLabel(Panel1, "ProductName", {87, 8, 173, 16}, kAboutProductName);
  Version = BoldLabel(Panel1, "Version", {70, 32, 206, 16}, kAboutVersion);
  Memo1 = Placed(new QPlainTextEdit(Panel1), "Memo1", {11, 56, 326, 105});
  Memo1->setFont(SystemFont(FontWeight::kBold));
  // Long lines wrap at the field's width, and the permanent scroll bar keeps that width the same
  // for short and long notices.
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setPlainText(AboutNoticeLines().join(QLatin1Char('\n')));

  OKButton = DefaultOkButton(*this, "OKButton", {148, 186, 65, 33});
}

void TAboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred on the screen the first time; later showings leave it where it was.
  if (!std::exchange(placed_, true)) CentreOnScreen(*this);
  // Set at every showing, as the reused dialog may have been closed with the focus in Memo1.
  OKButton->setFocus(Qt::OtherFocusReason);
}

// Escape and the window's close button arrive here, and a modal run then ends with
// kModalResultCancel.
void TAboutBox::reject() { done(kModalResultCancel); }

}  // namespace pkb::ui
