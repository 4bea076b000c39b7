/*
 * Parses a typed value or range into the bits of its two ends, and tests other bits against them.
 * Both jobs compare through NotAbove, so the order that parsing demands of the ends is the one
 * membership uses.
 */
#include "search/value_range.h"

#include <cassert>

namespace pkb {

namespace {

constexpr std::string_view kRangeMark = "..";

std::uint64_t SignBias(ValueType type) { return type.is_signed ? SignBit(type.width) : 0; }

// Whole numbers in the order of their values, as unsigned numbers.
std::uint64_t OrderKey(std::uint64_t bits, ValueType type) { return bits ^ SignBias(type); }

// Whether a <= b as values of the type (neither a float NaN).
bool NotAbove(std::uint64_t a, std::uint64_t b, ValueType type) {
  if (type.is_float) return FloatOfBits(a, type.width) <= FloatOfBits(b, type.width);
  // As signed bytes, -1 (0xFF) becomes 0x7F and 1 becomes 0x81, so they compare in the right
  // order.
  return OrderKey(a, type) <= OrderKey(b, type);
}

}  // namespace

ValueRangeResult ReadValueRange(std::string_view text, ValueType type) {
  assert(IsValueType(type));
  const std::size_t mark = text.find(kRangeMark);
  const std::string_view first = text.substr(0, mark);
  // Without a mark, the whole text is both ends. With several, the first splits: "1..2..3" leaves
  // "2..3" as the last value.
  const std::string_view last = mark == std::string_view::npos ? first : text.substr(mark + kRangeMark.size());
  const ValueBits low = ValueBitsOf(first, type);
  if (!low.bits) return {std::nullopt, "'" + std::string(first) + "' " + low.fault};
  const ValueBits high = ValueBitsOf(last, type);
  if (!high.bits) return {std::nullopt, "'" + std::string(last) + "' " + high.fault};
  if (!NotAbove(*low.bits, *high.bits, type)) return {std::nullopt, "the range's first value is above its last"};
  return {ValueRange{type, *low.bits, *high.bits}, {}};
}

bool InValueRange(std::uint64_t bits, const ValueRange& range) {
  return NotAbove(range.low, bits, range.type) && NotAbove(bits, range.high, range.type);
}

}  // namespace pkb
