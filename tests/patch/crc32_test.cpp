/*
 * Holds Crc32, CombineCrc32 and WholeCrc32 to known check values and to a slow reference. Random
 * inputs go through BitwiseCrc32 as well, so the expected values come from the shift rule and not
 * from the code under test. The generators have fixed seeds, so a failing input comes back on the
 * next run.
 */
#include "patch/crc32.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/bytes.h"

namespace pkb {
namespace {

using testing::Bytes;

// One bit at a time, as the polynomial defines it.
std::uint32_t BitwiseCrc32(const Bytes& bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    // A set low bit is shifted out and the polynomial folded in; a clear one is only shifted out.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (crc & 1 ? 0xEDB88320 : 0);
  }
  return ~crc;
}

std::uint32_t Crc32Of(const std::string& text) {
  return Crc32(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::int64_t>(text.size()));
}

TEST(Crc32, GivesTheKnownValues) {
  EXPECT_EQ(Crc32Of(""), 0u);
  EXPECT_EQ(Crc32Of("a"), 0xE8B7BE43u);
  EXPECT_EQ(Crc32Of("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32Of("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

// Every length around the eight-byte steps, at every alignment, whole and in two parts.
TEST(Crc32, AgreesWithTheBitwiseRuleAtEveryLengthAndSplit) {
  std::mt19937 random(35);
  Bytes bytes(300);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
  // Lengths 0 to 16 are taken one by one, then the step grows: 16 goes to 18, 32 to 35.
  for (std::size_t start = 0; start < 8; ++start)
    for (std::size_t length = 0; start + length <= bytes.size(); length += 1 + length / 16) {
      const Bytes part(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                       bytes.begin() + static_cast<std::ptrdiff_t>(start + length));
      const std::uint32_t expected = BitwiseCrc32(part);
      ASSERT_EQ(Crc32(part.data(), std::ssize(part)), expected) << start << ' ' << length;
      // The first part is a third, so lengths below 3 begin with an empty part, whose CRC of 0
      // must then work as the start value for the rest.
      const auto half = std::ssize(part) / 3;
      EXPECT_EQ(Crc32(part.data() + half, std::ssize(part) - half, Crc32(part.data(), half)), expected);
    }
}

// The parts' CRCs combined, whatever the cut; a large input summed in parts on threads.
TEST(Crc32, CombinesPartsAndSumsALargeInputInParts) {
  const std::string text = "123456789";
  // Cuts 0 and 9 join an empty part to the whole text.
  for (std::size_t cut = 0; cut <= text.size(); ++cut)
    EXPECT_EQ(CombineCrc32(Crc32Of(text.substr(0, cut)), Crc32Of(text.substr(cut)),
                           static_cast<std::int64_t>(text.size() - cut)),
              0xCBF43926u);
  std::mt19937 random(36);
  for (const std::size_t size : {std::size_t{100}, (std::size_t{5} << 20) + 3}) {
    Bytes bytes(size);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    EXPECT_EQ(WholeCrc32(bytes.data(), std::ssize(bytes)), BitwiseCrc32(bytes)) << size;
  }
}

}  // namespace
}  // namespace pkb
