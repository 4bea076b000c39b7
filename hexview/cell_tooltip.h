// The tooltips of a data cell (what the bytes at its address read as, in both
// panes) and of a pane's name box (which file, and what it holds).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/byte_buffer.h"

namespace pkb {

// Three lines: the address in hex and decimal, then for each pane the byte
// as hex, decimal, signed and character, and the 16- and 32-bit
// little-endian values starting there (those that fit inside the pane):
//   Offset 0001F3 (499)
//   Left: 41 = 65, signed 65, 'A'; 16-bit 4241 = 16961; 32-bit 44434241 = 1145258561
//   Right: past the end
// A byte outside printable ASCII has no character.
[[nodiscard]] std::string CellTooltipText(std::int64_t address, const ByteBuffer& left, const ByteBuffer& right);

// The name box's note on a pane with unsaved edits.
inline constexpr char kEditedTooltip[] = "edited, not saved";
// A tooltip line holds about this many characters; a longer path is broken
// after a folder separator, so the tip stays small.
constexpr std::size_t kTooltipLineChars = 48;

// The name box's tooltip of a pane holding `path`: the full path (over
// several lines where it is long), then `about` (the checksum verdict or the
// size), then kEditedTooltip when `edited`. Empty for a pane without a file.
[[nodiscard]] std::string NameBoxTooltipText(std::string_view path, std::string_view about, bool edited);

}  // namespace pkb
