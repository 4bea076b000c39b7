/*
 * Checks the conversions between raw bytes, bit patterns and text for whole and floating types of
 * each width and byte order. ValueText shows stored bytes, ValueBitsOf parses text into bits or a
 * fault, and WriteValueBits stores the bits again, so the whole-number test can follow each value
 * round the full circle. The tables give the expected text or fault for each type.
 */
#include "base/value_type.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pkb {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr ByteOrder kLe = ByteOrder::kLittle, kBe = ByteOrder::kBig;

ValueType Whole(int width, bool is_signed, ByteOrder order = kLe) { return {width, is_signed, order, false}; }
// The signed flag stays false for floats; IsValueType refuses a float that has it set.
ValueType Float(int width, ByteOrder order = kLe) { return {width, false, order, true}; }

struct ReadCase {
  ValueType type;
  std::string text;
};

// Every whole-number type read from the same eight bytes, and written back.
TEST(ValueType, ReadsAndWritesEveryWholeType) {
  // The top bit is set for each width in either order, so signed and unsigned readings always
  // differ. FE FF is 0xFFFE in little order, 65534 or -2; in big order it is 0xFEFF, 65279 or
  // 65279 - 65536 = -257.
  const Bytes bytes{0xFE, 0xFF, 0xFF, 0x80, 0x01, 0x02, 0x03, 0x84};
  const ReadCase cases[] = {
      {Whole(1, false), "254"},
      {Whole(1, true), "-2"},
      {Whole(2, false), "65534"},
      {Whole(2, true), "-2"},
      {Whole(2, false, kBe), "65279"},
      {Whole(2, true, kBe), "-257"},
      {Whole(4, false), "2164260862"},
      {Whole(4, true), "-2130706434"},
      {Whole(4, false, kBe), "4278189952"},
      {Whole(4, true, kBe), "-16777344"},
      {Whole(8, false), "9512449043419103230"},
      {Whole(8, true), "-8934295030290448386"},
      {Whole(8, false, kBe), "18374685929932718980"},
      {Whole(8, true, kBe), "-72058143776832636"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(ValueTypeName(c.type));
    EXPECT_EQ(ValueText(bytes.data(), c.type), c.text);
    const ValueBits bits = ValueBitsOf(c.text, c.type);
    ASSERT_TRUE(bits.bits) << bits.fault;
    EXPECT_EQ(*bits.bits, ReadValueBits(bytes.data(), c.type));
    // The filler shows a write that goes past the type's width: the bytes after it must still be
    // 0xAA.
    Bytes written(8, 0xAA);
    WriteValueBits(written.data(), c.type, *bits.bits);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + c.type.width),
              Bytes(bytes.begin(), bytes.begin() + c.type.width));
    EXPECT_EQ(Bytes(written.begin() + c.type.width, written.end()), Bytes(8 - c.type.width, 0xAA));
  }
  EXPECT_EQ(ReadValue(bytes.data(), Whole(4, true, kBe)), -16777344);
  EXPECT_EQ(ReadValue(bytes.data(), Whole(2, false)), 65534);
}

TEST(ValueType, ReadsFloatsInEitherOrderInTheFewestDigits) {
  // 1.5 is 0x3FC00000 as a 32-bit float and 0x3FF8000000000000 as a 64-bit one.
  const Bytes f32_le{0x00, 0x00, 0xC0, 0x3F}, f32_be{0x3F, 0xC0, 0x00, 0x00};
  const Bytes f64_le{0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, f64_be{0x3F, 0xF8, 0, 0, 0, 0, 0, 0};
  const Bytes tenth{0xCD, 0xCC, 0xCC, 0x3D}, infinity{0, 0, 0x80, 0x7F}, nan{0, 0, 0xC0, 0x7F};
  EXPECT_EQ(ValueText(f32_le.data(), Float(4)), "1.5");
  EXPECT_EQ(ValueText(f32_be.data(), Float(4, kBe)), "1.5");
  EXPECT_EQ(ValueText(f64_le.data(), Float(8)), "1.5");
  EXPECT_EQ(ValueText(f64_be.data(), Float(8, kBe)), "1.5");
  EXPECT_EQ(ValueText(tenth.data(), Float(4)), "0.1");
  EXPECT_EQ(ValueText(infinity.data(), Float(4)), "inf");
  EXPECT_EQ(ValueText(nan.data(), Float(4)), "nan");
  // 0.1 has no exact binary form; this is the nearest 32-bit float, the same bits as `tenth`
  // above, so the short text reads back unchanged.
  EXPECT_EQ(ValueBitsOf("0.1", Float(4)).bits, 0x3DCCCCCDu);
  EXPECT_EQ(ValueBitsOf("-2", Float(8)).bits, 0xC000000000000000u);
  // -0 as it is shown reads back as -0, not 0.
  const Bytes minus_zero{0, 0, 0, 0x80};
  EXPECT_EQ(ValueText(minus_zero.data(), Float(4)), "-0");
  EXPECT_EQ(ValueBitsOf("-0", Float(4)).bits, 0x80000000u);
}

struct FaultCase {
  std::string text;
  ValueType type;
  std::string fault;  // empty: it fits
};

TEST(ValueType, RefusesWhatDoesNotFitWithTheReason) {
  // Most cases sit on either side of a limit, as 255 and 256 do for u8. Hexadecimal text is a
  // magnitude with an optional sign, not a bit pattern: -0x80000000 fits s32 while 2147483648 does
  // not. 1e3 is refused for a whole type although its value is whole. The largest f32 is about
  // 3.4e38, so 1e39 is too big, and 1e-50 is refused rather than rounded to 0.
  const FaultCase cases[] = {
      {"255", Whole(1, false), ""},
      {"256", Whole(1, false), "does not fit in u8"},
      {"-1", Whole(1, false), "does not fit in u8"},
      {"-128", Whole(1, true), ""},
      {"-129", Whole(1, true), "does not fit in s8"},
      {"128", Whole(1, true), "does not fit in s8"},
      {"0xFFFF", Whole(2, false, kBe), ""},
      {"0x10000", Whole(2, false, kBe), "does not fit in u16be"},
      {"-0x80000000", Whole(4, true), ""},
      {"2147483648", Whole(4, true), "does not fit in s32"},
      {"18446744073709551615", Whole(8, false), ""},
      {"18446744073709551616", Whole(8, false), "does not fit in u64"},
      {"0x10000000000000000", Whole(8, false), "does not fit in u64"},
      {"-0x8000000000000000", Whole(8, true), ""},
      {"9223372036854775808", Whole(8, true), "does not fit in s64"},
      {"1.5", Whole(2, false), "is not a whole number"},
      {"1e3", Whole(2, false), "is not a whole number"},
      {"abc", Whole(2, false), "is not a number"},
      {"", Whole(2, false), "is not a number"},
      {"1e39", Float(4), "does not fit in f32"},
      {"1e39", Float(8), ""},
      {"1e-50", Float(4), "does not fit in f32"},
      {"0x1F", Float(4), ""},
      {"one", Float(8, kBe), "is not a number"},
  };
  for (const FaultCase& c : cases) {
    const ValueBits bits = ValueBitsOf(c.text, c.type);
    EXPECT_EQ(bits.fault, c.fault) << c.text << " as " << ValueTypeName(c.type);
    // Bits are present exactly when the fault is empty, so a caller may test either one.
    EXPECT_EQ(bits.bits.has_value(), c.fault.empty()) << c.text << " as " << ValueTypeName(c.type);
  }
}

TEST(ValueType, KnowsItsWidthsAndNames) {
  EXPECT_TRUE(IsValueType(Whole(8, true)));
  EXPECT_FALSE(IsValueType(Whole(3, false)));
  EXPECT_FALSE(IsValueType(Float(2)));
  EXPECT_FALSE(IsValueType({4, true, kLe, true}));
  // Names give the kind and the width in bits; little order adds nothing, big order adds "be".
  EXPECT_EQ(ValueTypeName(Whole(2, true)), "s16");
  EXPECT_EQ(ValueTypeName(Float(8, kBe)), "f64be");
}

}  // namespace
}  // namespace pkb
