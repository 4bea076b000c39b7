// The SSE2 scans and equal-neighbour masks against the portable ones, and
// the window packet cutter against the scans, on images of
// short runs where block ends and limits fall everywhere.
#include "codec/run_scan.h"

#include <gtest/gtest.h>

#include <random>

#include "codec/encode_core.h"
#include "codec_test_support.h"

namespace pkb::testing {
namespace {

// The cases keep 1 <= from <= limit <= readable. from starts at 1 because the byte before it is
// looked at too; readable is the image size, which may lie beyond limit.
struct ScanCase {
  Bytes image;
  std::int64_t from, limit, readable;
};

// Runs of up to `longest` bytes; the long ones reach past the blocks that
// RunEnd takes at once.
ScanCase RandomScanCase(std::mt19937& random, std::size_t longest) {
  Bytes image;
  const std::size_t size = 2 + random() % (4 * longest);
  while (image.size() < size)
    image.insert(image.end(), 1 + random() % longest, static_cast<std::uint8_t>(random() % 3));
  const auto readable = std::int64_t(image.size());
  const std::int64_t from = 1 + std::int64_t(random() % (image.size() - 1));
  const std::int64_t limit = from + std::int64_t(random() % std::uint64_t(readable - from + 1));
  return {image, from, limit, readable};
}

TEST(RunScan, PortableScansFindTheFirstChangeAndTheFirstRepeat) {
  //                 0  1  2  3  4  5  6  7  8  9  10 11 12 13 14 15 16 17 18 19
  const Bytes image = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,  5,  5,  5,  5,  5,  5,  5,  5,
                       6, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 17};
  const auto readable = std::ssize(image);
  EXPECT_EQ(run_scan::portable::RunEnd(image.data(), 5, 1, readable, readable), 19);
  EXPECT_EQ(run_scan::portable::RunEnd(image.data(), 5, 1, 12, readable), 12);
  EXPECT_EQ(run_scan::portable::FirstRepeat(image.data(), 20, readable, readable), 37);
  EXPECT_EQ(run_scan::portable::FirstRepeat(image.data(), 20, 30, readable), 30);
  EXPECT_EQ(run_scan::portable::FirstRepeat(image.data(), 1, readable, readable), 1);
}

#if PKBRLE_HAVE_SSE2
TEST(RunScan, Sse2ScansAgreeWithThePortableOnes) {
  std::mt19937 random(77);
  for (int trial = 0; trial < 100000; ++trial) {
    const ScanCase c = RandomScanCase(random, trial % 2 == 0 ? 20 : 150);
    const std::uint8_t* image = c.image.data();
    const std::uint8_t value = image[c.from - 1];
    ASSERT_EQ(run_scan::sse2::RunEnd(image, value, c.from, c.limit, c.readable),
              run_scan::portable::RunEnd(image, value, c.from, c.limit, c.readable))
        << ::testing::PrintToString(c.image) << ' ' << c.from << ' ' << c.limit;
    ASSERT_EQ(run_scan::sse2::FirstRepeat(image, c.from, c.limit, c.readable),
              run_scan::portable::FirstRepeat(image, c.from, c.limit, c.readable))
        << ::testing::PrintToString(c.image) << ' ' << c.from << ' ' << c.limit;
  }
}

#endif

// The 64-byte windows cut every image into the packets that the scans cut
// one by one, with packets of every length up to past the window and runs
// and literals meeting at every bit.
TEST(EncodeWindow, CutsThePacketsTheScansCut) {
  std::mt19937 random(91);
  for (int trial = 0; trial < 20000; ++trial) {
    Bytes image = RandomImage(random);
    // Even trials add runs of 1 to 4 bytes, which put many packets into one window; odd trials add
    // runs of up to 70, longer than a window.
    for (std::size_t runs = random() % 40; runs > 0; --runs)
      image.insert(image.end(), 1 + random() % (trial % 2 == 0 ? 4 : 70), static_cast<std::uint8_t>(random() % 3));
    const auto end = std::ssize(image);
    std::int64_t from = 0;
    while (from < end) {
      std::int64_t next = from;
      // A window is cut only while all the bytes it reads lie inside the image.
      if (from + encode_core::kWindowReads <= end) {
        const std::uint64_t equal = encode_core::portable::EqualNeighbours(image.data() + from);
#if PKBRLE_HAVE_SSE2
        ASSERT_EQ(encode_core::sse2::EqualNeighbours(image.data() + from), equal);
#endif
        // Offsets count from the start of the window, while from moves on with each packet in the
        // callback, hence the copy.
        const std::int64_t window = from;
        next = encode_core::EmitWindow(from, equal, [&](encode_core::Packet packet, std::int64_t offset) {
          const std::int64_t at = window + offset;
          const encode_core::Packet expected = encode_core::portable::NextPacket(image.data(), at, end, end);
          ASSERT_EQ(at, from) << ::testing::PrintToString(image);
          ASSERT_EQ(packet.length, expected.length) << ::testing::PrintToString(image) << " at " << at;
          ASSERT_EQ(packet.repeat, expected.repeat) << ::testing::PrintToString(image) << " at " << at;
          from += packet.length;
        });
        // The window has to return the end of the last packet it cut. A failed assertion in the
        // callback leaves only the callback, and from then lags behind.
        ASSERT_EQ(next, from);
      }
      // One packet from the scans follows, so the loop moves on even where a window yields no
      // packet, and the tail too short for a window is cut here.
      if (next == from) from += encode_core::portable::NextPacket(image.data(), from, end, end).length;
    }
  }
}

}  // namespace
}  // namespace pkb::testing
