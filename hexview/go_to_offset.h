// Go To Offset: the typed offset and the page it shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pkb {

// Hex digits ("1F3", "0x1F3", either case), or decimal after a '#' ("#499");
// blanks around the number are ignored. Nothing for anything else: an empty
// text, a sign, blanks inside the number, or a value of 2^62 or more.
[[nodiscard]] std::optional<std::int64_t> ParseGoToOffset(std::string_view text);

// Where a go-to lands: the page whose row 0 holds the address, the address
// itself (the cell that becomes current) and the thumb by the Find command's
// rule. An offset at or past the end of both panes goes to the last page, at
// the last byte of the larger pane; with both panes empty, to the page at 0.
struct GoToTarget {
  std::int64_t view_offset = 0;
  std::int64_t address = 0;
  int thumb = 0;
  friend bool operator==(const GoToTarget&, const GoToTarget&) = default;
};

[[nodiscard]] GoToTarget GoToOffset(std::int64_t offset, std::int64_t left_size, std::int64_t right_size);

}  // namespace pkb
