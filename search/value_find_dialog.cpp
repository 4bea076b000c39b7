/*
 * Runs the Find Value dialog: it turns the state of its controls into a ValueFindForm, and leaves
 * the rules on types and the reading of the text to the form functions. Changes of width or float
 * go through ShowTypeChoices, which brings the controls back to a type that exists. Both accepting
 * buttons end in Accept, which either stores the query and closes or shows the reason and stays
 * open. A cancel leaves an earlier accepted query in place, so callers must look at the dialog's
 * result before using Query().
 */
#include "search/value_find_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "search/value_find_form.h"
#include "widgets/modal_interaction.h"

namespace pkb::ui {

TFindValueDlg::TFindValueDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FindValueDlg"));
  setWindowTitle(QStringLiteral("Find Value"));
  CreateControls();
  // Connected only after CreateControls: filling WidthBox changes its current index, and
  // ShowTypeChoices would then read check boxes not yet created.
  connect(OKBtn, &QPushButton::clicked, this, &TFindValueDlg::OKBtnClick);
  connect(StartChangesBtn, &QPushButton::clicked, this, &TFindValueDlg::StartChangesBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(kModalResultCancel); });
  connect(FloatBox, &QCheckBox::toggled, this, [this] { ShowTypeChoices(); });
  connect(WidthBox, &QComboBox::currentIndexChanged, this, [this] { ShowTypeChoices(); });
  // textEdited fires on the user's edits only, not on setText, so the reason goes as soon as the
  // user starts to correct the value.
  connect(ValueEdit, &QLineEdit::textEdited, ReasonLabel, &QLabel::hide);
}

void TFindValueDlg::CreateControls() {
  const auto named = [](auto* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
  };
  ValueEdit = named(new QLineEdit(this), "ValueEdit");
  ValueEdit->setPlaceholderText(QStringLiteral("1000, 0x3E8, -5..5, 0.5..2.5"));
  ReasonLabel = named(new QLabel(this), "ReasonLabel");
  ReasonLabel->setStyleSheet(QStringLiteral("color: #C00000"));
  ReasonLabel->hide();
  WidthBox = named(new QComboBox(this), "WidthBox");
  // Rows must keep the order of the width table, because Form passes on the row's index and not a
  // number of bytes.
  for (const std::string& width : ValueFindWidthTexts()) WidthBox->addItem(QString::fromStdString(width));
  WidthBox->setCurrentIndex(kFirstValueFindWidth);
  SignedBox = named(new QCheckBox(QStringLiteral("&Signed"), this), "SignedBox");
  BigEndianBox = named(new QCheckBox(QStringLiteral("&Big-endian"), this), "BigEndianBox");
  FloatBox = named(new QCheckBox(QStringLiteral("&Float"), this), "FloatBox");
  AlignedBox = named(new QCheckBox(QStringLiteral("&Aligned"), this), "AlignedBox");
  auto* buttons = new QDialogButtonBox(this);
  OKBtn = named(buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole), "OKBtn");
  OKBtn->setDefault(true);
  StartChangesBtn =
      named(buttons->addButton(QStringLiteral("Start Value Changes from these"), QDialogButtonBox::ActionRole),
            "StartChangesBtn");
  CancelBtn = named(buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), "CancelBtn");
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Value or range:"), ValueEdit);
  form->addRow(QString(), ReasonLabel);
  form->addRow(QStringLiteral("&Width:"), WidthBox);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  for (QCheckBox* box : {SignedBox, BigEndianBox, FloatBox, AlignedBox}) layout->addWidget(box);
  layout->addWidget(buttons);
  setTabOrder(ValueEdit, WidthBox);
}

ValueFindForm TFindValueDlg::Form() const {
  // Filled by position: width row, signed, big-endian, float, aligned. Swapping two of the flags
  // would still compile.
  return {WidthBox->currentIndex(), SignedBox->isChecked(), BigEndianBox->isChecked(), FloatBox->isChecked(),
          AlignedBox->isChecked()};
}

void TFindValueDlg::ShowTypeChoices() {
  const ValueFindChoices choices = ValueFindChoicesOf(Form());
  // The cast holds because a QComboBox makes a QStandardItemModel by default; giving WidthBox
  // another model would break it.
  auto* widths = static_cast<QStandardItemModel*>(WidthBox->model());
  for (std::size_t row = 0; row < choices.widths.size(); ++row)
    widths->item(static_cast<int>(row))->setEnabled(choices.widths[row]);
  // Ticking Float at row 0 moves the choice to row 2. That signals a change and enters this method
  // again, where the row already fits, so it goes no deeper.
  if (WidthBox->currentIndex() != choices.width) WidthBox->setCurrentIndex(choices.width);
  // Only disabled, not unticked: the tick counts again once Float is cleared, and ValueFindTypeOf
  // ignores it until then.
  SignedBox->setEnabled(choices.can_be_signed);
}

ValueType TFindValueDlg::ChosenType() const { return ValueFindTypeOf(Form()); }

void TFindValueDlg::OKBtnClick() { Accept(false); }

void TFindValueDlg::StartChangesBtnClick() { Accept(true); }

void TFindValueDlg::Accept(bool start_changes) {
  const ValueFindRead read = ReadValueFind(ValueEdit->text().toStdString(), Form());
  // On a fault query_ and start_changes_ keep what the last accepted input set, and without done()
  // the dialog stays open.
  if (!read.query) {
    ReasonLabel->setText(QString::fromStdString(read.fault));
    ReasonLabel->show();
    setResult(kModalResultNone);
    return;
  }
  ReasonLabel->hide();
  // Both members are set before done(), which emits the dialog's finished signal, so a handler of
  // it sees the new query.
  query_ = read.query;
  start_changes_ = start_changes;
  done(kModalResultOk);
}

// Esc and the close box.
void TFindValueDlg::reject() { done(kModalResultCancel); }

}  // namespace pkb::ui
