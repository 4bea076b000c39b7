/*
 * Tests the byte search over two panes, which returns the first offset at or after the start where
 * either pane holds the pattern. Short cases fix the rules by hand. ReferenceFind then states the
 * whole behaviour as a plain loop, and FastFind records the same Outcome from FindInPanes, so the
 * match, the progress values and both read positions can be compared at once. The read positions
 * matter because the search moves them and progress is worked out from the left one.
 */
#include "search/find.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/bytes.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::Bytes;
using testing::RandomBytes;

constexpr Pane kL = Pane::kLeft;
constexpr Pane kR = Pane::kRight;

std::optional<PaneMatch> Find(const Bytes& left, const Bytes& right, const Bytes& pattern, std::int64_t start) {
  ByteBuffer l = BufferOf(left), r = BufferOf(right);
  return FindInPanes(l, r, pattern, start);
}

TEST(Find, TheLeftPaneIsTriedFirstAtEachOffset) {
  const Bytes left{0x41, 0x42, 0x43}, right{0x00, 0x41, 0x42};
  EXPECT_EQ(Find(left, right, {0x41, 0x42}, 0), (PaneMatch{0, kL}));
  EXPECT_EQ(Find(left, right, {0x00, 0x41}, 0), (PaneMatch{0, kR}));
  // The byte is at 1 on the left and at 2 on the right; the lower offset wins.
  EXPECT_EQ(Find(left, right, {0x42}, 0), (PaneMatch{1, kL}));
  EXPECT_EQ(Find(left, right, {0x41, 0x42}, 1), (PaneMatch{1, kR}));  // only the right pane holds it from 1 on
}

TEST(Find, AWindowMustLieWhollyInsideItsPane) {
  const Bytes left{0x41, 0x42, 0x43};
  // The left pane ends in a single 43. A window starting there is one byte short and must not
  // count as 43 43.
  EXPECT_EQ(Find(left, {}, {0x43, 0x43}, 0), std::nullopt);
  EXPECT_EQ(Find(left, {}, {0x43, 0x44}, 0), std::nullopt);
  EXPECT_EQ(Find(left, {0, 0, 0, 0, 0x43, 0x43}, {0x43, 0x43}, 0), (PaneMatch{4, kR}));
}

TEST(Find, APaneShorterThanTheStartTakesNoPart) {
  const Bytes left{7, 7, 7}, right{0, 0, 0, 0, 0, 0, 0, 7, 7};
  EXPECT_EQ(Find(left, right, {7, 7}, 0), (PaneMatch{0, kL}));
  // Start 3 equals the left pane's size, so only the right pane is searched.
  EXPECT_EQ(Find(left, right, {7, 7}, 3), (PaneMatch{7, kR}));
}

TEST(Find, NothingIsSearchedForAnEmptyPatternOrAStartPastBothPanes) {
  // Start 0 goes with an empty pattern; 3 and 10 go with a real one, at the left pane's end and
  // past it. The right pane is empty throughout.
  for (const std::int64_t start : {0, 3, 10}) {
    ByteBuffer left = BufferOf({1, 2, 3}), right;
    // A position other than 0 would show up any move, even a rewind.
    left.Seek(2);
    int reports = 0;
    const Bytes pattern = start == 0 ? Bytes{} : Bytes{1};
    EXPECT_EQ(FindInPanes(left, right, pattern, start, [&](int) { ++reports; }), std::nullopt);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(left.position(), 2);
  }
}

struct Outcome {
  std::optional<PaneMatch> match;
  std::vector<int> progress;
  std::int64_t left_position, right_position;

  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// GoogleTest finds this by its name and the argument's namespace, and uses it to print both
// outcomes when they differ.
void PrintTo(const Outcome& o, std::ostream* out) {
  *out << "match " << (o.match ? std::to_string(o.match->offset) + (o.match->pane == kL ? " left" : " right") : "none")
       << ", positions " << o.left_position << " " << o.right_position << ", progress";
  for (const int p : o.progress) *out << " " << p;
}

// Progress values as the bar shows them: a value equal to the one before
// changes nothing, and a position past the end shows a full bar.
void Show(std::vector<int>& bar, std::int64_t percent) {
  // A left pane of 1000 bytes whose position was left at 3500 gives 350, shown as 100.
  const int shown = static_cast<int>(std::min<std::int64_t>(percent, 100));
  if (bar.empty() || bar.back() != shown) bar.push_back(shown);
}

// The search as a plain loop over the offsets, each window read through the
// buffer, as the command was first written.
Outcome ReferenceFind(ByteBuffer left, ByteBuffer right, const Bytes& pattern, std::int64_t start) {
  const auto n = static_cast<std::int64_t>(pattern.size());
  const std::int64_t left_size = left.size(), right_size = right.size();
  Outcome outcome;
  Bytes window(pattern.size());
  const auto read_window = [&](ByteBuffer& pane, std::int64_t pos) {
    pane.Seek(pos);
    // The count is tested first: a short read near the end leaves old bytes in the rest of the
    // window, which could equal the pattern by accident.
    return pane.Read(window.data(), n) == n && window == pattern;
  };
  std::int64_t pos = start, steps = 0;
  while (!outcome.match && (pos < left_size || pos < right_size)) {
    // A match on the left skips the right pane at that offset, so the right position stays where
    // the offset before left it.
    if (pos < left_size && read_window(left, pos)) outcome.match = PaneMatch{pos, kL};
    if (!outcome.match && pos < right_size && read_window(right, pos)) outcome.match = PaneMatch{pos, kR};
    ++pos;
    // Progress is shown after each 51 offsets, also when the 51st is the match. Once the left pane
    // has ended it is no longer read, so its position and the percentage stand still.
    if (++steps > 50) {
      if (left_size != 0) Show(outcome.progress, left.position() * 100 / left_size);
      steps = 0;
    }
  }
  outcome.left_position = left.position();
  outcome.right_position = right.position();
  return outcome;
}

Outcome FastFind(ByteBuffer left, ByteBuffer right, const Bytes& pattern, std::int64_t start) {
  Outcome outcome;
  // The values are stored as they come, without Show, so FindInPanes itself has to cap them at 100
  // and leave out repeats to agree.
  outcome.match = FindInPanes(left, right, pattern, start, [&](int p) { outcome.progress.push_back(p); });
  outcome.left_position = left.position();
  outcome.right_position = right.position();
  return outcome;
}

TEST(Find, AgreesWithThePlainLoopOnMatchProgressAndReadPositions) {
  std::mt19937 random(4242);
  for (int trial = 0; trial < 3000; ++trial) {
    const auto alphabet = static_cast<unsigned>(2 + random() % 6);
    ByteBuffer left = BufferOf(RandomBytes(random, random() % 3000, alphabet));
    ByteBuffer right = BufferOf(RandomBytes(random, random() % 3000, alphabet));
    left.Seek(random() % 4000);  // left there by an earlier command, maybe past the end
    right.Seek(random() % 4000);
    // At least one byte: the plain loop would match an empty pattern at once, while FindInPanes
    // finds nothing for it.
    const Bytes pattern = RandomBytes(random, 1 + random() % 7, alphabet);
    // Starts reach 3199 and panes at most 2999 bytes, so some searches have nothing to read and
    // must leave both positions alone.
    const std::int64_t start = random() % 3200;
    ASSERT_EQ(FastFind(left, right, pattern, start), ReferenceFind(left, right, pattern, start))
        << "trial " << trial << ": sizes " << left.size() << " " << right.size() << ", start " << start
        << ", pattern length " << pattern.size();
  }
}

TEST(Find, ProgressFollowsTheLeftPaneAcrossChunksOfALongSearch) {
  std::mt19937 random(99);
  // Longer than one chunk of offsets, with the match in the right pane far past the left pane's end.
  Bytes left_bytes = RandomBytes(random, 1'500'000, 200), right_bytes = RandomBytes(random, 3'000'000, 200);
  const Bytes pattern{0xFA, 0xFB, 0xFC, 0xFD};
  right_bytes.insert(right_bytes.begin() + 2'700'000, pattern.begin(), pattern.end());
  ByteBuffer left = BufferOf(left_bytes), right = BufferOf(right_bytes);
  const Outcome fast = FastFind(left, right, pattern, 1000);
  EXPECT_EQ(fast.match, (PaneMatch{2'700'000, kR}));
  EXPECT_EQ(fast, ReferenceFind(left, right, pattern, 1000));
  // The left pane ends at 1,500,000 and the search runs on to 2,700,000, so the bar is full well
  // before the match.
  EXPECT_EQ(fast.progress.back(), 100);
}

// 298 is 0x12A and is padded to six digits; 0x1000000 needs seven and keeps them all.
TEST(Find, TheMatchIsReportedWithSixOrMoreDigits) {
  EXPECT_EQ(SearchFoundMessage(298), "Search string found staring at 00012A");
  EXPECT_EQ(SearchFoundMessage(0x1000000), "Search string found staring at 1000000");
}

}  // namespace
}  // namespace pkb
