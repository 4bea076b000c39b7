/*
 * Checks the texts and highlights of one page of the hex view. FillPaneGrid turns a pane's bytes
 * into cell texts for the page that holds an offset, PageAddressTexts gives the address of each
 * row, and IsCellHighlighted decides from the two texts, the cell's address and both pane sizes
 * whether a cell is yellow. All of them work from the page base, the offset rounded down to a
 * multiple of 16, so both panes must be filled with the same offset.
 */
#include "hexview/page_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/bytes.h"

namespace pkb {
namespace {

using testing::Filled;

// The cell texts of both panes, row by row, where one index means the same address on either side.
struct Page {
  PaneGridTexts left;
  PaneGridTexts right;
};

// Reads the buffers once; a later change to a buffer shows only in a page built anew.
Page PageOf(const ByteBuffer& left, const ByteBuffer& right, std::int64_t offset) {
  Page page;
  FillPaneGrid(page.left, left, offset);
  FillPaneGrid(page.right, right, offset);
  return page;
}

// Indexes (16 * row + column) of the yellow cells.
std::vector<int> YellowCells(const Page& page, std::int64_t offset, const ByteBuffer& left, const ByteBuffer& right) {
  std::vector<int> yellow;
  for (int row = 0; row < kPageRows; ++row)
    for (int column = 0; column < kPageColumns; ++column) {
      const auto index = static_cast<std::size_t>(kPageColumns * row + column);
      // The texts are compared, not the bytes. The sizes are needed as well, because a cell past
      // one pane's end has an empty text that differs from the other pane's but must stay white.
      if (IsCellHighlighted(page.left[index], page.right[index], CellAddress(offset, {column, row}), left.size(),
                            right.size()))
        yellow.push_back(static_cast<int>(index));
    }
  return yellow;
}

TEST(PageModel, EmptyPanesGiveEmptyWhiteCellsAndTheFirstAddresses) {
  const ByteBuffer left, right;
  const Page page = PageOf(left, right, 0);
  for (std::size_t i = 0; i < page.left.size(); ++i) {
    EXPECT_EQ(page.left[i], "");
    EXPECT_EQ(page.right[i], "");
  }
  EXPECT_TRUE(YellowCells(page, 0, left, right).empty());
  const AddressTexts addresses = PageAddressTexts(0);
  EXPECT_EQ(addresses.front(), "000000");
  EXPECT_EQ(addresses[1], "000010");
  // The last row starts 15 * 16 = 0xF0 bytes after the first.
  EXPECT_EQ(addresses.back(), "0000F0");
}

TEST(PageModel, CellsPastTheShorterPaneAreEmptyThereAndNeverYellow) {
  const ByteBuffer left = Filled(100, 0x11), right = Filled(1000, 0x22);
  const Page page = PageOf(left, right, 0);
  EXPECT_EQ(page.left[99], "11");  // row 6, column 3
  EXPECT_EQ(page.left[100], "");   // row 6, column 4
  EXPECT_EQ(page.right[255], "22");
  const std::vector<int> yellow = YellowCells(page, 0, left, right);
  // Cells 0 to 99 exist in both panes and all differ; cells 100 to 255 exist on the right alone.
  ASSERT_EQ(yellow.size(), 100u);
  EXPECT_EQ(yellow.back(), 99);
}

TEST(PageModel, OneDifferenceIsTheOnlyYellowCellOnEveryOffsetOfItsPage) {
  const ByteBuffer left = Filled(0x400, 0x00);
  ByteBuffer right = Filled(0x400, 0x00);
  right.data()[0x1F3] = 0x5A;
  // Both offsets round down to 0x1F0, so the differing byte at 0x1F3 is cell 3 either way.
  for (const std::int64_t offset : {0x1F0, 0x1F5}) {
    const Page page = PageOf(left, right, offset);
    EXPECT_EQ(page.right[3], "5A");
    EXPECT_EQ(YellowCells(page, offset, left, right), std::vector<int>{3}) << offset;
    EXPECT_EQ(PageAddressTexts(offset).front(), "0001F0");
    EXPECT_EQ(PageAddressTexts(offset).back(), "0002E0");
  }
}

TEST(PageModel, AnOffsetInsideARowShowsAndComparesFromThePageBase) {
  std::vector<std::uint8_t> bytes(0x130);
  // Each byte is the low byte of its own address, so a cell's text tells where it was read: "20"
  // comes from 0x120.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  const ByteBuffer left(bytes.data(), 0x130);
  ByteBuffer right(bytes.data(), 0x130);
  right.data()[0x12F] = 0;  // the last byte of both panes' common range
  const Page page = PageOf(left, right, 0x123);
  EXPECT_EQ(PageBase(0x123), 0x120);
  EXPECT_EQ(page.left[0], "20");
  EXPECT_EQ(page.left[15], "2F");
  // The panes end at 0x130, one row after the page base, so the second row is already empty.
  EXPECT_EQ(page.left[16], "");
  EXPECT_EQ(CellAddress(0x123, {15, 0}), 0x12F);
  EXPECT_EQ(CellOfAddress(0x123, 0x12F), (GridCell{15, 0}));
  // The page covers 0x120 to 0x21F; the addresses just outside it on both sides have no cell.
  EXPECT_EQ(CellOfAddress(0x123, 0x21F), (GridCell{15, 15}));
  EXPECT_EQ(CellOfAddress(0x123, 0x220), std::nullopt);
  EXPECT_EQ(CellOfAddress(0x123, 0x11F), std::nullopt);
  EXPECT_EQ(YellowCells(page, 0x123, left, right), std::vector<int>{15});
}

TEST(PageModel, AddressesGrowASeventhDigitFrom16MiB) {
  // Six digits are a minimum width, not a limit: 0xFFFFF0 + 0x10 is 0x1000000.
  const AddressTexts addresses = PageAddressTexts(0xFFFFF0);
  EXPECT_EQ(addresses[0], "FFFFF0");
  EXPECT_EQ(addresses[1], "1000000");
  EXPECT_EQ(addresses[15], "10000E0");
}

TEST(PageModel, ATypedTextCountsForTheHighlightUntilTheNextRefresh) {
  const ByteBuffer left = Filled(32, 0x00), right = Filled(32, 0x00);
  Page page = PageOf(left, right, 0);
  page.left[5] = "AB";  // typed, not committed
  EXPECT_EQ(YellowCells(page, 0, left, right), std::vector<int>{5});
  // The buffers still hold equal bytes, so filling the page again drops the typed text and its
  // highlight.
  page = PageOf(left, right, 0);
  EXPECT_TRUE(YellowCells(page, 0, left, right).empty());
}

}  // namespace
}  // namespace pkb
