// Typing into a data grid: the key filter every typed character passes, the
// commit that writes a cell's text into its pane on Enter, and the edits of a
// pane's bytes, which undo takes back and redo makes again.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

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

// One edit of a pane: at `address`, the bytes it took out (`old_bytes`) and
// the bytes it put in their place (`new_bytes`), and the pane's size before
// and after it. Bytes after the range move with a change of length. A commit
// past the end takes nothing out and grows the pane so that its byte is the
// last: the gap between the old end and the byte is zero.
struct ByteEdit {
  std::int64_t address = 0;
  std::vector<std::uint8_t> old_bytes;
  std::vector<std::uint8_t> new_bytes;
  std::int64_t size_before = 0;
  std::int64_t size_after = 0;

  [[nodiscard]] bool Resizes() const { return size_before != size_after; }
  [[nodiscard]] bool ChangesNothing() const { return !Resizes() && old_bytes == new_bytes; }
  friend bool operator==(const ByteEdit&, const ByteEdit&) = default;
};

// The edit that puts `bytes` in place of the `count` bytes of `pane` from
// `address` on, left out where both already agree at either end: nothing
// left (ChangesNothing) when the pane holds them already. The range must lie
// inside the pane; std::out_of_range otherwise.
[[nodiscard]] ByteEdit ReplacementOf(const ByteBuffer& pane, std::int64_t address, std::int64_t count,
                                     std::span<const std::uint8_t> bytes);

// Makes `edit` on a pane of its size before: the new bytes copied in, the
// pane resized. The pane's position ends just past the new bytes.
void ApplyEdit(ByteBuffer& pane, const ByteEdit& edit);
// Takes `edit` back exactly on a pane of its size after: the old bytes and
// the old size. The position ends just past the old bytes.
void RevertEdit(ByteBuffer& pane, const ByteEdit& edit);

// Enter in a data grid: the byte of `cell_text` written into `pane` at
// `address` (the selected cell's on the page shown), and the edit that did
// it; nothing when the text is no byte. Nothing is redrawn: the cell keeps
// its typed text.
std::optional<ByteEdit> CommitCellText(ByteBuffer& pane, std::string_view cell_text, std::int64_t address);

}  // namespace pkb
