/*
 * Tests the tooltip texts of the hex view as whole strings. One describes the byte at an address
 * in both panes, each pane judged by its own length; the other describes a pane's file from its
 * path, a description and an edited flag.
 */
#include "hexview/cell_tooltip.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/bytes.h"

namespace pkb {
namespace {

using testing::BufferOf;

// At 1 the left pane has four bytes left, enough for both words; the right has three, enough for
// 16 bits only. Low bytes come first, so FE 0A reads as 0AFE. At 4 the right pane has already
// ended.
TEST(CellTooltip, BothPanesAsHexDecimalSignedCharacterAndTheLittleEndianWordsThatFit) {
  const ByteBuffer left = BufferOf({0x00, 0x41, 0x42, 0x43, 0x44});
  const ByteBuffer right = BufferOf({0x00, 0xFE, 0x0A, 0x80});
  const std::pair<std::int64_t, const char*> cases[] = {
      {1,
       "Offset 000001 (1)\n"
       "Left: 41 = 65, signed 65, 'A'; 16-bit 4241 = 16961; 32-bit 44434241 = 1145258561\n"
       "Right: FE = 254, signed -2; 16-bit 0AFE = 2814"},
      {3,
       "Offset 000003 (3)\n"
       "Left: 43 = 67, signed 67, 'C'; 16-bit 4443 = 17475\n"
       "Right: 80 = 128, signed -128"},
      {4, "Offset 000004 (4)\nLeft: 44 = 68, signed 68, 'D'\nRight: past the end"},
  };
  for (const auto& [address, expected] : cases) EXPECT_EQ(CellTooltipText(address, left, right), expected);
  EXPECT_EQ(CellTooltipText(0x1000000, left, right),
            "Offset 1000000 (16777216)\nLeft: past the end\nRight: past the end");
}

// The first line of the long path is exactly 48 characters with its slash, so the limit is
// inclusive.
TEST(NameBoxTooltip, ThePathBrokenAfterASlashWhereALineWouldBeLongThenWhatTheFileIsAndTheEditedMark) {
  EXPECT_EQ(NameBoxTooltipText("/tmp/PARK.SV4", "saved game, checksum OK", false),
            "/tmp/PARK.SV4\nsaved game, checksum OK");
  EXPECT_EQ(NameBoxTooltipText("/tmp/PARK.SV4DECODED", "3 bytes", true),
            "/tmp/PARK.SV4DECODED\n3 bytes\nedited, not saved");
  EXPECT_EQ(NameBoxTooltipText("", "0 bytes", true), "") << "no file, no tooltip";
  // 48 characters to a line at most, where a slash allows it.
  EXPECT_EQ(NameBoxTooltipText("/home/someone/games/theme park/saved games/2026/march/PARK.SV4", "12 bytes", false),
            "/home/someone/games/theme park/saved games/2026/\nmarch/PARK.SV4\n12 bytes");
  const std::string long_name(60, 'X');
  EXPECT_EQ(NameBoxTooltipText("/a/" + long_name, "1 bytes", false), "/a/\n" + long_name + "\n1 bytes")
      << "a name longer than a line stays whole";
}

}  // namespace
}  // namespace pkb
