#include "search/pattern.h"

#include <gtest/gtest.h>

namespace pkb {
namespace {

TEST(Pattern, HexInputTakesPairsBetweenSpacesAndTabs) {
  struct Case {
    const char* typed;
    const char* expected;
  } const cases[] = {
      {"41 42 43", "414243"},
      {"414243", "414243"},
      {"4142 43", "414243"},
      {"41\t42\t43", "414243"},
      {" \t 41 42\t  ", "4142"},
      {"a0 ff", "A0FF"},
      {"A0FF", "A0FF"},
      {"", ""},
      {" \t  ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HexToPatternText(c.typed), c.expected) << '"' << c.typed << '"';
}

TEST(Pattern, HexInputWithAnythingElseIsInvalid) {
  for (const char* typed : {"4 1", "414", "41,42", "0x41", "4G", "-1", "41\n42", "41\r", "4", " 4 "})
    EXPECT_EQ(HexToPatternText(typed), std::nullopt) << '"' << typed << '"';
}

TEST(Pattern, TextInputTakesEveryByteAsTyped) {
  EXPECT_EQ(TextToPatternText("AB"), "4142");
  EXPECT_EQ(TextToPatternText("a b"), "612062");
  EXPECT_EQ(TextToPatternText("0A"), "3041");
  EXPECT_EQ(TextToPatternText("4142"), "34313432");
  EXPECT_EQ(TextToPatternText("\t\xFF"), "09FF");
  EXPECT_EQ(TextToPatternText(""), "");
}

TEST(Pattern, PatternTextBecomesOneBytePerPair) {
  EXPECT_EQ(PatternTextToBytes("410AFF"), (std::vector<std::uint8_t>{0x41, 0x0A, 0xFF}));
  EXPECT_EQ(PatternTextToBytes("41A"), (std::vector<std::uint8_t>{0x41}));
  EXPECT_TRUE(PatternTextToBytes("4").empty());
  EXPECT_TRUE(PatternTextToBytes("").empty());
}

}  // namespace
}  // namespace pkb
