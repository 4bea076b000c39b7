// The tooltip of a data cell: what the bytes at its address read as, in both panes.
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace pkb
