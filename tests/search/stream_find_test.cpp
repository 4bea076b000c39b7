/*
 * Checks the search that pulls its bytes from a reader block by block and hands out one match
 * offset per call of `Next`. Random inputs compare its full list of matches with repeated
 * whole-buffer searches, and a counting reader shows that `Drain` takes the input to its end.
 */
#include "search/stream_find.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "search/find.h"
#include "support/stream_reader.h"

namespace pkb {
namespace {

using testing::Bytes;
using testing::ReaderOf;

std::vector<std::int64_t> AllMatches(StreamMatches matches) {
  std::vector<std::int64_t> offsets;
  while (const auto match = matches.Next()) offsets.push_back(*match);
  return offsets;
}

// Against the whole-buffer search, with blocks and reads shorter than the
// pattern, so that matches straddle every kind of block end.
TEST(StreamMatches, FindWhatTheWholeBufferSearchFinds) {
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) {
    Bytes bytes(random() % 200);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random() % 3);
    Bytes pattern(1 + random() % 4);
    for (std::uint8_t& byte : pattern) byte = static_cast<std::uint8_t>(random() % 3);
    const std::int64_t from = random() % 20;
    const ByteBuffer whole(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    // Each search resumes one byte after the last match, so overlapping matches count: 1 1 in 1 1
    // 1 is found at 0 and 1.
    std::vector<std::int64_t> expected;
    for (auto match = FirstMatchInPane(whole, pattern, from); match;
         match = FirstMatchInPane(whole, pattern, *match + 1))
      expected.push_back(*match);
    const StreamReader read = ReaderOf(bytes, 1 + random() % 7);
    EXPECT_EQ(AllMatches(StreamMatches(read, pattern, from, 1 + random() % 9)), expected) << "round " << round;
  }
}

TEST(StreamMatches, DrainReadsToTheEndAfterTheFirstMatch) {
  const Bytes bytes(1000, 7);
  std::int64_t handed = 0;
  const StreamReader read = [&](std::uint8_t* into, std::int64_t count) {
    // Comes to 0 once all 1000 bytes are handed out.
    const std::int64_t n = std::min<std::int64_t>(count, 1000 - handed);
    std::memset(into, 7, static_cast<std::size_t>(n));
    handed += n;
    return n;
  };
  StreamMatches matches(read, Bytes{7, 7}, 10, 64);
  EXPECT_EQ(matches.Next(), 10);
  matches.Drain();
  EXPECT_EQ(handed, 1000);
  // The pattern would also fit at 11, but after draining there are no more matches to hand out.
  EXPECT_EQ(matches.Next(), std::nullopt);
}

}  // namespace
}  // namespace pkb
