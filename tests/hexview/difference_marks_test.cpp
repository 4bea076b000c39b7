/*
 * Checks how a track of a few rows stands for the differences between two panes. Each row covers a
 * share of the addresses up to the longer pane's end, and is marked when a byte in that share
 * differs within the range both panes have. Recompute builds the marks from nothing, while Update
 * corrects existing marks after an edit and must give the same result.
 */
#include "hexview/difference_marks.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/bytes.h"

namespace pkb {
namespace {

using testing::Zeros;

// Gives the marked rows in ascending order, so that marks can be compared as plain lists.
std::vector<int> MarkedRows(const DifferenceMarks& marks) {
  std::vector<int> rows;
  for (int row = 0; row < marks.rows(); ++row)
    if (marks.IsMarked(row)) rows.push_back(row);
  return rows;
}

TEST(TrackShares, SplitTheExtentEvenlyAndEachAddressHasOneRow) {
  // The expected bounds fit row * extent / rows, rounded down, for the begin and the same with row
  // + 1 for the end: row 2 of 3 over 10 bytes runs from 20 / 3 = 6 to 30 / 3 = 10.
  EXPECT_EQ(ShareOfTrackRow(3, 10, 1000), (AddressRange{300, 400}));
  EXPECT_EQ(ShareOfTrackRow(0, 3, 10), (AddressRange{0, 3}));
  EXPECT_EQ(ShareOfTrackRow(2, 3, 10), (AddressRange{6, 10}));
  EXPECT_EQ(ShareOfTrackRow(1, 4, 2), (AddressRange{0, 1}));  // more rows than bytes: some are empty
  // With 275 rows for 3 bytes most shares are empty, so TrackRowOf has to pick a row whose share
  // really holds the address.
  for (const auto& [rows, extent] : {std::pair{7, std::int64_t{100}}, {275, 1000}, {275, 3}, {1, 5}}) {
    for (std::int64_t address = 0; address < extent; ++address) {
      const AddressRange share = ShareOfTrackRow(TrackRowOf(address, rows, extent), rows, extent);
      EXPECT_TRUE(share.begin <= address && address < share.end) << rows << " " << extent << " " << address;
    }
  }
}

TEST(DifferenceMarks, MarkTheRowsWhoseShareHoldsADifference) {
  // 1000 bytes over 10 rows: 100 bytes a row.
  ByteBuffer left = Zeros(1000), right = Zeros(1000);
  // 399 and 400 lie on both sides of a share's border and must mark rows 3 and 4 separately.
  right.data()[0] = 1;
  right.data()[399] = 1;
  right.data()[400] = 1;
  right.data()[999] = 1;
  DifferenceMarks marks;
  marks.Recompute(left, right, 10);
  EXPECT_EQ(MarkedRows(marks), (std::vector<int>{0, 3, 4, 9}));
}

TEST(DifferenceMarks, BytesPastTheShorterPaneAreNoDifference) {
  // The longer pane sets the scale, 100 bytes a row, so address 299 falls in row 2; over 300 bytes
  // it would be row 9.
  ByteBuffer left = Zeros(300), right = Zeros(1000);
  right.data()[500] = 7;  // only the right pane has it
  right.data()[299] = 7;
  DifferenceMarks marks;
  marks.Recompute(left, right, 10);
  EXPECT_EQ(MarkedRows(marks), (std::vector<int>{2}));
  // An empty pane leaves no common range, and the mark of the earlier call must go.
  marks.Recompute(ByteBuffer(), right, 10);
  EXPECT_EQ(MarkedRows(marks), (std::vector<int>{}));
}

TEST(DifferenceMarks, UpdateAfterEditsAgreesWithAFullRecompute) {
  std::mt19937 random(9);
  ByteBuffer left = Zeros(5000), right = Zeros(4000);
  DifferenceMarks marks;
  marks.Recompute(left, right, 37);
  for (int edit = 0; edit < 3000; ++edit) {
    ByteBuffer& pane = random() % 2 == 0 ? left : right;
    auto address = static_cast<std::int64_t>(random() % 5200);  // now and then past the end: the pane grows
    if (random() % 20 == 0 && pane.size() > 10) {
      // The new size is the address of the first byte cut off, which is also the start of the
      // change told to Update. The size check above keeps it from going negative.
      address = pane.size() - 1 - static_cast<std::int64_t>(random() % 10);  // a grown pane shrinks back
      pane.Resize(address);
    } else {
      pane.Seek(address);
      pane.WriteByte(static_cast<std::uint8_t>(random() % 3));
    }
    // The marks are carried from edit to edit, so an error in one Update would stay in them; the
    // test stops at the first disagreement.
    marks.Update(left, right, address, address);
    DifferenceMarks fresh;
    fresh.Recompute(left, right, 37);
    ASSERT_EQ(MarkedRows(marks), MarkedRows(fresh)) << "edit " << edit << " at " << address;
  }
}

}  // namespace
}  // namespace pkb
