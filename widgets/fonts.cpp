/*
 * Makes each font through Face, whose style hint lets Qt pick a similar face where the DejaVu
 * family is not installed.
 */
#include "widgets/fonts.h"

#include <QFontMetrics>

namespace pkb::ui {

namespace {

QFont Face(const char* family, QFont::StyleHint hint, int pixels, FontWeight weight) {
  QFont font(QString::fromLatin1(family));
  font.setStyleHint(hint);
  font.setPixelSize(pixels);
  font.setBold(weight == FontWeight::kBold);
  return font;
}

}  // namespace

QFont SystemFont(FontWeight weight) { return Face("DejaVu Sans", QFont::SansSerif, 13, weight); }

QFont DialogFont() { return Face("DejaVu Sans", QFont::SansSerif, 11, FontWeight::kRegular); }

QFont FixedsysFont() { return Face("DejaVu Sans Mono", QFont::Monospace, 12, FontWeight::kRegular); }

QFont CellNumberFont() { return Face("DejaVu Sans Mono", QFont::Monospace, 11, FontWeight::kRegular); }

QFont CellNumberFontFitting(const QString& text, int width) {
  constexpr int kSmallestPixels = 6;
  QFont font = CellNumberFont();
  // Goes down one pixel at a time from 11 and stops at 6 even when the text is still too wide, so
  // the result may not fit.
  while (font.pixelSize() > kSmallestPixels && QFontMetrics(font).horizontalAdvance(text) > width)
    font.setPixelSize(font.pixelSize() - 1);
  return font;
}

}  // namespace pkb::ui
