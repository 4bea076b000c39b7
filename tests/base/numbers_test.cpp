/*
 * Fixes which texts the number readers accept and what they return, mostly by running tables of
 * cases through two functions at a time. Whole numbers are tried at the edges of signed and
 * unsigned 64 bits, real numbers at the edges of double and float. The loops use EXPECT and print
 * the text, so one failing row does not hide the rest.
 */
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace pkb {
namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// An empty optional means the reader must refuse the text. In this table the two readers part only
// on texts with a minus sign, "-0" included.
struct NumberCase {
  std::string_view text;
  std::optional<std::int64_t> number;  // ReadNumber
  std::optional<std::int64_t> offset;  // ReadOffset
};

TEST(Numbers, ReadsDecimalHexAndSign) {
  const NumberCase cases[] = {
      {"0", 0, 0},
      {"1000", 1000, 1000},
      {"0x1F", 31, 31},
      {"0XaB", 171, 171},
      {"007", 7, 7},
      {"-1", -1, std::nullopt},
      {"-0x10", -16, std::nullopt},
      {"-0", 0, std::nullopt},
      {"9223372036854775807", kMax, kMax},
      {"9223372036854775808", std::nullopt, std::nullopt},
      {"-9223372036854775808", kMin, std::nullopt},
      {"-9223372036854775809", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"0x", std::nullopt, std::nullopt},
      {"0x-1", std::nullopt, std::nullopt},
      {"--1", std::nullopt, std::nullopt},
      {"+1", std::nullopt, std::nullopt},
      {" 1", std::nullopt, std::nullopt},
      {"1 ", std::nullopt, std::nullopt},
      {"12a", std::nullopt, std::nullopt},
      {"1F", std::nullopt, std::nullopt},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(ReadNumber(c.text), c.number) << c.text;
    EXPECT_EQ(ReadOffset(c.text), c.offset) << c.text;
  }
}

TEST(Numbers, TypedNumberReachesTheWholeU64) {
  EXPECT_EQ(ReadTypedNumber("18446744073709551615"), (TypedNumber{false, 0xFFFFFFFFFFFFFFFFull}));
  EXPECT_EQ(ReadTypedNumber("-0x8000000000000000"), (TypedNumber{true, 0x8000000000000000ull}));
  // The pair is a minus flag and a magnitude; zero drops the flag, so "-0" equals "0".
  EXPECT_EQ(ReadTypedNumber("-0"), (TypedNumber{false, 0}));
  EXPECT_EQ(ReadTypedNumber("18446744073709551616"), std::nullopt);
  EXPECT_EQ(ReadTypedNumber("0x10000000000000000"), std::nullopt);
}

// An empty value with number_text true marks a well-formed number that is too large, such as
// 1e400.
struct RealCase {
  std::string_view text;
  std::optional<double> value;
  bool number_text;  // IsNumberText
};

// The forms a real number takes, whole numbers as ReadTypedNumber reads them,
// and the texts too large to be read yet still numbers in form.
TEST(Numbers, ReadsRealNumbers) {
  // The twenty nines exceed 2^64 - 1 and so cannot be a typed whole number, yet they read as the
  // nearest double, 1e20.
  const RealCase cases[] = {
      {"1.5", 1.5, true},
      {"-0.25", -0.25, true},
      {"-.25", -0.25, true},
      {"7.", 7.0, true},
      {"3e-2", 0.03, true},
      {"2E+3", 2000.0, true},
      {"0x10", 16.0, true},
      {"-0x10", -16.0, true},
      {"1000", 1000.0, true},
      {"1e400", std::nullopt, true},
      {"99999999999999999999", 1e20, true},
      {"", std::nullopt, false},
      {".", std::nullopt, false},
      {"-", std::nullopt, false},
      {"1e", std::nullopt, false},
      {"+1.5", std::nullopt, false},
      {" 1.5", std::nullopt, false},
      {"1,5", std::nullopt, false},
      {"inf", std::nullopt, false},
      {"nan", std::nullopt, false},
      {"0x1.8p1", std::nullopt, false},
  };
  for (const RealCase& c : cases) {
    // The comparison is exact, with no tolerance: "3e-2" must give the very double that the
    // literal 0.03 does.
    EXPECT_EQ(ReadRealNumber(c.text), c.value) << c.text;
    EXPECT_EQ(IsNumberText(c.text), c.number_text) << c.text;
  }
  // The float nearest the text, not the double's nearest rounded again.
  EXPECT_EQ(ReadRealNumberAsFloat("0.1"), 0.1f);
  // 1e39 fits a double but is past the largest float, about 3.4028235e38.
  EXPECT_EQ(ReadRealNumberAsFloat("1e39"), std::nullopt);
  // This text is about 7e30 below the largest float, less than half the step of 2e31 between
  // floats there, so it rounds up to it.
  EXPECT_EQ(ReadRealNumberAsFloat("3.4028234e38"), std::numeric_limits<float>::max());
}

}  // namespace
}  // namespace pkb
