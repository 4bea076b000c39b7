// Numbers as people type them, the same in the window, the page and the
// command line: decimal or 0x hex (either case), with an optional minus sign.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pkb {

// A typed whole number: its sign and its magnitude, up to 2^64 - 1, so that
// both the largest u64 and the smallest s64 can be written.
struct TypedNumber {
  bool negative = false;
  std::uint64_t magnitude = 0;
  friend bool operator==(const TypedNumber&, const TypedNumber&) = default;
};

// "12", "0x1F", "-0x10" ("-0" is 0): nothing for an empty text, blanks, a
// plus sign, a lone "0x", or a magnitude past 2^64 - 1.
[[nodiscard]] std::optional<TypedNumber> ReadTypedNumber(std::string_view text);

// The same, as a signed 64-bit value: nothing when it does not fit.
[[nodiscard]] std::optional<std::int64_t> ReadNumber(std::string_view text);

// An offset or a count: decimal or 0x hex, no sign, below 2^63.
[[nodiscard]] std::optional<std::int64_t> ReadOffset(std::string_view text);

}  // namespace pkb
