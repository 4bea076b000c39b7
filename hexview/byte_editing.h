// Typing into a data grid: the key filter every typed character passes, the
// commit that writes a cell's text into its pane on Enter, and the byte edit
// it makes, which undo takes back and redo makes again.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/byte_buffer.h"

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

// One committed byte: where, what it replaced, what it wrote. A commit past
// the end grows the pane; then `grown_from` holds the size before it.
struct ByteEdit {
  std::int64_t address = 0;
  std::uint8_t old_byte = 0;
  std::uint8_t new_byte = 0;
  std::optional<std::int64_t> grown_from;

  friend bool operator==(const ByteEdit&, const ByteEdit&) = default;
};

// Writes `edit`'s new byte at its address. Past the end the pane grows so that
// the byte is its last, the gap filled with zeros. The pane's position ends
// just past the byte.
void ApplyEdit(ByteBuffer& pane, const ByteEdit& edit);
// Takes `edit` back exactly: the old byte, or the old size for a grown pane.
void RevertEdit(ByteBuffer& pane, const ByteEdit& edit);

// Enter in a data grid: the byte of `cell_text` written into `pane` at
// `address` (the selected cell's on the page shown), and the edit that did
// it; nothing when the text is no byte. Nothing is redrawn: the cell keeps
// its typed text.
std::optional<ByteEdit> CommitCellText(ByteBuffer& pane, std::string_view cell_text, std::int64_t address);

}  // namespace pkb
