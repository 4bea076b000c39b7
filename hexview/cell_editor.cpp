/*
 * Holds and paints a fixed row of character positions that are typed over from the left. Begin
 * sizes the row from the mask and must come before typing, since with no positions Type stores
 * nothing. Load, Type and MoveCaret then share the characters, the caret and the all-selected
 * flag. Only Type reports the new text through the callback; text loaded from outside is not
 * echoed back.
 */
#include "hexview/cell_editor.h"

#include <QPainter>

namespace pkb::ui {

namespace {

constexpr QChar kUntyped = QLatin1Char(' ');
constexpr int kTextInset = 2;  // as the cells draw their text
constexpr int kCaretWidth = 1;

struct EditMask {
  int positions = 0;
  bool upper_case = false;
  QChar blank = QLatin1Char('_');
};

// Only what a cell editor needs of a mask; which characters may be typed is
// the grid's key filter's business.
EditMask ParseEditMask(const QString& mask) {
  // The mask ">AA;1;_" splits into ">AA", "1" and "_": two positions, upper case, blank "_". The
  // split yields at least one field even for an empty mask, so front() is valid.
  const QStringList fields = mask.split(QLatin1Char(';'));
  EditMask parsed;
  for (const QChar c : fields.front()) {
    if (c == QLatin1Char('>'))
      parsed.upper_case = true;
    else
      ++parsed.positions;
  }
  if (fields.size() > 2 && !fields[2].isEmpty()) parsed.blank = fields[2].front();
  return parsed;
}

}  // namespace

CellEditor::CellEditor(QWidget* grid) : QWidget(grid) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks select cells in the grid beneath
  // Qt does not clear the background of such a widget, so paintEvent has to fill its whole
  // rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  hide();
}

void CellEditor::Begin(const QString& mask, const std::string& text) {
  const EditMask parsed = ParseEditMask(mask);
  upper_case_ = parsed.upper_case;
  blank_ = parsed.blank;
  characters_ = QString(parsed.positions, kUntyped);
  Load(text);
}

void CellEditor::Load(const std::string& text) {
  const QString loaded = QString::fromStdString(text);
  // Longer text is cut and shorter text padded with spaces, so the number of positions stays what
  // the mask gave.
  for (qsizetype i = 0; i < characters_.size(); ++i) characters_[i] = i < loaded.size() ? loaded[i] : kUntyped;
  caret_ = 0;
  all_selected_ = true;
  update();
}

void CellEditor::Type(QChar character) {
  if (all_selected_) {
    // The whole text is wiped, not just the first position: typing 7 over a selected "41" leaves
    // "7 ".
    characters_.fill(kUntyped);
    caret_ = 0;
    all_selected_ = false;
  }
  if (caret_ >= characters_.size()) return;
  characters_[caret_++] = upper_case_ ? character.toUpper() : character;
  Changed();
}

bool CellEditor::MoveCaret(int step) {
  if (all_selected_) {
    all_selected_ = false;
    // The first move only drops the selection and goes to the end it points at, whatever the
    // step's size.
    caret_ = step < 0 ? 0 : static_cast<int>(characters_.size());
    update();
    return true;
  }
  const int moved = caret_ + step;
  // The caret may stand just past the last character, where Type ignores further characters.
  if (moved < 0 || moved > characters_.size()) return false;
  caret_ = moved;
  update();
  return true;
}

std::string CellEditor::Text() const { return characters_.toStdString(); }

QString CellEditor::ShownText() const {
  QString shown = characters_;
  // A space that came with the loaded text shows as the blank too, as it is stored just like an
  // untyped position.
  shown.replace(kUntyped, blank_);
  return shown;
}

void CellEditor::Changed() {
  update();
  if (text_changed_) text_changed_(Text());
}

void CellEditor::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colours = palette();
  painter.fillRect(rect(), colours.color(QPalette::Base));
  painter.setFont(font());
  const QFontMetrics metrics(font());
  const QString shown = ShownText();
  const int baseline = kTextInset + metrics.ascent();
  const int text_width = metrics.horizontalAdvance(shown);
  if (all_selected_) {
    painter.fillRect(kTextInset, kTextInset, text_width, metrics.height(), colours.color(QPalette::Highlight));
    painter.setPen(colours.color(QPalette::HighlightedText));
  } else {
    painter.setPen(colours.color(QPalette::Text));
  }
  painter.drawText(kTextInset, baseline, shown);
  // The parent's focus decides whether the caret shows, because the editor itself does not take
  // focus.
  if (!all_selected_ && parentWidget()->hasFocus()) {
    const int caret_x = kTextInset + metrics.horizontalAdvance(shown.left(caret_));
    painter.fillRect(caret_x, kTextInset, kCaretWidth, metrics.height(), colours.color(QPalette::Text));
  }
}

}  // namespace pkb::ui
