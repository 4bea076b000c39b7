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

#include "widgets/modal_interaction.h"

namespace pkb::ui {

namespace {

constexpr int kWidths[] = {1, 2, 4, 8};

}  // namespace

TFindValueDlg::TFindValueDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FindValueDlg"));
  setWindowTitle(QStringLiteral("Find Value"));
  CreateControls();
  connect(OKBtn, &QPushButton::clicked, this, &TFindValueDlg::OKBtnClick);
  connect(StartChangesBtn, &QPushButton::clicked, this, &TFindValueDlg::StartChangesBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(kModalResultCancel); });
  connect(FloatBox, &QCheckBox::toggled, this, [this] { ShowTypeChoices(); });
  connect(WidthBox, &QComboBox::currentIndexChanged, this, [this] { ShowTypeChoices(); });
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
  for (const int width : kWidths) WidthBox->addItem(QStringLiteral("%1 (%2 bits)").arg(width).arg(8 * width));
  WidthBox->setCurrentIndex(1);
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

void TFindValueDlg::ShowTypeChoices() {
  const bool is_float = FloatBox->isChecked();
  auto* widths = static_cast<QStandardItemModel*>(WidthBox->model());
  for (int i = 0; i < 2; ++i) widths->item(i)->setEnabled(!is_float);
  if (is_float && WidthBox->currentIndex() < 2) WidthBox->setCurrentIndex(2);
  SignedBox->setEnabled(!is_float);
}

ValueType TFindValueDlg::ChosenType() const {
  const bool is_float = FloatBox->isChecked();
  return {kWidths[std::max(0, WidthBox->currentIndex())], SignedBox->isChecked() && !is_float,
          BigEndianBox->isChecked() ? ByteOrder::kBig : ByteOrder::kLittle, is_float};
}

void TFindValueDlg::OKBtnClick() { Accept(false); }

void TFindValueDlg::StartChangesBtnClick() { Accept(true); }

void TFindValueDlg::Accept(bool start_changes) {
  const ValueRangeResult read = ReadValueRange(ValueEdit->text().trimmed().toStdString(), ChosenType());
  if (!read.range) {
    ReasonLabel->setText(QString::fromStdString(read.fault));
    ReasonLabel->show();
    setResult(kModalResultNone);
    return;
  }
  ReasonLabel->hide();
  query_ = ValueQuery{*read.range, AlignedBox->isChecked()};
  start_changes_ = start_changes;
  done(kModalResultOk);
}

// Esc and the close box.
void TFindValueDlg::reject() { done(kModalResultCancel); }

}  // namespace pkb::ui
