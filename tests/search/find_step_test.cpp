/*
 * Checks the two stepping searches that look for a pattern in a pair of panes, one going forwards
 * from an offset and one going backwards from just before it. A table of small cases pins the
 * edges, each row giving the answer for both directions. A second test holds both searches to a
 * plain loop on random panes.
 */
#include "search/find_step.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/bytes.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::Bytes;

constexpr Pane kL = Pane::kLeft;
constexpr Pane kR = Pane::kRight;

struct StepCase {
  const char* what;
  Bytes left, right, pattern;
  std::int64_t from;
  std::optional<PaneMatch> next;      // at or after `from`
  std::optional<PaneMatch> previous;  // before `from`
};

// The pair 41 42 lies at offsets 0 and 3 here and at 1 in `kRight`, so its matches alternate
// between the panes.
const Bytes kLeft{0x41, 0x42, 0x43, 0x41, 0x42};
const Bytes kRight{0x00, 0x41, 0x42, 0x00};

// From 3, the forward search takes the match at 3 itself, while the backward one goes down to 1 in
// the right pane: `from` belongs to the forward side alone.
const StepCase kCases[] = {
    {"both directions over both panes", kLeft, kRight, {0x41, 0x42}, 1, PaneMatch{1, kR}, PaneMatch{0, kL}},
    {"the left pane wins at one offset", kLeft, kLeft, {0x41, 0x42}, 3, PaneMatch{3, kL}, PaneMatch{0, kL}},
    {"previous looks strictly before", kLeft, kRight, {0x41, 0x42}, 3, PaneMatch{3, kL}, PaneMatch{1, kR}},
    {"the end of both panes", kLeft, kRight, {0x41, 0x42}, 4, std::nullopt, PaneMatch{3, kL}},
    {"nothing before the start", kLeft, kRight, {0x41, 0x42}, 0, PaneMatch{0, kL}, std::nullopt},
    {"a match must lie inside its pane", kLeft, kRight, {0x42, 0x00}, 0, PaneMatch{2, kR}, std::nullopt},
    {"a window running past the end is none", {0x43}, {}, {0x43, 0x43}, 0, std::nullopt, std::nullopt},
    {"start past both ends", kLeft, kRight, {0x42}, 100, std::nullopt, PaneMatch{4, kL}},
    {"empty panes", {}, {}, {0x42}, 0, std::nullopt, std::nullopt},
    {"empty pattern", kLeft, kRight, {}, 2, std::nullopt, std::nullopt},
};

TEST(FindStep, NextAndPreviousOverBothPanes) {
  for (const StepCase& c : kCases) {
    const ByteBuffer left = BufferOf(c.left), right = BufferOf(c.right);
    EXPECT_EQ(FindNextMatch(left, right, c.pattern, c.from), c.next) << c.what;
    EXPECT_EQ(FindPreviousMatch(left, right, c.pattern, c.from), c.previous) << c.what;
  }
}

// The plain loop both directions must agree with: every offset, left first.
std::optional<PaneMatch> PlainMatch(const Bytes& left, const Bytes& right, const Bytes& pattern, std::int64_t at) {
  for (const auto& [bytes, pane] : {std::pair{&left, kL}, {&right, kR}}) {
    // Skips a window that would run past the pane's end, before an iterator is formed beyond it.
    if (at + static_cast<std::int64_t>(pattern.size()) > static_cast<std::int64_t>(bytes->size())) continue;
    if (std::equal(pattern.begin(), pattern.end(), bytes->begin() + at)) return PaneMatch{at, pane};
  }
  return std::nullopt;
}

TEST(FindStep, AgreesWithAPlainLoopOnRandomPanes) {
  std::mt19937 random(13);
  for (int round = 0; round < 300; ++round) {
    Bytes left(random() % 60), right(random() % 60), pattern(1 + random() % 3);
    for (Bytes* bytes : {&left, &right, &pattern})
      for (auto& byte : *bytes) byte = static_cast<std::uint8_t>(random() % 3);
    const auto from = static_cast<std::int64_t>(random() % 70);
    std::optional<PaneMatch> next, previous;
    // Panes hold at most 59 bytes, so no match can start at 70 or later.
    for (std::int64_t at = from; at < 70 && !next; ++at) next = PlainMatch(left, right, pattern, at);
    // Starts one below `from`, so a `from` of 0 runs no step and gives no match.
    for (std::int64_t at = from - 1; at >= 0 && !previous; --at) previous = PlainMatch(left, right, pattern, at);
    const ByteBuffer l = BufferOf(left), r = BufferOf(right);
    ASSERT_EQ(FindNextMatch(l, r, pattern, from), next) << round;
    ASSERT_EQ(FindPreviousMatch(l, r, pattern, from), previous) << round;
  }
}

}  // namespace
}  // namespace pkb
