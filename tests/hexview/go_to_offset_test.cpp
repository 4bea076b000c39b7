/*
 * Checks how typed text becomes an offset, and how an offset and the two pane sizes become a page
 * start and a target byte. Text counts as hexadecimal unless a leading # makes it decimal, and
 * malformed text gives no value instead of zero.
 */
#include "hexview/go_to_offset.h"

#include <gtest/gtest.h>

namespace pkb {
namespace {

TEST(GoToOffset, ReadsHexHashDecimalAndZeroX) {
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"1F3", 0x1F3},
      {"1f3", 0x1F3},
      {"0x1F3", 0x1F3},
      {"0X1f3", 0x1F3},
      {"#499", 499},
      {"  #499\t", 499},
      {"0", 0},
      {"3FFFFFFFFFFFFFFF", 0x3FFFFFFFFFFFFFFF},
      {"4000000000000000", std::nullopt},  // too large
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"#", std::nullopt},
      {"0x", std::nullopt},
      {"#1F", std::nullopt},
      {"1 F", std::nullopt},
      {"-10", std::nullopt},
      {"+10", std::nullopt},
      {"G1", std::nullopt},
      {"#-5", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseGoToOffset(text), expected) << '"' << text << '"';
}

TEST(GoToOffset, TheOffsetsRowBecomesRowZeroAndPastTheEndIsTheLastPage) {
  // 1000 and 300 bytes: the larger pane's last page starts at 752.
  EXPECT_EQ(GoToOffset(0x1F3, 1000, 300), (GoToTarget{0x1F0, 0x1F3, 499}));
  EXPECT_EQ(GoToOffset(500, 300, 1000), (GoToTarget{496, 500, 500}));
  // 999 is still a byte of the larger pane, so its own row comes first, 999 & ~15 = 992, although
  // that is past 752.
  EXPECT_EQ(GoToOffset(999, 1000, 300), (GoToTarget{992, 999, 999}));
  EXPECT_EQ(GoToOffset(1000, 1000, 300), (GoToTarget{752, 999, 999}));
  EXPECT_EQ(GoToOffset(1 << 30, 1000, 300), (GoToTarget{752, 999, 999}));
  EXPECT_EQ(GoToOffset(5, 0, 0), (GoToTarget{0, 0, 0}));
}

}  // namespace
}  // namespace pkb
