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

// A real number: an optional minus sign, then digits with a fraction and an
// exponent where wanted ("1.5", "-.25", "3e-2", "7."), or a whole number as
// ReadTypedNumber reads it ("0x10" is 16). The nearest double or float;
// nothing for blanks, a plus sign, "inf", "nan", or a value too large or too
// small for the type to hold other than as infinity or zero.
[[nodiscard]] std::optional<double> ReadRealNumber(std::string_view text);
// Whether the text has the form of a number that ReadTypedNumber or
// ReadRealNumber reads, whatever its size: so a number too large to be read
// can be told from a text that is none.
[[nodiscard]] bool IsNumberText(std::string_view text);
[[nodiscard]] std::optional<float> ReadRealNumberAsFloat(std::string_view text);

}  // namespace pkb
