/*
 * Asks for an offset and closes with OK only once the text parses. The constructor builds the
 * controls and connects the buttons; OKBtnClick stores the parsed result, which Offset then
 * returns. Since the dialog is reused, showEvent resets the error line but keeps the typed text.
 */
#include "hexview/go_to_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "hexview/go_to_offset.h"
#include "widgets/controls.h"
#include "widgets/modal_interaction.h"
#include "widgets/placement.h"

namespace pkb::ui {

namespace {

constexpr int kClientWidth = 240;
constexpr int kClientHeight = 134;

}  // namespace

TGoToDlg::TGoToDlg(QWidget* parent) : QDialog(parent) {
  SetUpDialog(*this, "GoToDlg", "Go To Offset", {kClientWidth, kClientHeight});
  Label1 = Placed(new QLabel(QStringLiteral("Offset in hex (#decimal, 0x hex):"), this), "Label1", {16, 12, 209, 16});
  OffsetEdit = Placed(new QLineEdit(this), "OffsetEdit", {16, 32, 209, 21});
  Edit2 = ErrorLine(this, "Edit2", {16, 62, 209, 21}, QStringLiteral("Invalid offset, please try again."));
  OKBtn = PushButton(this, "OKBtn", {31, 98, 75, 25}, "OK");
  OKBtn->setDefault(true);
  CancelBtn = PushButton(this, "CancelBtn", {135, 98, 75, 25}, "Cancel");
  SetTabOrder({OffsetEdit, OKBtn, CancelBtn});
  connect(OKBtn, &QPushButton::clicked, this, &TGoToDlg::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(kModalResultCancel); });
}

void TGoToDlg::OKBtnClick() {
  // Overwritten on each try, so a failed parse also clears the offset of an earlier OK, while a
  // cancel alone leaves it.
  offset_ = ParseGoToOffset(OffsetEdit->text().toStdString());
  if (!offset_) {
    setResult(kModalResultNone);
    Edit2->show();
    return;
  }
  Edit2->hide();
  done(kModalResultOk);
}

void TGoToDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // An error left by a showing that ended in cancel would otherwise still be visible.
  Edit2->hide();
  if (!shown_before_) {
    shown_before_ = true;
    CentreOnScreen(*this);  // later showings leave it where it was
  }
  // Ready to type over the last offset.
  OffsetEdit->setFocus(Qt::ActiveWindowFocusReason);
  OffsetEdit->selectAll();
}

}  // namespace pkb::ui
