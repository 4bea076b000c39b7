#include "hexview/cell_tooltip.h"

#include <gtest/gtest.h>

#include <vector>

namespace pkb {
namespace {

ByteBuffer Pane(const std::vector<std::uint8_t>& bytes) {
  return ByteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

TEST(CellTooltip, BothPanesAsHexDecimalSignedCharacterAndTheLittleEndianWordsThatFit) {
  const ByteBuffer left = Pane({0x00, 0x41, 0x42, 0x43, 0x44});
  const ByteBuffer right = Pane({0x00, 0xFE, 0x0A, 0x80});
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

}  // namespace
}  // namespace pkb
