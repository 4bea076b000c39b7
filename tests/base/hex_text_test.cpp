/*
 * Pins the exact text of the hexadecimal helpers: upper case, padded with zeros to a fixed or
 * least width, without a prefix.
 */
#include "base/hex_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace pkb {
namespace {

TEST(HexText, ByteIsTwoUpperCaseDigits) {
  EXPECT_EQ(HexByte(0x00), "00");
  EXPECT_EQ(HexByte(0x0A), "0A");
  EXPECT_EQ(HexByte(0xFF), "FF");
}

TEST(HexText, BytesAreTwoDigitsEachWithoutSeparators) {
  EXPECT_EQ(HexBytes(std::vector<std::uint8_t>{0x41, 0x0A, 0xFF, 0x00}), "410AFF00");
  EXPECT_EQ(HexBytes({}), "");
}

TEST(HexText, OffsetHasSixDigitsBelow16MiBAndMoreFromThere) {
  EXPECT_EQ(HexOffset(0), "000000");
  EXPECT_EQ(HexOffset(298), "00012A");
  EXPECT_EQ(HexOffset(0xFFFFF0), "FFFFF0");
  EXPECT_EQ(HexOffset(0x1000000), "1000000");
  EXPECT_EQ(HexOffset(0x1C9640), "1C9640");
  // 1 << 36 is a 1 and nine hexadecimal zeros (36 / 4); cut to 32 bits it would print as 000000.
  EXPECT_EQ(HexOffset(std::int64_t{1} << 36), "1000000000");
}

TEST(HexText, WordHasEightDigits) {
  EXPECT_EQ(HexWord(0x1A67C), "0001A67C");
  EXPECT_EQ(HexWord(0xFFFFFFFF), "FFFFFFFF");
}

}  // namespace
}  // namespace pkb
