/*
 * Checks that comparing two streams finds the same differing runs as comparing two whole buffers.
 * Each round builds two random byte lists, takes the buffer result as the expected one, and pulls
 * the same bytes through streams with random read and block sizes.
 */
#include "hexview/stream_scans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/stream_reader.h"

namespace pkb {
namespace {

using testing::Bytes;
using testing::ReaderOf;

// Against the whole-buffer scan, with small blocks and short reads that put
// run ends on every block end; long equal stretches go by whole chunks.
TEST(StreamScans, RunsOfTwoStreamsAreThoseOfTheWholeBuffers) {
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    Bytes first(random() % 400), second(random() % 400);
    // One byte in 64 on average is 1 and the rest are 0, so runs are short with long equal
    // stretches between them.
    for (std::uint8_t& byte : first) byte = static_cast<std::uint8_t>(random() % 64 == 0);
    for (std::uint8_t& byte : second) byte = static_cast<std::uint8_t>(random() % 64 == 0);
    const std::int64_t from = random() % 50;
    const ByteBuffer left(first.data(), static_cast<std::int64_t>(first.size()));
    const ByteBuffer right(second.data(), static_cast<std::int64_t>(second.size()));
    std::vector<ByteRun> expected, runs;
    ForEachDifferingRun(left, right, from, left.size() + right.size(), [&](const ByteRun& run) {
      expected.push_back(run);
      return true;
    });
    const StreamReader read_first = ReaderOf(first, 1 + random() % 9), read_second = ReaderOf(second, 1 + random() % 9);
    PulledStream a(read_first, 1 + random() % 100), b(read_second, 1 + random() % 100);
    a.Skip(from);
    b.Skip(from);
    const StreamLengths lengths = ForEachDifferingRunOfStreams(a, b, [&](const ByteRun& run) {
      // Both streams skipped the same count, and runs are numbered from there; adding it gives
      // buffer addresses.
      runs.push_back({from + run.first, from + run.last});
      return true;
    });
    EXPECT_EQ(runs, expected) << "round " << round;
    // The lengths include the skipped bytes.
    EXPECT_EQ(lengths.first, left.size());
    EXPECT_EQ(lengths.second, right.size());
  }
}

}  // namespace
}  // namespace pkb
