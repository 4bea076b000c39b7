/*
 * Compares the text of ShortestRealText with that of std::to_chars, for doubles and floats.
 * ToChars makes the expected text, and OfBits makes values from bit patterns, which is how NaNs
 * with a chosen sign and payload get in. The random draws come from a fixed seed, so a failure
 * repeats.
 */
#include "base/real_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace pkb {
namespace {

template <typename Real>
std::string ToChars(Real value) {
  // to_chars writes no closing zero; the end pointer it returns bounds the string.
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

template <typename Real, typename Bits>
Real OfBits(Bits bits) {
  static_assert(sizeof(Real) == sizeof(Bits));
  Real value;
  // Copying the bytes keeps the exact pattern and avoids reading an object through a pointer of
  // another type.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The words of the portable path are those of the standard library's to_chars,
// for the values at the edges of each form and for any bits at all.
TEST(RealText, WordsEveryValueAsToCharsDoes) {
  for (const double value :
       {0.0, -0.0, 0.1, 1.0, -2.5, 1e-5, 1e-7, 1e20, 1e21, 123456789012345680000.0, 1.5e300, 0.1250001192092895,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        OfBits<double>(std::uint64_t{0xFFF8000000000001})})
    EXPECT_EQ(ShortestRealText(value), ToChars(value)) << ToChars(value);
  for (const float value :
       {0.0F, 1e-5F, 3.0e10F, 16777216.0F, std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
        OfBits<float>(std::uint32_t{0xFFFFFFFE}), OfBits<float>(std::uint32_t{0x7FC00000})})
    EXPECT_EQ(ShortestRealText(value), ToChars(value)) << ToChars(value);
  std::mt19937_64 bits(20270103);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t drawn = bits();
    const double wide = OfBits<double>(drawn);
    // The float is the low 32 bits of the same draw, so the one number printed on failure
    // reproduces either value.
    const float narrow = OfBits<float>(static_cast<std::uint32_t>(drawn));
    ASSERT_EQ(ShortestRealText(wide), ToChars(wide)) << std::hex << drawn;
    ASSERT_EQ(ShortestRealText(narrow), ToChars(narrow)) << std::hex << drawn;
  }
}

}  // namespace
}  // namespace pkb
