// The keys of a data grid that move the page rather than the selected cell,
// and the two-position editor a cell is typed into: the window's grids and
// the page's both follow these.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hexview/page_model.h"

namespace pkb {

// Keys that would take the selected cell off the grid, which move the page
// instead; Ctrl+Home and Ctrl+End go to the first and the last page.
enum class PageStep { kLineUp, kLineDown, kPageUp, kPageDown, kFirst, kLast };

// The keys the rule looks at; any other key is kOther.
enum class GridKey { kUp, kDown, kPageUp, kPageDown, kHome, kEnd, kOther };

// The page step of `key` with the selected cell in `row` of a grid of `rows`
// rows: PageUp and PageDown always, Up in the first row, Down in the last,
// Ctrl+Home and Ctrl+End; nothing when the key moves the cell or does nothing.
[[nodiscard]] std::optional<PageStep> PageStepOfKey(GridKey key, bool control, int row, int rows = kPageRows);

// The text typed into a cell: a fixed number of positions typed over from
// the left. It starts with the cell's text, all of it selected, so that the
// first character typed replaces it; a position not yet typed is a space.
class CellEdit {
 public:
  explicit CellEdit(int positions = 2, bool upper_case = true) : positions_(positions), upper_case_(upper_case) {}

  // The cell's text (as much of it as there are positions), all selected.
  void Begin(std::u32string_view text);
  // Puts `character` at the caret, over the selection when there is one;
  // nothing once the last position is typed.
  void Type(char32_t character);
  // Moves the caret by `step` positions (a selection gives way to the caret
  // at its start or end); false when that leaves the text.
  bool MoveCaret(int step);

  // The text with a space in each untyped position, as the cell holds it.
  [[nodiscard]] const std::u32string& Text() const { return characters_; }
  // The text as the editor shows it: `blank` in each untyped position.
  [[nodiscard]] std::u32string ShownText(char32_t blank) const;
  [[nodiscard]] int Caret() const { return caret_; }
  [[nodiscard]] bool AllSelected() const { return all_selected_; }

 private:
  int positions_;
  bool upper_case_;
  std::u32string characters_;
  int caret_ = 0;
  bool all_selected_ = false;
};

}  // namespace pkb
