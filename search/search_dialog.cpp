/*
 * Builds a fixed-size dialog, widens the controls whose text would not fit, and turns the typed
 * string into a byte pattern when OK is clicked. The chosen radio button decides how
 * SearchPatternOf reads the string, and a rejected string leaves the dialog open with the error
 * line showing. Each way of closing goes through done(), which remembers the focused control so
 * that the next showEvent can give the focus back. The focus reason passed there matters, because
 * eventFilter uses it to decide whether the error line is hidden.
 */
#include "search/search_dialog.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>
#include <optional>
#include <string>

#include "base/hex_text.h"
#include "search/pattern.h"
#include "widgets/controls.h"
#include "widgets/modal_interaction.h"
#include "widgets/placement.h"

namespace pkb::ui {

namespace {

constexpr int kClientWidth = 240;
constexpr int kClientHeight = 166;
// The label once a mode has been chosen; at first it has no full stop.
const QString kHexLabel = QStringLiteral("Hexadecimal code to search for.");
const QString kAsciiLabel = QStringLiteral("ASCII string to search for.");

// The 8-bit code of each typed character: Latin-1, with '?' for a character it lacks.
std::string EightBitText(const QString& typed) { return typed.toLatin1().toStdString(); }

QString InvalidSearchText() {
  return QString::fromLatin1(kInvalidSearchString.data(), static_cast<qsizetype>(kInvalidSearchString.size()));
}

// The face standing in for "MS Sans Serif" is wider than it: a control whose
// text would be cut grows to fit it, rightwards or, when centred, both ways.
enum class Growth { kRightwards, kAboutCentre };

// Only widens, never narrows. About the centre, an odd pixel goes to the right: with 11 pixels
// missing, the left edge moves out by 5 and the right edge by 6.
void GrowToWidth(QWidget* control, int needed, Growth growth) {
  const int extra = needed - control->width();
  if (extra <= 0) return;
  const int left_extra = growth == Growth::kAboutCentre ? extra / 2 : 0;
  control->setGeometry(control->geometry().adjusted(-left_extra, 0, extra - left_extra, 0));
}

// Qt's line edit keeps this many pixels between its frame and its text.
constexpr int kLineEditTextMargin = 2;

// The frame and margin count on both sides, and the cursor needs one pixel more: with a 2-pixel
// frame the result is the text's width + 2 * (2 + 2) + 1, so 9 pixels over the text.
int LineEditWidthFor(const QLineEdit& edit, const QString& text) {
  const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
  const int cursor = 1;
  return edit.fontMetrics().horizontalAdvance(text) + 2 * (frame + kLineEditTextMargin) + cursor;
}

QRadioButton* RadioButton(QWidget* dialog, const char* name, const QRect& place, const char* caption) {
  return Placed(new QRadioButton(QString::fromLatin1(caption), dialog), name, place);
}

}  // namespace

TSearchDlg::TSearchDlg(QWidget* parent) : QDialog(parent) {
  SetUpDialog(*this, "SearchDlg", "Search", {kClientWidth, kClientHeight});
  // This must come first: the steps after it use the control pointers it sets.
  CreateControls();
  SetFocusOrder();
  BindHandlers();
  focus_on_show_ = OKBtn;
}

void TSearchDlg::CreateControls() {
  Label1 = Placed(new QLabel(QStringLiteral("Hexadecimal code to search for"), this), "Label1", {40, 16, 161, 13});
  Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  SearchStringEdit = Placed(new QLineEdit(this), "SearchStringEdit", {16, 32, 209, 21});
  HexRadioBtn = RadioButton(this, "HexRadioBtn", {32, 64, 89, 17}, "Hexadecimal");
  HexRadioBtn->setChecked(true);
  ASCIIRadioBtn = RadioButton(this, "ASCIIRadioBtn", {152, 64, 73, 17}, "ASCII text");
  Edit2 = ErrorLine(this, "Edit2", {16, 88, 209, 21}, InvalidSearchText());
  FitControlsToTheirTexts();
  OKBtn = PushButton(this, "OKBtn", {31, 132, 75, 25}, "OK");
  OKBtn->setDefault(true);
  CancelBtn = PushButton(this, "CancelBtn", {135, 132, 75, 25}, "Cancel");
}

void TSearchDlg::FitControlsToTheirTexts() {
  // The label is measured for each text it can show, not just the present one, so a later change
  // of mode needs no new layout.
  int label_width = 0;
  for (const QString& text : {Label1->text(), kHexLabel, kAsciiLabel})
    label_width = std::max(label_width, Label1->fontMetrics().horizontalAdvance(text));
  GrowToWidth(Label1, label_width, Growth::kAboutCentre);
  GrowToWidth(HexRadioBtn, HexRadioBtn->sizeHint().width(), Growth::kRightwards);
  GrowToWidth(ASCIIRadioBtn, ASCIIRadioBtn->sizeHint().width(), Growth::kRightwards);
  GrowToWidth(Edit2, LineEditWidthFor(*Edit2, InvalidSearchText()), Growth::kAboutCentre);
}

void TSearchDlg::SetFocusOrder() {
  SetTabOrder({OKBtn, CancelBtn, SearchStringEdit, Edit2, HexRadioBtn, ASCIIRadioBtn});
}

void TSearchDlg::BindHandlers() {
  connect(OKBtn, &QPushButton::clicked, this, &TSearchDlg::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(kModalResultCancel); });
  // clicked, unlike toggled, is not emitted by setChecked, so the handlers can check their own
  // button without being called again.
  connect(HexRadioBtn, &QRadioButton::clicked, this, &TSearchDlg::HexRadioBtnClick);
  connect(ASCIIRadioBtn, &QRadioButton::clicked, this, &TSearchDlg::ASCIIRadioBtnClick);
  // Qt reports focus changes as events of the line edit itself, so the dialog has to watch them
  // through eventFilter.
  SearchStringEdit->installEventFilter(this);
}

void TSearchDlg::OKBtnClick() {
  const std::string typed = EightBitText(SearchStringEdit->text());
  auto pattern = SearchPatternOf(typed, HexRadioBtn->isChecked() ? PatternMode::kHex : PatternMode::kText);
  if (!pattern) {
    // Only the result is set here; done() is not called, so the dialog stays open. search_pattern_
    // still holds the last accepted pattern.
    setResult(kModalResultNone);
    Edit2->setText(InvalidSearchText());
    Edit2->show();
    return;
  }
  // Blank hex input and empty text also get here, with an empty pattern, so the caller has to
  // expect one after OK.
  search_pattern_ = std::move(*pattern);
  Edit2->setText(QString::fromStdString(HexBytes(search_pattern_)));
  Edit2->hide();
  done(kModalResultOk);
}

void TSearchDlg::HexRadioBtnClick() {
  HexRadioBtn->setChecked(true);
  Label1->setText(kHexLabel);
}

void TSearchDlg::ASCIIRadioBtnClick() {
  ASCIIRadioBtn->setChecked(true);
  Label1->setText(kAsciiLabel);
}

void TSearchDlg::SearchStringEditEnter() { Edit2->hide(); }

bool TSearchDlg::eventFilter(QObject* watched, QEvent* event) {
  // The focus coming back with the window being activated is no entering.
  if (watched == SearchStringEdit && event->type() == QEvent::FocusIn &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
    SearchStringEditEnter();
  // The event is passed on, not swallowed, so that the line edit still handles its own focus
  // change.
  return QDialog::eventFilter(watched, event);
}

void TSearchDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!shown_before_) {
    shown_before_ = true;
    // Centred on the screen the first time; later showings leave it where it was.
    CentreOnScreen(*this);
  }
  // The reason given below is the one eventFilter ignores. If the dialog was closed by Esc with
  // the error line showing and the focus in SearchStringEdit, the line is therefore still there at
  // the next showing.
  if (focus_on_show_ != nullptr && focus_on_show_->isVisible() && focus_on_show_->isEnabled())
    focus_on_show_->setFocus(Qt::ActiveWindowFocusReason);
}

void TSearchDlg::done(int result) {
  // Read before QDialog::done hides the dialog. If no control has the focus, the earlier choice
  // stands.
  if (QWidget* focused = focusWidget()) focus_on_show_ = focused;
  QDialog::done(result);
}

// Esc and the close box.
void TSearchDlg::reject() { done(kModalResultCancel); }

}  // namespace pkb::ui
