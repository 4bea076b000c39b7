/*
 * Decides which keys turn the page and keeps the text being typed into a cell. PageStepOfKey holds
 * no state, while CellEdit carries its characters, caret and selection from call to call. Begin
 * must run before Type, because it gives the text its full number of positions.
 */
#include "hexview/grid_input.h"

#include <algorithm>

namespace pkb {

namespace {

constexpr char32_t kUntyped = U' ';

// Only a to z change; any other character passes through as it is.
char32_t UpperCase(char32_t character) {
  return character >= U'a' && character <= U'z' ? character - (U'a' - U'A') : character;
}

}  // namespace

std::optional<PageStep> PageStepOfKey(GridKey key, bool control, int row, int rows) {
  switch (key) {
    case GridKey::kPageUp:
      return PageStep::kPageUp;
    case GridKey::kPageDown:
      return PageStep::kPageDown;
    case GridKey::kUp:
      return row == 0 ? std::optional(PageStep::kLineUp) : std::nullopt;
    case GridKey::kDown:
      return row == rows - 1 ? std::optional(PageStep::kLineDown) : std::nullopt;
    case GridKey::kHome:
      return control ? std::optional(PageStep::kFirst) : std::nullopt;
    case GridKey::kEnd:
      return control ? std::optional(PageStep::kLast) : std::nullopt;
    case GridKey::kOther:
      break;
  }
  return std::nullopt;
}

void CellEdit::Begin(std::u32string_view text) {
  characters_.assign(static_cast<std::size_t>(positions_), kUntyped);
  // A longer text is cut and a shorter one leaves spaces: "A" in two positions becomes "A ".
  characters_.replace(0, std::min(text.size(), characters_.size()), text.substr(0, characters_.size()));
  caret_ = 0;
  all_selected_ = true;
}

void CellEdit::Type(char32_t character) {
  if (all_selected_) {
    // Typing 'a' over a selected "3F" clears both positions first, giving "A " with the caret at 1
    // when upper-casing.
    characters_.assign(characters_.size(), kUntyped);
    caret_ = 0;
    all_selected_ = false;
  }
  if (caret_ >= positions_) return;
  characters_[static_cast<std::size_t>(caret_++)] = upper_case_ ? UpperCase(character) : character;
}

bool CellEdit::MoveCaret(int step) {
  if (all_selected_) {
    all_selected_ = false;
    // With a selection only the sign of the step counts, not its size.
    caret_ = step < 0 ? 0 : positions_;
    return true;
  }
  const int moved = caret_ + step;
  // The caret may stand at positions_, one past the last character, where Type puts nothing.
  if (moved < 0 || moved > positions_) return false;
  caret_ = moved;
  return true;
}

std::u32string CellEdit::ShownText(char32_t blank) const {
  std::u32string shown = characters_;
  std::replace(shown.begin(), shown.end(), kUntyped, blank);
  return shown;
}

}  // namespace pkb
