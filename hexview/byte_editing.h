// Typing into a data grid: the key filter every typed character passes, and
// the commit that writes a cell's text into its pane on Enter.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/byte_buffer.h"
#include "hexview/page_model.h"

namespace pkb {

constexpr char32_t kEnterKey = 13;

enum class KeyAction { kType, kCommit };

// The character the cell editor receives, and whether the key commits first.
struct FilteredKey {
  char32_t character = 0;
  KeyAction action = KeyAction::kType;

  friend bool operator==(const FilteredKey&, const FilteredKey&) = default;
};

// Enter commits and is passed on unchanged; 0-9 and A-F pass; a-f become
// upper case; every other character (letters, space, punctuation, Backspace,
// Escape, Ctrl combinations, anything above 127) becomes '0'.
[[nodiscard]] FilteredKey FilterCellKey(char32_t key);

// The byte a cell text stands for: the text must be one or more hexadecimal
// digits (either case) whose value is not 256 and fits 32 bits; the byte is
// its low 8 bits. Empty, "7 " (one typed digit), "  " and any other character
// give nothing.
[[nodiscard]] std::optional<std::uint8_t> CellTextByte(std::string_view text);

enum class CommitResult { kNothingWritten, kWritten };

// Enter in a data grid: writes the byte of `cell_text` into `pane` at the
// address the selected cell shows on the page of `view_offset` (page base +
// 16 * row + column). Past the end the pane grows so that the byte is its
// last, the gap filled with zeros. The pane's position ends just past the
// byte. Nothing is redrawn: the cell keeps its typed text.
CommitResult CommitCellText(ByteBuffer& pane, std::string_view cell_text, std::int64_t view_offset, GridCell selected);

}  // namespace pkb
