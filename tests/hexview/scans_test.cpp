/*
 * Checks the commands that move the view to the next place of interest: ScanDown and ScanUp look
 * for a difference between two panes, SkipOverZeros for a non-zero byte in the left pane. Each
 * starts outside the page shown and lands on the start of a 16-byte row. Besides fixed examples,
 * random panes are run through plain byte loops written here, whose results the real scans must
 * match. For SkipOverZeros the read position left in the buffer and the progress reports count as
 * results too.
 */
#include "hexview/scans.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "support/bytes.h"
#include "support/skip_cases.h"

namespace pkb {
namespace {

using testing::Zeros;

TEST(Scans, ScanDownAndUpWalkBetweenOneDifferenceAndTheEnds) {
  const ByteBuffer left = Zeros(8192);
  ByteBuffer right = Zeros(8192);
  right.data()[0x1234] = 1;
  // The scan starts at 0x100, one page on, meets the difference at 0x1234 and lands on its row,
  // 0x1230.
  EXPECT_EQ(ScanDown(left, right, 0), 0x1230);
  EXPECT_EQ(ScanDown(left, right, 0x1230), 0x1FF0);  // nothing from 0x1330 on
  EXPECT_EQ(ScanUp(left, right, 0x1FF0), 0x1230);
  // Going up starts at 0x122F, just before the page, so the difference at 0x1234 is not met again.
  EXPECT_EQ(ScanUp(left, right, 0x1230), 0);
}

TEST(Scans, ADifferenceOnTheCurrentPageIsPassedOverBothWays) {
  const ByteBuffer left = Zeros(4096);
  ByteBuffer right = Zeros(4096);
  // The page shown covers 0x800 to 0x8FF: going down starts at 0x900, going up at 0x7FF.
  right.data()[0x805] = 1;
  EXPECT_EQ(ScanDown(left, right, 0x800), 0xFF0);
  EXPECT_EQ(ScanUp(left, right, 0x800), 0);
}

TEST(Scans, OnlyTheCommonRangeIsCompared) {
  ByteBuffer left = Zeros(1000);
  const ByteBuffer right = Zeros(500);
  left.data()[700] = 9;
  // The difference at 700 is past the right pane's end, so the scan runs to the last common byte,
  // 499, whose row starts at 496.
  EXPECT_EQ(ScanDown(left, right, 0), 496);
  left.data()[499] = 9;
  left.data()[505] = 9;
  EXPECT_EQ(ScanUp(left, right, 512), 496) << "starts at 499, not 511";
}

TEST(Scans, ScansStartNextToThePageBaseOfAnUnalignedOffset) {
  const ByteBuffer left = Zeros(0x400);
  ByteBuffer right = Zeros(0x400);
  right.data()[0x142] = 1;
  // The start is 0x40 + 0x100 = 0x140. Counted from 0x45 itself it would be 0x145, past the
  // difference at 0x142.
  EXPECT_EQ(ScanDown(left, right, 0x45), 0x140);
  EXPECT_EQ(ScanUp(left, right, 0x14F + 0x100), 0x140);
}

TEST(Scans, AScanThatComparesNothingLeavesTheOffsetAlone) {
  // The offset comes back as given, not rounded to its row, which sets this outcome apart from a
  // scan that ran and found nothing.
  const ByteBuffer empty, small = Zeros(300), other = Zeros(300);
  EXPECT_EQ(ScanDown(small, other, 0x45), 0x45);  // 0x40 + 256 is past the end
  EXPECT_EQ(ScanDown(small, empty, 0), 0);
  EXPECT_EQ(ScanUp(small, other, 0x0C), 0x0C);  // page base 0
  EXPECT_EQ(ScanUp(small, empty, 0x123), 0x123);
  EXPECT_EQ(ScanDown(small, other, 3000), 3000);
}

TEST(Scans, IdenticalPanesScanDownToTheRowOfTheLastByte) {
  const ByteBuffer left = Zeros(5000), right = Zeros(5000);
  EXPECT_EQ(ScanDown(left, right, 0), 4992);
  EXPECT_EQ(ScanUp(left, right, 4992), 0);
}

// Plain loops over the bytes, as a person would write the scans.
std::int64_t ReferenceScanDown(const ByteBuffer& left, const ByteBuffer& right, std::int64_t view_offset) {
  const std::int64_t common = std::min(left.size(), right.size());
  std::int64_t a = (view_offset & ~15) + 256;
  // Nothing to compare: the offset is returned unrounded.
  if (a >= common) return view_offset;
  while (a < common && left.data()[a] == right.data()[a]) ++a;
  // Without a difference the loop ends at common, one past the last byte, hence the step back
  // before rounding.
  return (a < common ? a : common - 1) & ~15;
}

std::int64_t ReferenceScanUp(const ByteBuffer& left, const ByteBuffer& right, std::int64_t view_offset) {
  std::int64_t a = std::min((view_offset & ~15) - 1, std::min(left.size(), right.size()) - 1);
  // A negative start means nothing was compared and leaves the offset alone; a negative end,
  // below, means the scan reached the top and gives 0.
  if (a < 0) return view_offset;
  while (a >= 0 && left.data()[a] == right.data()[a]) --a;
  return a < 0 ? 0 : a & ~15;
}

TEST(Scans, BlockScansAgreeWithAByteLoopOnRandomPanes) {
  std::mt19937 random(20240611);
  for (int trial = 0; trial < 400; ++trial) {
    const std::int64_t left_size = random() % 20000, right_size = random() % 20000;
    ByteBuffer left = Zeros(left_size), right = Zeros(right_size);
    const int differences = static_cast<int>(random() % 4);
    // The XOR value is 1 to 255, never 0, so each step really changes its byte. The size check in
    // the loop also avoids a remainder by 0.
    for (int d = 0; d < differences && left_size > 0; ++d) left.data()[random() % left_size] ^= static_cast<std::uint8_t>(1 + random() % 255);
    for (int probe = 0; probe < 10; ++probe) {
      // Offsets reach beyond the largest pane, so starts past the end are covered as well.
      const std::int64_t offset = random() % 21000;
      ASSERT_EQ(ScanDown(left, right, offset), ReferenceScanDown(left, right, offset)) << trial << " " << offset;
      ASSERT_EQ(ScanUp(left, right, offset), ReferenceScanUp(left, right, offset)) << trial << " " << offset;
    }
  }
}

// The landing offset and the read position a byte loop leaves behind; the
// position is `untouched` when it reads nothing.
std::pair<std::int64_t, std::int64_t> ReferenceSkip(const ByteBuffer& left, std::int64_t view_offset,
                                                    std::int64_t untouched) {
  // With 1000 bytes, a non-zero byte at 700 and view offset 0, reading starts at 256 and ends with
  // landing 688 and position 701. If all bytes are zero the result is 992 and 1000. A pane of 200
  // bytes has nothing to read and gives 192 and the untouched position.
  std::int64_t p = std::min((view_offset & ~15) + 256, left.size());
  const std::int64_t start = p;
  while (p < left.size())
    if (left.data()[p++] != 0) return {(p - 1) & ~15, p};
  return {left.size() & ~15, p == start ? untouched : p};
}

TEST(Scans, SkipOverZerosAgreesWithAByteLoopAcrossBlocksAndLeavesItsReadPosition) {
  std::mt19937 random(5);
  constexpr std::int64_t kEarlier = 7;  // where an earlier command left the position
  for (int trial = 0; trial < 200; ++trial) {
    const std::int64_t size = random() % 300000;
    ByteBuffer left = Zeros(size);
    // About a quarter of the panes stay all zero, so the run to the end is tested too.
    if (size > 0 && random() % 4 != 0) left.data()[random() % size] = static_cast<std::uint8_t>(1 + random() % 255);
    // The added 1000 gives offsets past the end and keeps the divisor above 0 for an empty pane.
    const std::int64_t offset = random() % (size + 1000);
    // Must come before the skip: only a known earlier position shows whether a skip that reads
    // nothing leaves it alone.
    left.Seek(kEarlier);
    const auto [landing, position] = ReferenceSkip(left, offset, kEarlier);
    ASSERT_EQ(SkipOverZeros(left, offset), landing) << trial << " " << size << " " << offset;
    ASSERT_EQ(left.position(), position) << trial << " " << size << " " << offset;
  }
}

// A negative non_zero_at asks for a pane of zeros only.
std::vector<std::uint8_t> LeftPane(std::int64_t size, std::int64_t non_zero_at) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (non_zero_at >= 0) bytes[static_cast<std::size_t>(non_zero_at)] = 0x05;
  return bytes;
}

TEST(Scans, SkipOverZerosLandsOnTheRowOfTheFirstNonZeroByte) {
  for (const testing::SkipCase& c : testing::kSkipCases) {
    const auto bytes = LeftPane(c.size, c.non_zero_at);
    ByteBuffer left(bytes.data(), c.size);
    EXPECT_EQ(SkipOverZeros(left, c.offset), c.landing) << c.name;
  }
}

// The bar values of the byte loop: a report at every 51st read, at the
// position after it, from `first` to `last` read positions.
std::vector<int> ByteLoopProgress(std::int64_t first, std::int64_t last, std::int64_t size) {
  std::vector<int> percents;
  // With first 256 and size 10000 the reports fall at 307, 358 and 409, which are 3, 3 and 4
  // percent; the repeated 3 is dropped.
  for (std::int64_t position = first + 51; position <= last; position += 51) {
    const int percent = static_cast<int>(position * 100 / size);
    if (percents.empty() || percents.back() != percent) percents.push_back(percent);
  }
  return percents;
}

TEST(Scans, SkipOverZerosMovesTheBarAsAByteLoopWouldAndResetsIt) {
  for (const std::int64_t size : {std::int64_t{10000}, std::int64_t{2} << 20}) {
    for (const std::int64_t non_zero_at : {size * 3 / 4, std::int64_t{-1}}) {
      const auto bytes = LeftPane(size, non_zero_at);
      ByteBuffer left(bytes.data(), size);
      std::vector<int> seen;
      (void)SkipOverZeros(left, 0, [&](int percent) { seen.push_back(percent); });
      // Reading starts at 256, one page after offset 0, and ends one past the non-zero byte or at
      // the pane's end.
      std::vector<int> expected = ByteLoopProgress(256, non_zero_at < 0 ? size : non_zero_at + 1, size);
      // The closing 0 is the reset of the bar, expected whether or not a byte was found.
      expected.push_back(0);
      EXPECT_EQ(seen, expected) << size << " " << non_zero_at;
    }
  }
}

}  // namespace
}  // namespace pkb
