/*
 * Checks how one typed cell becomes a change to a pane: a key is filtered, the cell's text is read
 * as a byte, and the commit writes that byte and returns a ByteEdit. The edit holds the address,
 * the bytes taken out and put in, and the pane's size before and after, which is what RevertEdit
 * and ApplyEdit work from. The last test builds edits with ReplacementOf instead and compares them
 * with a plain splice.
 */
#include "hexview/byte_editing.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/bytes.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::Bytes;
using testing::BytesOf;
using testing::RandomBytes;
using testing::Zeros;

TEST(ByteEditing, KeyFilterPassesHexDigitsAndTurnsEverythingElseIntoZero) {
  // The keys next to the letter ranges are here because an off-by-one would let them through: '@'
  // and '`' just before, 'G' and 'g' just after. Small letters come out as capitals. Of the
  // control codes, 13 alone commits; the others type a zero.
  struct Case {
    char32_t key;
    FilteredKey expected;
  } const cases[] = {
      {U'0', {U'0', KeyAction::kType}}, {U'9', {U'9', KeyAction::kType}}, {U'A', {U'A', KeyAction::kType}},
      {U'F', {U'F', KeyAction::kType}}, {U'a', {U'A', KeyAction::kType}}, {U'f', {U'F', KeyAction::kType}},
      {U'g', {U'0', KeyAction::kType}}, {U'G', {U'0', KeyAction::kType}}, {U' ', {U'0', KeyAction::kType}},
      {U'@', {U'0', KeyAction::kType}}, {U'`', {U'0', KeyAction::kType}}, {8, {U'0', KeyAction::kType}},
      {27, {U'0', KeyAction::kType}},   {3, {U'0', KeyAction::kType}},    {22, {U'0', KeyAction::kType}},
      {U'é', {U'0', KeyAction::kType}}, {13, {13, KeyAction::kCommit}},
  };
  for (const Case& c : cases) EXPECT_EQ(FilterCellKey(c.key), c.expected) << static_cast<int>(c.key);
}

TEST(ByteEditing, CellTextIsAByteOnlyWhenItIsAllHexDigits) {
  EXPECT_EQ(CellTextByte("3F"), 0x3F);
  EXPECT_EQ(CellTextByte("3f"), 0x3F);
  EXPECT_EQ(CellTextByte("7"), 0x07);
  EXPECT_EQ(CellTextByte("00"), 0x00);
  EXPECT_EQ(CellTextByte("1FF"), 0xFF);  // the low 8 bits
  // Blanks are refused and not trimmed, and so are signs and prefixes. The result is nullopt and
  // not 0, since "00" is a valid byte of value zero.
  for (const char* text : {"", "7 ", " 7", "  ", "G1", "$1", "-1", "0x", "100", "123456789"})
    EXPECT_EQ(CellTextByte(text), std::nullopt) << '"' << text << '"';
}

TEST(ByteEditing, CommitWritesOneByteAndSaysWhatItReplaced) {
  ByteBuffer pane = Zeros(0x100);
  pane.data()[0x65] = 0x11;
  // The fields are address, old bytes, new bytes, old size and new size. The sizes are equal
  // because the byte lies inside the pane.
  EXPECT_EQ(CommitCellText(pane, "3F", 0x65), (ByteEdit{0x65, {0x11}, {0x3F}, 0x100, 0x100}));
  EXPECT_EQ(pane.data()[0x65], 0x3F);
  EXPECT_EQ(pane.size(), 0x100);
  EXPECT_EQ(pane.position(), 0x66) << "just past the byte";
  // With the one written byte put back to zero, the whole pane must equal a fresh one; a stray
  // write elsewhere would show here.
  pane.data()[0x65] = 0;
  EXPECT_EQ(pane, Zeros(0x100)) << "only one byte written";
}

TEST(ByteEditing, AFailedConversionWritesNothing) {
  ByteBuffer pane = Zeros(16);
  for (const char* text : {"7 ", "", "  "}) EXPECT_EQ(CommitCellText(pane, text, 1), std::nullopt);
  EXPECT_EQ(pane, Zeros(16));
  // The address is far beyond the 16 bytes, so growing the pane before reading the text would be
  // caught.
  EXPECT_EQ(CommitCellText(pane, "", 0xFF), std::nullopt);
  EXPECT_EQ(pane.size(), 16) << "an empty cell past the end does not grow the pane";
}

TEST(ByteEditing, ACommitPastTheEndGrowsThePaneWithAZeroGapAndRevertCutsItOff) {
  // Filled with EE so that the zero of the gap at offset 100 can be told from the bytes that were
  // there.
  std::vector<std::uint8_t> bytes(100, 0xEE);
  ByteBuffer pane(bytes.data(), 100);
  const auto edit = CommitCellText(pane, "AB", 101);
  // The gap byte is not among the new bytes; it follows from the sizes. The pane goes from 100 to
  // 102 for one byte at 101, so a revert has to cut back to the old size and not just take out the
  // new byte.
  EXPECT_EQ(edit, (ByteEdit{101, {}, {0xAB}, 100, 102}));
  ASSERT_EQ(pane.size(), 102);
  EXPECT_EQ(pane.data()[99], 0xEE);
  EXPECT_EQ(pane.data()[100], 0x00);
  EXPECT_EQ(pane.data()[101], 0xAB);
  RevertEdit(pane, *edit);
  EXPECT_EQ(pane, ByteBuffer(bytes.data(), 100));
  ApplyEdit(pane, *edit);
  EXPECT_EQ(pane.size(), 102);
  EXPECT_EQ(pane.data()[101], 0xAB);
}

// The byte just past the last is no byte of the pane: the commit there takes
// nothing out, and its revert gives the old size back.
TEST(ByteEditing, ACommitExactlyAtTheEndAppendsOneByteAndRevertRemovesIt) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  ByteBuffer pane(bytes.data(), 3);
  const auto edit = CommitCellText(pane, "AB", 3);
  EXPECT_EQ(edit, (ByteEdit{3, {}, {0xAB}, 3, 4}));
  // The unnamed vector lives until the end of this full expression, so its data pointer is valid
  // while the buffer is built and compared.
  EXPECT_EQ(pane, ByteBuffer(std::vector<std::uint8_t>{1, 2, 3, 0xAB}.data(), 4));
  RevertEdit(pane, *edit);
  EXPECT_EQ(pane, ByteBuffer(bytes.data(), 3));
}

// Any replacement, against the plain splice it stands for: applied it gives
// the splice, reverted the pane as it was, and it holds no byte at either end
// that the pane already had there.
TEST(ByteEditing, AReplacementIsTheSpliceItStandsForAndRevertsExactly) {
  std::mt19937 random(34);
  for (int trial = 0; trial < 5000; ++trial) {
    const Bytes original = RandomBytes(random, random() % 40, 3);
    const auto size = std::ssize(original);
    // The address may be the end itself, and the count below reaches at most from there to the
    // end, so the replaced range stays inside the pane. Both can give pure insertions.
    const std::int64_t address = size == 0 ? 0 : random() % (size + 1);
    const std::int64_t count = random() % (size - address + 1);
    const Bytes bytes = RandomBytes(random, random() % 12, 3);
    // For example, {1,2,3} with one byte at address 1 replaced by {2,9} gives {1,2,9,3}. The 2 was
    // already there, so the edit should come down to inserting 9 at address 2.
    Bytes spliced(original.begin(), original.begin() + address);
    spliced.insert(spliced.end(), bytes.begin(), bytes.end());
    spliced.insert(spliced.end(), original.begin() + address + count, original.end());

    ByteBuffer pane = BufferOf(original);
    // The edit must be made before it is applied, as it takes its old bytes from the pane.
    const ByteEdit edit = ReplacementOf(pane, address, count, bytes);
    ApplyEdit(pane, edit);
    ASSERT_EQ(BytesOf(pane), spliced) << "trial " << trial;
    EXPECT_EQ(edit.ChangesNothing(), spliced == original) << "trial " << trial;
    // When one side is empty there is no pair of ends to compare, and front() on an empty vector
    // is undefined.
    if (!edit.old_bytes.empty() && !edit.new_bytes.empty()) {
      EXPECT_NE(edit.old_bytes.front(), edit.new_bytes.front()) << "trial " << trial;
      EXPECT_NE(edit.old_bytes.back(), edit.new_bytes.back()) << "trial " << trial;
    }
    RevertEdit(pane, edit);
    ASSERT_EQ(BytesOf(pane), original) << "trial " << trial;
  }
}

}  // namespace
}  // namespace pkb
