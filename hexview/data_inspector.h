// What the Data Inspector shows at a byte of both panes: the whole numbers
// of each width that start there, signed or not, little- and big-endian, the
// floats, the byte's bits and the text from it on.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_buffer.h"

namespace pkb {

struct InspectorRow {
  std::string name;                                 // "u16", "s32be", "f64", "bits", "text"
  std::array<std::optional<std::string>, 2> texts;  // the left and right pane's; none where it does not fit
  bool differ = false;                              // both panes have a reading and they differ
  bool writable = true;                             // a value typed over a reading is written (not the text)

  friend bool operator==(const InspectorRow&, const InspectorRow&) = default;
};

// The characters the text row shows at most.
inline constexpr std::int64_t kInspectorTextBytes = 16;

// The readings at `address` in each pane: a value that does not lie wholly
// inside a pane has none there; the text row takes what bytes there are, up
// to kInspectorTextBytes, printable ASCII as it is and any other byte as '.'.
[[nodiscard]] std::vector<InspectorRow> InspectorRows(const ByteBuffer& left, const ByteBuffer& right,
                                                      std::int64_t address);

// What typing `text` into row `row` (an index into InspectorRows) of a pane
// writes at `address`: the value's bytes in the row's type and byte order, or
// the byte of eight binary digits for the bits row; or why nothing is written:
// the text is no value of the type ("'300' does not fit in u8"), the value
// would run past the pane's end (`pane_size`), or the row is the text.
struct InspectorWrite {
  std::vector<std::uint8_t> bytes;
  std::string fault;  // empty when `bytes` are to be written
};
[[nodiscard]] InspectorWrite InspectorBytesOf(std::size_t row, std::string_view text, std::int64_t address,
                                              std::int64_t pane_size);

}  // namespace pkb
