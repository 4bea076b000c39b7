// Values of the fixed-size types a labels file names: unsigned and signed
// integers of 1, 2, 4 or 8 bytes in either byte order, and 4- and 8-byte
// floats; read from bytes, written to bytes, shown as text and read from what
// people type. A value travels as its bit pattern in a std::uint64_t.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/value_type.h"

namespace pkb {

enum class ScalarKind { kUnsigned, kSigned, kFloat };

struct ScalarFormat {
  int width = 1;  // bytes: 1, 2, 4 or 8 (4 or 8 for a float)
  ScalarKind kind = ScalarKind::kUnsigned;
  ByteOrder order = ByteOrder::kLittle;
  friend bool operator==(const ScalarFormat&, const ScalarFormat&) = default;
};

// "u8" ... "u64", "s8" ... "s64", "f32", "f64", each with "be" appended for
// the big-endian form ("u16be"); nothing for any other name. u8 and s8 have
// no "be" form.
[[nodiscard]] std::optional<ScalarFormat> ScalarFormatNamed(std::string_view name);
[[nodiscard]] std::string ScalarFormatName(const ScalarFormat& format);

// The `format.width` bytes at `bytes` as one pattern, and back, as the
// program's one value type reads and writes them.
[[nodiscard]] std::uint64_t LoadScalar(const std::uint8_t* bytes, const ScalarFormat& format);
void StoreScalar(std::uint64_t pattern, std::uint8_t* bytes, const ScalarFormat& format);

// A signed pattern's value (sign-extended from its width).
[[nodiscard]] std::int64_t SignedValue(std::uint64_t pattern, int width);

// Bits `first` to `last` (both included, 0 the least significant) of an integer.
struct BitRange {
  int first = 0;
  int last = 0;
  [[nodiscard]] int count() const { return last - first + 1; }
  friend bool operator==(const BitRange&, const BitRange&) = default;
};
[[nodiscard]] std::uint64_t BitsOf(std::uint64_t pattern, const BitRange& bits);
// `pattern` with its bits in `bits` replaced by `value` (which fits them).
[[nodiscard]] std::uint64_t WithBits(std::uint64_t pattern, const BitRange& bits, std::uint64_t value);

// The value as text: decimal for an integer, the shortest text that reads
// back to the same float ("0.1", "-0", "1e+30", "inf", "nan").
void AppendScalarText(std::string& out, std::uint64_t pattern, const ScalarFormat& format);

// False for a float that is infinite or NaN: no number JSON can hold.
[[nodiscard]] bool IsNumber(std::uint64_t pattern, const ScalarFormat& format);

// What a typed value reads as: its pattern, or why it is refused.
struct ParsedScalar {
  std::optional<std::uint64_t> pattern;
  std::string fault;  // "300 is out of range for u8 (0 to 255)", "'x' is not a number"
};

// An integer as decimal or 0x hex with an optional minus sign, in the range
// of its type; a float as decimal (with an exponent, "inf", "nan"), rounded
// to the nearest value of its width, refused when it is past the largest.
[[nodiscard]] ParsedScalar ParseScalar(std::string_view text, const ScalarFormat& format);
// An unsigned field of `bit_count` bits, 0 to 2^bit_count - 1.
[[nodiscard]] ParsedScalar ParseBitField(std::string_view text, int bit_count);

}  // namespace pkb
