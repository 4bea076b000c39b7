/*
 * Tests the text patch, a format of one "OFFSET: OLD -> NEW" line per run of bytes. Creation is
 * compared with exact text, then applying and reading are tried on hand-written patches, and
 * random pairs go through both ways. Two kinds of failure are kept apart: a line that cannot be
 * read is kBroken, while a readable line that does not match the file is kWrongBase. The messages
 * are compared word for word, line number included.
 */
#include "patch/text_patch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "patch/patch.h"
#include "support/bytes.h"
#include "support/patch_pairs.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::Bytes;
using testing::BytesOf;
using testing::Text;

// Built from a pair of pointers, so zero bytes do not end the text.
std::string TextOf(const ByteBuffer& bytes) { return {bytes.data(), bytes.data() + bytes.size()}; }

// An inserted or removed block is one line, whatever follows it; runs at
// equal offsets where those read shorter.
TEST(CreateTextPatch, WritesALineARunAndTheSizeWhereItChanges) {
  const Bytes source = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
  EXPECT_EQ(TextOf(CreateTextPatch(BufferOf(source), BufferOf({'A', 'x', 'C', 'D', 'y', 'z', 'G', 'H', 'I', 'J'}))),
            "PKB RLE patch 1\n"
            "size 8 10\n"
            "000001: 42 -> 78\n"
            "000004: 45 46 -> 79 7A\n"
            "000008: -> 49 4A\n");
  // The changed byte and the removed tail touch, so they share a line with five old bytes and one
  // new.
  EXPECT_EQ(TextOf(CreateTextPatch(BufferOf(source), BufferOf({'A', 'B', 'C', 'd'}))),
            "PKB RLE patch 1\nsize 8 4\n000003: 44 45 46 47 48 -> 64\n");
  // Equal files give the header alone, with no size line.
  EXPECT_EQ(TextOf(CreateTextPatch(BufferOf(source), BufferOf(source))), "PKB RLE patch 1\n");
  Bytes long_source(300);
  // Neighbouring bytes differ, so a block has one clear place. Offset 200 gives 7400 + 28 = 7428 =
  // 0x1D04, hence the 04 that opens the removed line below.
  for (std::size_t i = 0; i < long_source.size(); ++i) long_source[i] = static_cast<std::uint8_t>(i * 37 + i / 7);
  Bytes inserted = long_source;
  // 14 15 does not continue the bytes on either side (5D before, 82 after), so the insertion
  // cannot slide and must be reported at 100, or 0x64.
  inserted.insert(inserted.begin() + 100, {0x14, 0x15});
  Bytes removed = long_source;
  removed.erase(removed.begin() + 200, removed.begin() + 203);
  EXPECT_EQ(TextOf(CreateTextPatch(BufferOf(long_source), BufferOf(inserted))),
            "PKB RLE patch 1\nsize 300 302\n000064: -> 14 15\n");
  EXPECT_EQ(TextOf(CreateTextPatch(BufferOf(long_source), BufferOf(removed))),
            "PKB RLE patch 1\nsize 300 297\n0000C8: 04 29 4E ->\n");
}

// Any file holding the old bytes takes the patch, whatever else it holds.
TEST(ApplyTextPatch, AppliesToAnotherFileWithTheOldBytes) {
  // The reader has to take CRLF, comments, blank lines, indentation, short offsets, unspaced hex
  // pairs and a run with nothing on either side. Offsets count in the old file: the X is found at
  // 7 although the line for offset 2 has already made the output a byte longer.
  const ByteBuffer patch = Text(
      "PKB RLE patch 1\r\n"
      "# a comment\n"
      "\n"
      "  000001: 42 -> 78   # one byte\n"
      "2: 4344 -> 63 64 65\n"
      "000006:  -> \n"
      "000007: 58 ->\n");
  EXPECT_EQ(BytesOf(ApplyTextPatch(patch, BufferOf({'a', 'B', 'C', 'D', 'e', 'f', 'g', 'X', 'i'}))),
            (Bytes{'a', 'x', 'c', 'd', 'e', 'e', 'f', 'g', 'i'}));
}

TEST(ApplyTextPatch, RefusesNamingTheFirstLineThatDoesNotHold) {
  const ByteBuffer patch = Text("PKB RLE patch 1\n000001: 42 -> 78\n000003: 44 45 -> 00 00\n");
  const std::pair<Bytes, std::string> cases[] = {
      {{'A', 'B', 'C', 'D', 'x'}, "line 3 does not hold: 000003 holds 44 78, not 44 45"},
      {{'A', 'x', 'C', 'D', 'E'}, "line 2 does not hold: 000001 holds 78, not 42"},
      {{'A', 'B', 'C', 'D'}, "line 3 does not hold: the file ends at 000004"},
  };
  for (const auto& [file, message] : cases) {
    try {
      (void)ApplyTextPatch(patch, BufferOf(file));
      ADD_FAILURE() << message;
    } catch (const PatchError& error) {
      EXPECT_EQ(error.fault(), PatchError::Fault::kWrongBase);
      EXPECT_EQ(error.what(), message);
    }
  }
  // A size line is checked against the file even when no runs follow.
  try {
    (void)ApplyTextPatch(Text("PKB RLE patch 1\nsize 5 5\n"), BufferOf({1, 2, 3}));
    ADD_FAILURE();
  } catch (const PatchError& error) {
    EXPECT_EQ(error.what(), std::string("line 2 does not hold: the file has 3 bytes, not 5"));
  }
}

TEST(ReadTextPatch, NamesTheLineThatIsMalformed) {
  const std::pair<const char*, const char*> cases[] = {
      {"PKB RLE patch 2\n", "line 1: not a text patch (the first line is not PKB RLE patch 1)"},
      {"", "line 1: not a text patch (the first line is not PKB RLE patch 1)"},
      {"PKB RLE patch 1\n000001 42 -> 43\n", "line 2: expected OFFSET: OLD -> NEW"},
      {"PKB RLE patch 1\n00000G: 42 -> 43\n", "line 2: the offset is not a hex number"},
      {"PKB RLE patch 1\n000001: 4 -> 43\n", "line 2: the bytes are not hex pairs"},
      {"PKB RLE patch 1\n000001: 42 -> 4x\n", "line 2: the bytes are not hex pairs"},
      {"PKB RLE patch 1\nsize 1\n", "line 2: expected size OLD NEW, in decimal"},
      {"PKB RLE patch 1\n000002: 42 43 -> 0\n", "line 2: the bytes are not hex pairs"},
      {"PKB RLE patch 1\n000002: 42 43 -> 00 00\n000003: 44 -> 00\n",
       "line 3: the run overlaps or comes before the one on line 2"},
      {"PKB RLE patch 1\n000002: 42 -> 00\nsize 4 4\n", "line 3: the size line comes before the runs"},
  };
  for (const auto& [text, message] : cases) {
    try {
      (void)ReadTextPatch(Text(text));
      ADD_FAILURE() << text;
    } catch (const PatchError& error) {
      EXPECT_EQ(error.fault(), PatchError::Fault::kBroken);
      // Made a string because two C strings would be compared by address.
      EXPECT_EQ(error.what(), std::string(message));
    }
  }
}

TEST(CreateTextPatch, RoundTripsRandomPairs) {
  using testing::PairEdit;
  std::mt19937 random(3503);
  for (const PairEdit edit : {PairEdit::kChanges, PairEdit::kInsertions, PairEdit::kDeletions, PairEdit::kGrowth,
                              PairEdit::kShrinking, PairEdit::kAll})
    for (int round = 0; round < 30; ++round) {
      // Sizes start at 0, so empty sources can come up too.
      const auto [source, target] = testing::RandomPair(random, random() % 2000, edit);
      ASSERT_EQ(BytesOf(ApplyTextPatch(CreateTextPatch(BufferOf(source), BufferOf(target)), BufferOf(source))), target)
          << static_cast<int>(edit) << ' ' << round;
    }
}

}  // namespace
}  // namespace pkb
