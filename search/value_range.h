// What the value search looks for: one value, or an inclusive range of
// values, of one type, as a person types it ("1000", "-5..5", "0.5..2.5").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/value_type.h"

namespace pkb {

struct ValueRange {
  ValueType type;
  std::uint64_t low = 0;   // the bits of the lowest value
  std::uint64_t high = 0;  // the bits of the highest; one value has low == high

  friend bool operator==(const ValueRange&, const ValueRange&) = default;
};

// A range, or why there is none: "'x' is not a number", "'1000' does not fit in u8",
// "the range's first value is above its last".
struct ValueRangeResult {
  std::optional<ValueRange> range;
  std::string fault;
};

// "V" or "A..B" in `type` (IsValueType): decimal or 0x hex whole numbers, a
// minus sign; real numbers too for a float type.
[[nodiscard]] ValueRangeResult ReadValueRange(std::string_view text, ValueType type);

// Whether the value whose bits are `bits` lies in the range. A float NaN lies
// in none; -0 and 0 are one value.
[[nodiscard]] bool InValueRange(std::uint64_t bits, const ValueRange& range);

}  // namespace pkb
