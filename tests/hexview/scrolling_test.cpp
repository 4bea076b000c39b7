/*
 * Checks the arithmetic between pane sizes, view offsets and scroll bar thumbs, which run from 0
 * to 1000. The larger pane sets the maximum offset; scroll codes and jumps then give a new offset,
 * whether to redraw, and the thumb that fits that offset. Whole parts are taken after a 32-bit
 * float ratio, so going from thumb to offset and back can lose a step.
 */
#include "hexview/scrolling.h"

#include <gtest/gtest.h>

namespace pkb {
namespace {

TEST(Scrolling, MaxViewOffsetComesFromTheLargerPane) {
  struct Case {
    std::int64_t left, right, expected;
  } const cases[] = {
      {0, 0, 0},    {1000, 500, 752}, {500, 1000, 752}, {1024, 2050, 1808}, {200, 0, 16},     {0, 256, 0},
      {255, 0, 16}, {257, 0, 16},     {272, 0, 16},     {4352, 4352, 4096}, {4353, 10, 4112},
  };
  // 1000 bytes take 63 rows, the last one partly filled; less the 16 rows of a page that is 47 *
  // 16 = 752. Panes of 200 and 255 bytes still give 16, while exactly 256 gives 0.
  for (const Case& c : cases) EXPECT_EQ(MaxViewOffset(c.left, c.right), c.expected) << c.left << " " << c.right;
}

TEST(Scrolling, ThumbOfOffsetGoesThroughA32BitFloatRatio) {
  struct Case {
    std::int64_t offset, max, expected;
  } const cases[] = {
      {1363, 4096, 332}, {256, 752, 340}, {512, 752, 680},
      {752, 752, 1000},  {8, 752, 10},    {14, 80, 174},      // 0.175 as a float is just below it
      {0, 0, 0},         {5, 0, 1000},    {2000, 752, 1000},  // past the maximum: clamped
  };
  // 1363 / 4096 * 1000 is 332.76 and is cut to 332, not rounded. With a maximum of 0, offset 0
  // gives 0 and any larger offset shown gives 1000.
  for (const Case& c : cases) EXPECT_EQ(ThumbOfOffset(c.offset, c.max), c.expected) << c.offset << " " << c.max;
}

TEST(Scrolling, TheThumbAfterAMatchDividesItByTheLargerPane) {
  EXPECT_EQ(SearchThumb(298, 1000, 500), 298);
  EXPECT_EQ(SearchThumb(1, 500, 3), 2);
  EXPECT_EQ(SearchThumb(2, 0, 3), 666);
  // 999.99999 becomes 1000 as a 32-bit float before its whole part is taken.
  EXPECT_EQ(SearchThumb(99'999'999, 100'000'000, 0), 1000);
}

TEST(Scrolling, OffsetOfThumbTruncatesAfterA32BitFloatRatio) {
  struct Case {
    int thumb;
    std::int64_t max, expected;
  } const cases[] = {
      {333, 4096, 1363}, {5, 400, 1}, {175, 80, 13}, {1000, 752, 752}, {0, 752, 0}, {500, 0, 0},
  };
  // 0.005 as a 32-bit float is just below its decimal value, so times 400 it stays under 2 and
  // gives 1. Thumb 175 of 80 gives 13 instead of 14 for the same reason.
  for (const Case& c : cases) EXPECT_EQ(OffsetOfThumb(c.thumb, c.max), c.expected) << c.thumb << " " << c.max;
}

constexpr auto kKeep = PageRedraw::kKeep;
constexpr auto kRefresh = PageRedraw::kRefresh;

struct ScrollCase {
  const char* name;
  // Kept as a plain number and cast at the call, so that a row can also pass a code without a
  // rule, such as 42.
  int code;
  int proposed;
  std::int64_t offset, left, right;
  ScrollOutcome expected;
};

TEST(Scrolling, EachScrollCodeMovesThePageAndTheThumbByItsRule) {
  const ScrollCase cases[] = {
      {"empty-line-down", 1, 0, 0, 0, 0, {0, kKeep, 0}},
      {"empty-page-up", 2, 0, 0, 0, 0, {0, kKeep, 0}},
      {"empty-bottom", 7, 0, 0, 0, 0, {0, kRefresh, 0}},
      {"page-down-from-0", 3, 0, 0, 1000, 500, {256, kRefresh, 340}},
      {"page-down-from-256", 3, 0, 256, 1000, 500, {512, kRefresh, 680}},
      {"page-down-clamped", 3, 0, 512, 1000, 500, {752, kRefresh, 1000}},
      {"page-down-at-max", 3, 0, 752, 1000, 500, {752, kKeep, 1000}},
      {"bottom", 7, 0, 0, 1000, 500, {752, kRefresh, 1000}},
      {"top", 6, 0, 752, 1000, 500, {0, kRefresh, 0}},
      {"line-down-small-pane", 1, 0, 0, 200, 0, {16, kRefresh, 1000}},
      {"line-down-not-clamped", 1, 0, 744, 1000, 500, {760, kRefresh, 1000}},
      {"line-up-keeps-remainder", 0, 0, 0x45, 1000, 500, {0x35, kRefresh, 70}},
      {"line-up-below-16", 0, 0, 8, 1000, 500, {8, kKeep, 10}},
      {"page-up-below-16", 2, 0, 8, 1000, 500, {8, kKeep, 10}},
      {"page-up-to-0", 2, 0, 100, 1000, 500, {0, kRefresh, 0}},
      {"past-max-line-down", 1, 0, 2000, 1000, 500, {2000, kKeep, 1000}},
      {"past-max-line-up", 0, 0, 2000, 1000, 500, {1984, kRefresh, 1000}},
      {"past-max-bottom", 7, 0, 2000, 1000, 500, {752, kRefresh, 1000}},
      {"thumb-dropped", 4, 333, 0, 4352, 0, {1363, kRefresh, 332}},
      {"thumb-dragged", 5, 700, 256, 1000, 500, {256, kKeep, 340}},
      {"end-scroll", 8, 700, 256, 1000, 500, {256, kKeep, 340}},
      {"unknown-code", 42, 700, 256, 1000, 500, {256, kKeep, 340}},
  };
  // The maximum for 1000 bytes is 752. A page down from 512 stops there, but a line down from 744
  // goes on to 760. Dropping the thumb at 333 gives offset 1363, whose own thumb is 332, so the
  // bar steps back by one.
  for (const ScrollCase& c : cases)
    EXPECT_EQ(HandleScrollCode(static_cast<ScrollCode>(c.code), c.proposed, c.offset, c.left, c.right), c.expected)
        << c.name;
}

TEST(Scrolling, JumpsMove2048BytesWithinZeroAndTheMaximum) {
  EXPECT_EQ(JumpDown(0, 1000, 500), (ScrollOutcome{752, kRefresh, 1000}));
  EXPECT_EQ(JumpUp(752, 1000, 500), (ScrollOutcome{0, kRefresh, 0}));
  // 8192 bytes have the maximum 7936, and 2048 / 7936 * 1000 = 258.06. In the next check 3000 -
  // 2048 = 952 gives 119.96, cut to 119.
  EXPECT_EQ(JumpDown(0, 8192, 0), (ScrollOutcome{2048, kRefresh, 258}));
  EXPECT_EQ(JumpUp(3000, 8192, 0), (ScrollOutcome{952, kRefresh, 119}));
  // Nothing moves, but the thumb is brought in line.
  EXPECT_EQ(JumpUp(8, 1000, 500), (ScrollOutcome{8, kKeep, 10}));
  EXPECT_EQ(JumpDown(2000, 1000, 500), (ScrollOutcome{2000, kKeep, 1000}));
  EXPECT_EQ(JumpDown(0, 0, 0), (ScrollOutcome{0, kKeep, 0}));
}

}  // namespace
}  // namespace pkb
