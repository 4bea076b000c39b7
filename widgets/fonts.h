// The faces the window asks for, mapped onto what a Linux desktop has: a
// proportional sans face of the same pixel height stands in for "System" and
// "MS Sans Serif", a monospaced one for "Fixedsys".
#pragma once

#include <QFont>

namespace pkb::ui {

enum class FontWeight { kRegular, kBold };

// "System", 13 px: the main window's font.
[[nodiscard]] QFont SystemFont(FontWeight weight = FontWeight::kRegular);
// "MS Sans Serif", 11 px: the dialogs' font.
[[nodiscard]] QFont DialogFont();
// "Fixedsys", 12 px: set on the header and address grids, shown by none of their cells.
[[nodiscard]] QFont FixedsysFont();
// The column numbers and addresses: six digits fit an address cell.
[[nodiscard]] QFont CellNumberFont();
// CellNumberFont, or a smaller size of it where `text` would be wider than `width` pixels.
[[nodiscard]] QFont CellNumberFontFitting(const QString& text, int width);

}  // namespace pkb::ui
