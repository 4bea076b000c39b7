#include "search/search_dialog.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <optional>
#include <string>

#include "app/fonts.h"
#include "app/modal_interaction.h"
#include "search/pattern.h"

namespace pkb::ui {

namespace {

constexpr int kClientWidth = 240;
constexpr int kClientHeight = 166;
constexpr int kModalResultNone = 0;  // keeps the dialog open

// The 8-bit code of each typed character: Latin-1, with '?' for a character it lacks.
std::string EightBitText(const QString& typed) { return typed.toLatin1().toStdString(); }

QString InvalidSearchText() {
  return QString::fromLatin1(kInvalidSearchString.data(), static_cast<qsizetype>(kInvalidSearchString.size()));
}

QLineEdit* Edit(QWidget* dialog, const char* name, const QRect& place) {
  auto* edit = new QLineEdit(dialog);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(place);
  return edit;
}

QRadioButton* RadioButton(QWidget* dialog, const char* name, const QRect& place, const char* caption) {
  auto* button = new QRadioButton(QString::fromLatin1(caption), dialog);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(place);
  return button;
}

QPushButton* PushButton(QWidget* dialog, const char* name, const QRect& place, const char* caption) {
  auto* button = new QPushButton(QString::fromLatin1(caption), dialog);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(place);
  return button;
}

}  // namespace

TSearchDlg::TSearchDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SearchDlg"));
  setWindowTitle(QStringLiteral("Search"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kClientWidth, kClientHeight);
  setFont(DialogFont());
  CreateControls();
  SetFocusOrder();
  BindHandlers();
  focus_on_show_ = OKBtn;
}

void TSearchDlg::CreateControls() {
  Label1 = new QLabel(QStringLiteral("Hexadecimal code to search for"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(40, 16, 161, 13);
  Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  SearchStringEdit = Edit(this, "SearchStringEdit", {16, 32, 209, 21});
  HexRadioBtn = RadioButton(this, "HexRadioBtn", {32, 64, 89, 17}, "Hexadecimal");
  HexRadioBtn->setChecked(true);
  ASCIIRadioBtn = RadioButton(this, "ASCIIRadioBtn", {152, 64, 73, 17}, "ASCII text");
  Edit2 = Edit(this, "Edit2", {16, 88, 209, 21});
  QPalette colours = Edit2->palette();
  colours.setColor(QPalette::Base, colours.color(QPalette::ToolTipBase));
  colours.setColor(QPalette::Text, colours.color(QPalette::ToolTipText));
  Edit2->setPalette(colours);
  Edit2->setText(InvalidSearchText());
  Edit2->hide();
  OKBtn = PushButton(this, "OKBtn", {31, 132, 75, 25}, "OK");
  OKBtn->setDefault(true);
  CancelBtn = PushButton(this, "CancelBtn", {135, 132, 75, 25}, "Cancel");
}

void TSearchDlg::SetFocusOrder() {
  QWidget* const order[] = {OKBtn, CancelBtn, SearchStringEdit, Edit2, HexRadioBtn, ASCIIRadioBtn};
  for (std::size_t index = 1; index < std::size(order); ++index) setTabOrder(order[index - 1], order[index]);
}

void TSearchDlg::BindHandlers() {
  connect(OKBtn, &QPushButton::clicked, this, &TSearchDlg::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(kModalResultCancel); });
  connect(HexRadioBtn, &QRadioButton::clicked, this, &TSearchDlg::HexRadioBtnClick);
  connect(ASCIIRadioBtn, &QRadioButton::clicked, this, &TSearchDlg::ASCIIRadioBtnClick);
  SearchStringEdit->installEventFilter(this);
}

void TSearchDlg::OKBtnClick() {
  const std::string typed = EightBitText(SearchStringEdit->text());
  const std::optional<std::string> pattern_text =
      HexRadioBtn->isChecked() ? HexToPatternText(typed) : std::optional<std::string>(TextToPatternText(typed));
  if (!pattern_text) {
    setResult(kModalResultNone);
    Edit2->setText(InvalidSearchText());
    Edit2->show();
    return;
  }
  Edit2->setText(QString::fromStdString(*pattern_text));
  Edit2->hide();
  done(kModalResultOk);
}

void TSearchDlg::HexRadioBtnClick() {
  HexRadioBtn->setChecked(true);
  Label1->setText(QStringLiteral("Hexadecimal code to search for."));
}

void TSearchDlg::ASCIIRadioBtnClick() {
  ASCIIRadioBtn->setChecked(true);
  Label1->setText(QStringLiteral("ASCII string to search for."));
}

void TSearchDlg::SearchStringEditEnter() { Edit2->hide(); }

bool TSearchDlg::eventFilter(QObject* watched, QEvent* event) {
  // The focus coming back with the window being activated is no entering.
  if (watched == SearchStringEdit && event->type() == QEvent::FocusIn &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
    SearchStringEditEnter();
  return QDialog::eventFilter(watched, event);
}

void TSearchDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!shown_before_) {
    shown_before_ = true;
    // Centred on the screen the first time; later showings leave it where it was.
    setAttribute(Qt::WA_Moved, true);
  }
  if (focus_on_show_ != nullptr && focus_on_show_->isVisible() && focus_on_show_->isEnabled())
    focus_on_show_->setFocus(Qt::ActiveWindowFocusReason);
}

void TSearchDlg::done(int result) {
  if (QWidget* focused = focusWidget()) focus_on_show_ = focused;
  QDialog::done(result);
}

// Esc and the close box.
void TSearchDlg::reject() { done(kModalResultCancel); }

}  // namespace pkb::ui
