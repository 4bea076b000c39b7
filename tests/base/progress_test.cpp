/*
 * Checks when ProgressCounter calls its callback and with which per cent. The tests collect the
 * reported values in order and compare whole sequences, so a missing or extra report fails. Two of
 * them drive one counter step by step and another in batches, and require the same values from
 * both.
 */
#include "base/progress.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace pkb {
namespace {

TEST(Progress, ReportsEvery51StepsAndBackToZeroAtTheEnd) {
  std::vector<int> seen;
  ProgressCounter counter([&](int percent) { seen.push_back(percent); });
  for (std::int64_t position = 1; position <= 200; ++position) counter.Step(position, 200);
  counter.Finish();
  // Positions 51, 102 and 153: 25, 51 and 76 per cent.
  EXPECT_EQ(seen, (std::vector<int>{25, 51, 76, 0}));
}

TEST(Progress, SkipsReportsForAnEmptyBufferButStillRestartsTheCount) {
  std::vector<int> seen;
  ProgressCounter counter([&](int percent) { seen.push_back(percent); });
  // The 51st step makes a report due, but a size of 0 has no percentage. The count restarts all
  // the same, so the next 50 steps stay silent.
  for (int step = 0; step < 51; ++step) counter.Step(0, 0);
  for (int step = 0; step < 50; ++step) counter.Step(50, 100);
  EXPECT_TRUE(seen.empty());
  counter.Step(50, 100);
  EXPECT_EQ(seen, (std::vector<int>{50}));
}

TEST(Progress, BatchesReportEveryValueSingleStepsReport) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 200; ++trial) {
    const std::int64_t size = 1 + random() % (trial % 2 == 0 ? 5000 : 200000);
    std::vector<int> single, batched;
    ProgressCounter one([&](int p) { single.push_back(p); });
    ProgressCounter many([&](int p) { batched.push_back(p); });
    std::int64_t position = 0;
    while (position < size) {
      const std::int64_t count = std::min<std::int64_t>(size - position, 1 + random() % (trial % 3 == 0 ? 20000 : 300));
      for (std::int64_t k = 1; k <= count; ++k) one.Step(position + k, size);
      many.StepBytes(count, position + count, size);
      position += count;
      ASSERT_EQ(single, batched) << "at " << position;
    }
  }
}

TEST(Progress, StepsAtOnePositionReportWhatSingleStepsReport) {
  std::vector<int> single, batched;
  ProgressCounter one([&](int p) { single.push_back(p); });
  ProgressCounter many([&](int p) { batched.push_back(p); });
  const std::int64_t positions[] = {10, 40, 40, 75, 200};
  // Reports fall due at steps 51, 102, 153, 204 and 255: one at position 40 (20 per cent), three
  // at 75 (37) and one at 200 (100). The three equal ones appear as a single 37.
  const std::int64_t counts[] = {30, 60, 1, 130, 51};
  for (int i = 0; i < 5; ++i) {
    for (std::int64_t k = 0; k < counts[i]; ++k) one.Step(positions[i], 200);
    many.StepsAt(counts[i], positions[i], 200);
  }
  EXPECT_EQ(batched, single);
  EXPECT_EQ(batched, (std::vector<int>{20, 37, 100}));
}

TEST(Progress, PositionPastTheEndShowsAsAFullBar) {
  std::vector<int> seen;
  ProgressCounter counter([&](int percent) { seen.push_back(percent); });
  // Unclamped, this would be 131088 per cent.
  counter.StepsAt(51, 0x20010, 100);
  EXPECT_EQ(seen, (std::vector<int>{100}));
}

}  // namespace
}  // namespace pkb
