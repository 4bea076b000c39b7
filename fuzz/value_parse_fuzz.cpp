// Reading a value or a range never crashes, and what it reads is a value of
// the type: its bits fit the width, are written and read back the same in
// either byte order, and its text reads back to the same bits. The first byte
// picks the type (see value_type_byte.h); the rest is the text.
#include <cstdint>
#include <string_view>

#include "fuzz/require.h"
#include "fuzz/value_type_byte.h"
#include "search/value_range.h"

namespace {

using pkb::fuzz::Require;

void CheckBound(std::uint64_t bits, pkb::ValueType type) {
  if (type.width < 8) Require(bits >> (8 * type.width) == 0, "a bound has bits past its width");
  std::uint8_t bytes[8] = {};
  pkb::WriteValueBits(bytes, type, bits);
  Require(pkb::ReadValueBits(bytes, type) == bits, "a bound does not read back as it was written");
  const pkb::ValueBits again = pkb::ValueBitsOf(pkb::ValueText(bytes, type), type);
  Require(again.bits == bits, "a bound's text does not read back to its bits");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const pkb::ValueType type = pkb::fuzz::ValueTypeOfByte(data[0]);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const pkb::ValueRangeResult read = pkb::ReadValueRange(text, type);
  Require(read.range.has_value() == read.fault.empty(), "a range and a fault, or neither");
  if (pkb::ReadRealNumber(text) || pkb::ReadTypedNumber(text))
    Require(pkb::IsNumberText(text), "a number read from a text not in a number's form");
  if (!read.range) return 0;
  Require(read.range->type == type, "the range has another type");
  CheckBound(read.range->low, type);
  CheckBound(read.range->high, type);
  Require(pkb::InValueRange(read.range->low, *read.range) && pkb::InValueRange(read.range->high, *read.range),
          "a range does not hold its own ends");
  return 0;
}
