/*
 * Checks that typed search input turns into the right bytes in hex and text mode, or into no value
 * when it is invalid, first with a shared case table and then with a few literal inputs.
 */
#include "search/pattern.h"

#include <gtest/gtest.h>

#include "base/hex_text.h"
#include "support/pattern_cases.h"

namespace pkb {
namespace {

TEST(Pattern, TypedInputBecomesItsBytesOrIsInvalid) {
  for (const testing::PatternCase& c : testing::kPatternCases) {
    const auto bytes = SearchPatternOf(c.typed, c.mode);
    // A null `hex` marks input that has to be refused.
    if (c.hex == nullptr) {
      EXPECT_EQ(bytes, std::nullopt) << '"' << c.typed << '"';
    } else {
      ASSERT_TRUE(bytes.has_value()) << '"' << c.typed << '"';
      EXPECT_EQ(HexBytes(*bytes), c.hex) << '"' << c.typed << '"';
    }
  }
}

TEST(Pattern, EachHexPairIsOneByteAndEachCharacterOfTextIsOne) {
  EXPECT_EQ(SearchPatternOf("41 0a\tFF", PatternMode::kHex), (std::vector<std::uint8_t>{0x41, 0x0A, 0xFF}));
  EXPECT_EQ(SearchPatternOf("A\xFF", PatternMode::kText), (std::vector<std::uint8_t>{0x41, 0xFF}));
  EXPECT_EQ(SearchPatternOf(" ", PatternMode::kText), (std::vector<std::uint8_t>{0x20}));
}

}  // namespace
}  // namespace pkb
