/*
 * Shows and edits the text of one grid cell, laid over the grid as a child widget. Begin takes the
 * number of positions, the case and the blank from a mask and loads the text; typing and caret
 * steps then go through the CellEdit it set up, and paintEvent draws that state. The widget takes
 * neither focus nor mouse, so keys reach it only through calls.
 */
#include "hexview/cell_editor.h"

#include <QPainter>

namespace pkb::ui {

namespace {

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
  // Splitting gives at least one field even for an empty mask, so front() has something to return.
  // ">aa;0;*" gives two positions, upper case and '*' as the blank; without a third field the
  // blank stays '_'.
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
  // Focus stays with the grid, which is why the caret test in paintEvent asks the parent.
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks select cells in the grid beneath
  // Qt then leaves the background alone, so paintEvent must fill the whole rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  hide();
}

void CellEditor::Begin(const QString& mask, const std::string& text) {
  const EditMask parsed = ParseEditMask(mask);
  edit_ = CellEdit(parsed.positions, parsed.upper_case);
  blank_ = parsed.blank;
  Load(text);
}

void CellEditor::Load(const std::string& text) {
  // Does not go through Changed, so loading a text is not reported as typing.
  edit_.Begin(QString::fromStdString(text).toStdU32String());
  update();
}

void CellEditor::Type(QChar character) {
  // With the caret at the end and nothing selected, the key is dropped without a report.
  if (!edit_.AllSelected() && edit_.Caret() >= static_cast<int>(edit_.Text().size())) return;
  edit_.Type(character.unicode());
  Changed();
}

bool CellEditor::MoveCaret(int step) {
  if (!edit_.MoveCaret(step)) return false;
  update();
  return true;
}

std::string CellEditor::Text() const { return QString::fromStdU32String(edit_.Text()).toStdString(); }

QString CellEditor::ShownText() const { return QString::fromStdU32String(edit_.ShownText(blank_.unicode())); }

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
  if (edit_.AllSelected()) {
    painter.fillRect(kTextInset, kTextInset, text_width, metrics.height(), colours.color(QPalette::Highlight));
    painter.setPen(colours.color(QPalette::HighlightedText));
  } else {
    painter.setPen(colours.color(QPalette::Text));
  }
  painter.drawText(kTextInset, baseline, shown);
  if (!edit_.AllSelected() && parentWidget()->hasFocus()) {
    // Measured on the shown text, blanks included, so the caret lines up with what is drawn.
    const int caret_x = kTextInset + metrics.horizontalAdvance(shown.left(edit_.Caret()));
    painter.fillRect(caret_x, kTextInset, kCaretWidth, metrics.height(), colours.color(QPalette::Text));
  }
}

}  // namespace pkb::ui
