/*
 * Checks the conversion between stored bytes, 64-bit patterns and typed text for integers, floats
 * and bit fields. Integers are compared with a separate, plain calculation in 128 bits and then
 * sent back through parsing and storing, which must give the same bytes. Tables of typed values
 * pin down the ranges, the accepted spellings and the exact fault messages. Bit fields are checked
 * for leaving their neighbours alone.
 */
#include "labels/typed_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace pkb {
namespace {

// The one-byte types have no be form, since a single byte has no order.
const char* const kIntegerNames[] = {"u8",  "u16",   "u32",   "u64",   "s8",    "s16",   "s32",
                                     "s64", "u16be", "u32be", "u64be", "s16be", "s32be", "s64be"};

// Wide enough for every value of every type, and their sums.
__extension__ using Wide = __int128;

// The value of `width` bytes as a sum of byte times place, in either order.
Wide PlainValue(const std::uint8_t* bytes, int width, bool big_endian, bool is_signed) {
  Wide value = 0;
  Wide place = 1;
  for (int i = 0; i < width; ++i) {
    value += bytes[big_endian ? width - 1 - i : i] * place;
    // After the loop place is 256 to the power of width, which for eight bytes is 2^64 and would
    // not fit in 64 bits.
    place *= 256;
  }
  // Two's complement: for s8 the byte 0x80 sums to 128, which is at least 256 / 2, so the value is
  // 128 - 256 = -128.
  if (is_signed && value >= place / 2) value -= place;
  return value;
}

std::string Text(Wide value) {
  // Negating can't overflow here, since the values need at most 64 bits and Wide has 128.
  if (value < 0) return "-" + Text(-value);
  std::string digits;
  // The digits come out lowest first and are put in front. The body runs once before the test, so
  // zero gives "0" and not an empty string.
  do digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
  while ((value /= 10) != 0);
  return digits;
}

TEST(TypedValue, IntegersOfEachWidthOrderAndSignAgreeWithAPlainSum) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(36);
  for (const char* name : kIntegerNames) {
    const std::optional<ScalarFormat> format = ScalarFormatNamed(name);
    ASSERT_TRUE(format) << name;
    EXPECT_EQ(ScalarFormatName(*format), name);
    const bool big = format->order == ByteOrder::kBig;
    const bool is_signed = format->kind == ScalarKind::kSigned;
    for (int trial = 0; trial < 200; ++trial) {
      std::uint8_t bytes[8];
      for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
      // The first two trials force the patterns that random bytes would hardly hit: zero, and all
      // ones, which is the largest unsigned value or -1.
      if (trial < 2) std::memset(bytes, trial == 0 ? 0x00 : 0xFF, sizeof bytes);
      const std::uint64_t pattern = LoadScalar(bytes, *format);
      std::string text;
      AppendScalarText(text, pattern, *format);
      const std::string plain = Text(PlainValue(bytes, format->width, big, is_signed));
      ASSERT_EQ(text, plain) << name;
      // What is shown reads back to the same bytes.
      const ParsedScalar parsed = ParseScalar(text, *format);
      ASSERT_TRUE(parsed.pattern) << parsed.fault;
      std::uint8_t stored[8] = {};
      StoreScalar(*parsed.pattern, stored, *format);
      // Only the type's own width is compared; the random bytes beyond it play no part in the
      // value.
      ASSERT_EQ(std::memcmp(stored, bytes, static_cast<std::size_t>(format->width)), 0) << name << " " << text;
    }
  }
}

TEST(TypedValue, KnowsOnlyItsTypeNames) {
  // The names are matched whole and by case, so a trailing space is enough to fail. "text" is a
  // type for labels but no scalar.
  for (const char* name : {"u8be", "s8be", "f16", "f8", "u24", "U8", "u", "be", "", "text", "u16le", "f32 "})
    EXPECT_FALSE(ScalarFormatNamed(name)) << name;
  EXPECT_EQ(ScalarFormatNamed("f64be"), (ScalarFormat{8, ScalarKind::kFloat, ByteOrder::kBig}));
}

struct ParseCase {
  const char* type;
  const char* typed;
  // The pattern holds the type's own bits with zeros above them: -128 as s8 is 0x80, not
  // sign-extended to 64 bits. Byte order has no part in it, so -2 as s16be is 0xFFFE.
  std::optional<std::uint64_t> pattern;
  const char* fault;
};

TEST(TypedValue, ReadsTypedValuesInTheirTypesRange) {
  // The message tells two failures apart: text that can't be read is quoted, while a number that
  // doesn't fit is given bare with the range. 1e39 can be read but is too large for four bytes,
  // whereas 1e999 is beyond even f64 and counts as no number. Hex is accepted for integers and
  // refused for floats.
  const ParseCase cases[] = {
      {"u8", "255", 0xFF, ""},
      {"u8", "0xff", 0xFF, ""},
      {"u8", "256", std::nullopt, "256 is out of range for u8 (0 to 255)"},
      {"u8", "-1", std::nullopt, "-1 is out of range for u8 (0 to 255)"},
      {"s8", "-128", 0x80, ""},
      {"s8", "-0x80", 0x80, ""},
      {"s8", "128", std::nullopt, "128 is out of range for s8 (-128 to 127)"},
      {"s8", "-129", std::nullopt, "-129 is out of range for s8 (-128 to 127)"},
      {"s16be", "-2", 0xFFFE, ""},
      {"u32", "4294967296", std::nullopt, "4294967296 is out of range for u32 (0 to 4294967295)"},
      {"u64", "18446744073709551615", ~std::uint64_t{0}, ""},
      {"s64", "-9223372036854775808", std::uint64_t{1} << 63, ""},
      {"s64", "9223372036854775808", std::nullopt,
       "9223372036854775808 is out of range for s64 (-9223372036854775808 to 9223372036854775807)"},
      {"u16", "12x", std::nullopt, "'12x' is not a number"},
      {"u16", "", std::nullopt, "'' is not a number"},
      {"u16", "1.0", std::nullopt, "'1.0' is not a number"},
      {"f32", "1.5", 0x3FC00000, ""},
      {"f32", "-0", 0x80000000, ""},
      {"f32", "1e39", std::nullopt, "1e39 is out of range for f32 (a float of 4 bytes)"},
      {"f64", "0.1", 0x3FB999999999999A, ""},
      {"f64", "inf", 0x7FF0000000000000, ""},
      {"f64", "0x10", std::nullopt, "'0x10' is not a number"},
      {"f64", " 1", std::nullopt, "' 1' is not a number"},
      {"f64", "1e999", std::nullopt, "'1e999' is not a number"},
  };
  for (const ParseCase& c : cases) {
    const ParsedScalar parsed = ParseScalar(c.typed, *ScalarFormatNamed(c.type));
    EXPECT_EQ(parsed.pattern, c.pattern) << c.type << " " << c.typed;
    EXPECT_EQ(parsed.fault, c.fault) << c.type << " " << c.typed;
  }
}

TEST(TypedValue, ShowsFloatsInTheFewestDigitsThatReadBack) {
  // Each text is already in its shortest form, so it must come back unchanged. The f32 0.1 would
  // show a tail of extra digits if it were printed as a double.
  const std::pair<const char*, const char*> cases[] = {
      {"f32", "0.1"}, {"f32", "-0"}, {"f32", "3.4028235e+38"}, {"f64", "0.1"}, {"f64", "1e+300"}, {"f64", "-inf"},
  };
  for (const auto& [type, typed] : cases) {
    const ScalarFormat format = *ScalarFormatNamed(type);
    std::string shown;
    AppendScalarText(shown, *ParseScalar(typed, format).pattern, format);
    EXPECT_EQ(shown, typed);
  }
  std::string nan;
  // Exponent all ones with a fraction that is not zero is a NaN; it is given as a pattern, without
  // going through the parser.
  AppendScalarText(nan, 0x7FC00000, *ScalarFormatNamed("f32"));
  EXPECT_EQ(nan, "nan");
}

TEST(TypedValue, BitsAreTakenAndReplacedAlone) {
  // Both ends are included, so this is three bits wide and holds 0 to 7.
  const BitRange bits{3, 5};
  EXPECT_EQ(BitsOf(0b1110'1000, bits), 0b101u);
  EXPECT_EQ(WithBits(0b1111'1111, bits, 0b010), 0b1101'0111u);
  // The full width is the edge case: a mask made by shifting 1 up by 64 would be undefined in C++.
  EXPECT_EQ(WithBits(0, BitRange{0, 63}, ~std::uint64_t{0}), ~std::uint64_t{0});
  EXPECT_EQ(ParseBitField("7", 3).pattern, 7u);
  EXPECT_EQ(ParseBitField("8", 3).fault, "8 is out of range for 3 bits (0 to 7)");
  EXPECT_EQ(ParseBitField("-1", 3).fault, "-1 is out of range for 3 bits (0 to 7)");
}

}  // namespace
}  // namespace pkb
