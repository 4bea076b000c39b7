/*
 * Tests the check of a single 8-byte map element by its exact messages, its verdict and the read
 * position it leaves. The fault and range tests go through one helper that puts the element after
 * a 16-byte header and collects what is reported. The position shows where a check stopped, which
 * separates a fault that ends the check from one that lets later bytes be checked too. The last
 * two tests cover reads past the buffer's end, where values read earlier take the place of the
 * lacking bytes.
 */
#include "mapcheck/map_element.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace pkb {
namespace {

using pkb::testing::Bytes;
using Messages = std::vector<std::string>;

constexpr std::int64_t kAt = 0x10;

struct Checked {
  MapElementCheck result;
  Messages messages;
  std::int64_t position_after;  // tells how many bytes were read
};

// The element's bytes at offset 0x10 after 16 bytes of header.
Checked Check(const Bytes& element, MapReadBytes bytes = {}) {
  // The file ends with the element's last byte, so a short element makes later reads run out. The
  // 0xEE filler stays in the header, where a read at a wrong offset would meet it.
  Bytes file(kAt + element.size(), 0xEE);
  std::copy(element.begin(), element.end(), file.begin() + kAt);
  ByteBuffer buffer(file.data(), static_cast<std::int64_t>(file.size()));
  Checked checked;
  checked.result = CheckMapElement(
      buffer, kAt, [&](const std::string& message) { checked.messages.push_back(message); }, bytes);
  checked.position_after = buffer.position();
  return checked;
}

TEST(MapElement, KindComesFromBits2To5OfByte0) {
  // Bits 0, 1, 6 and 7 must not matter: 0x83 is still a surface, and 0x1F, with 7 in bits 2 to 5,
  // a banner. The values 8 and 15, from 0x20 and 0x3C, have no kind.
  struct Case {
    std::uint8_t byte0;
    MapElementKind kind;
  } const cases[] = {
      {0x00, MapElementKind::Surface},          {0x40, MapElementKind::Surface},   {0x83, MapElementKind::Surface},
      {0xC0, MapElementKind::Surface},          {0x04, MapElementKind::Path},      {0x08, MapElementKind::Track},
      {0x0C, MapElementKind::Scenery},          {0x10, MapElementKind::EntryExit}, {0x14, MapElementKind::FenceWall},
      {0x18, MapElementKind::MultiTileScenery}, {0x1F, MapElementKind::Banner},    {0x20, MapElementKind::Unknown},
      {0x3C, MapElementKind::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(KindOfFirstByte(c.byte0), c.kind) << static_cast<int>(c.byte0);
}

struct FaultCase {
  const char* name;
  Bytes element;
  Messages messages;
  std::int64_t position_after;
};

void ExpectFaults(const FaultCase& c) {
  const Checked checked = Check(c.element);
  EXPECT_EQ(checked.messages, c.messages) << c.name;
  EXPECT_EQ(checked.result.fault, c.messages.empty() ? ElementFault::kNone : ElementFault::kFaulty) << c.name;
  EXPECT_EQ(checked.position_after, c.position_after) << c.name;
}

TEST(MapElement, FaultsAreReportedInOrderWithTheAddressOfTheirByte) {
  // A rejected byte 1 ends the check: surface-byte1-ends stops at 0x12 with its bad slope and
  // owner unread. A bad slope, path type or edge code does not, so one fence can give five
  // messages. An edge code takes bits from byte 5 and from byte 6 or 7, yet its message names byte
  // 7, at 0x17. The path with 0x50 in byte 4 stops at 0x15 and never looks at its byte 5.
  const FaultCase cases[] = {
      {"unknown", {0x20, 0, 0, 0, 0, 0, 0, 0}, {"unknown map element encountered at $000010"}, 0x11},
      {"surface-byte1-ends", {0x00, 0x01, 0, 0, 0x1F, 0, 0, 0x60}, {"Surface tile - byte 1 Error at: 000011"}, 0x12},
      {"surface-slope-and-owner",
       {0x00, 0x80, 0, 0, 0x1F, 0, 0, 0x60},
       {"Surface Tile - slope Error at: 000014", "Surface tile - owner Error at: 000017"},
       0x18},
      {"surface-clean", {0xC0, 0x80, 0xFF, 0xFF, 0xEE, 0xFF, 0xFF, 0xAF}, {}, 0x18},
      {"path-flat-skips-byte5", {0x04, 0x8F, 0, 0, 0x50, 0xFF, 0xFF, 0xFF}, {}, 0x15},
      {"path-three-faults",
       {0x04, 0x00, 0, 0, 0x61, 0x04, 0, 0},
       {"Path - type (byte 4) Error at: 000014", "Path - slope Error at: 000014",
        "Path - edge accessory Error [04] at: 000015"},
       0x18},
      {"path-accessory-masked",
       {0x04, 0x00, 0, 0, 0x04, 0xEC, 0, 0},
       {"Path - edge accessory Error [0C] at: 000015"},
       0x18},
      {"path-byte1", {0x04, 0x10, 0, 0, 0x61, 0x04, 0, 0}, {"Path - byte 1 Error at: 000011"}, 0x12},
      {"track-byte1", {0x08, 0x70, 0, 0, 0, 0, 0, 0}, {"Track - byte 1 Error at: 000011"}, 0x12},
      {"track-element", {0x08, 0x0F, 0, 0, 101, 0, 0, 0}, {"Track element Error at: 000014"}, 0x15},
      {"scenery-byte1", {0x0C, 0x20, 0, 0, 0, 0, 0, 0}, {"Scenery - byte 1 Error at: 000011"}, 0x12},
      {"scenery-element", {0x0C, 0x00, 0, 0, 179, 0, 0, 0}, {"Scenery element [B3] Error at: 000014"}, 0x15},
      {"multi-byte1", {0x18, 0x40, 0, 0, 0, 0, 0, 0}, {"MultiTileScenery - byte 1 Error at: 000011"}, 0x12},
      {"multi-element", {0x18, 0x00, 0, 0, 15, 0, 0, 0}, {"MultiTileScenery element [0F] Error at: 000014"}, 0x15},
      {"fence-byte1", {0x14, 0x11, 0, 0, 0, 0, 0, 0}, {"Fence/wall - byte 1 Error at: 000011"}, 0x12},
      {"fence-all-edges",
       {0x14, 0x00, 0, 0, 0x00, 0xFF, 0xFF, 0xFF},
       {"Fence/wall North code [3F] Error at: 000017", "Fence/wall South code [3F] Error at: 000017",
        "Fence/wall West code [3F] Error at: 000017", "Fence/wall East code [3F] Error at: 000017"},
       0x18},
      {"fence-slope-and-edges",
       {0x14, 0x00, 0, 0, 0x0F, 0xFF, 0xFF, 0xFF},
       {"Fence/wall - slope Error at: 000014", "Fence/wall North code [3F] Error at: 000017",
        "Fence/wall South code [3F] Error at: 000017", "Fence/wall West code [3F] Error at: 000017",
        "Fence/wall East code [3F] Error at: 000017"},
       0x18},
      {"fence-west-only",
       {0x14, 0x00, 0, 0, 0, 0x1B, 0x4A, 0x52},
       {"Fence/wall West code [3A] Error at: 000017"},
       0x18},
      {"entry-exit-anything", {0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {}, 0x12},
      {"banner-anything", {0x1C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {}, 0x11},
  };
  for (const FaultCase& c : cases) ExpectFaults(c);
}

// Whether the field value passes, with the element's other fields clean.
bool Passes(Bytes element) { return Check(element).messages.empty(); }

TEST(MapElement, AcceptedSetsOfEachField) {
  // The slope is the low five bits of byte 4: with 0xE0 added, 14 becomes 0xEE and must still
  // pass.
  for (const int slope : {0, 14, 23, 27, 29, 30}) {
    for (const int high_bits : {0x00, 0xE0}) {
      EXPECT_TRUE(Passes({0x00, 0x00, 0, 0, static_cast<std::uint8_t>(slope | high_bits), 0, 0, 0})) << slope;
      EXPECT_TRUE(Passes({0x14, 0x00, 0, 0, static_cast<std::uint8_t>(slope | high_bits), 0, 0, 0})) << slope;
    }
  }
  for (const int slope : {15, 22, 24, 26, 28, 31}) {
    EXPECT_FALSE(Passes({0x00, 0x00, 0, 0, static_cast<std::uint8_t>(slope | 0xE0), 0, 0, 0})) << slope;
    EXPECT_FALSE(Passes({0x14, 0x00, 0, 0, static_cast<std::uint8_t>(slope), 0, 0, 0})) << slope;
  }
  // The owner is the high nibble of byte 7. The low nibble, here 0xF, must change nothing: owner
  // 10 is written 0xAF.
  for (const int owner : {0, 5, 8, 10})
    EXPECT_TRUE(Passes({0, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(owner << 4 | 0xF)}));
  for (const int owner : {6, 7, 9, 11, 15})
    EXPECT_FALSE(Passes({0, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(owner << 4)}));
  // The samples stand at the edges of the gaps: 100 and 102 pass around 101, 204 and 211 around
  // 205 to 210.
  for (const int track : {0, 100, 102, 114, 116, 204, 211, 212})
    EXPECT_TRUE(Passes({0x08, 0, 0, 0, static_cast<std::uint8_t>(track)}));
  for (const int track : {101, 115, 205, 210, 213, 255})
    EXPECT_FALSE(Passes({0x08, 0, 0, 0, static_cast<std::uint8_t>(track)}));
  // One below the 179 and 15 that the fault table rejects, which pins both upper limits.
  EXPECT_TRUE(Passes({0x0C, 0, 0, 0, 178}));
  EXPECT_TRUE(Passes({0x18, 0, 0, 0, 14}));
  // Byte 4 is 0x54 because a path with 0x50 there skips byte 5, and then even a bad accessory
  // would pass. The top three bits of byte 5 are ignored: accessory 11 is written 0xEB.
  for (const int accessory : {0, 3, 5, 7, 9, 11})
    EXPECT_TRUE(Passes({0x04, 0, 0, 0, 0x54, static_cast<std::uint8_t>(accessory | 0xE0), 0, 0})) << accessory;
  for (const int accessory : {4, 8, 12, 31})
    EXPECT_FALSE(Passes({0x04, 0, 0, 0, 0x54, static_cast<std::uint8_t>(accessory), 0, 0}));
  for (const int edge : {0, 9, 15, 24, 31, 38, 48, 54}) {
    // The West code: bits 1 and 0 of byte 5 above the low nibble of byte 6.
    const auto byte5 = static_cast<std::uint8_t>(edge >> 4), byte6 = static_cast<std::uint8_t>(edge & 0x0F);
    // Code 38 is 0x26, so byte 5 is 2 and byte 6 is 6. The other three codes stay 0, which passes,
    // so the result rests on West alone.
    EXPECT_TRUE(Passes({0x14, 0, 0, 0, 0, byte5, byte6, 0})) << edge;
  }
  for (const int edge : {10, 14, 25, 30, 39, 47, 55, 63}) {
    const auto byte5 = static_cast<std::uint8_t>(edge >> 4), byte6 = static_cast<std::uint8_t>(edge & 0x0F);
    EXPECT_FALSE(Passes({0x14, 0, 0, 0, 0, byte5, byte6, 0})) << edge;
  }
  // Surfaces are left out because they reject 0x01 in byte 1, entry/exits and banners because they
  // take even 0xFF there. The list names its element type since an int variable inside the braces
  // below would be a narrowing conversion, which the language forbids.
  for (const std::uint8_t kind : std::initializer_list<std::uint8_t>{0x04, 0x08, 0x0C, 0x14, 0x18}) {
    EXPECT_TRUE(Passes({kind, 0x8F, 0, 0, 0, 0, 0, 0})) << static_cast<int>(kind);
    EXPECT_FALSE(Passes({kind, 0x10, 0, 0, 0, 0, 0, 0})) << static_cast<int>(kind);
  }
}

TEST(MapElement, ARunOutReadKeepsTheVariablesOldValueAndItsPosition) {
  // A path whose byte 5 lies past the end: the accessory is checked on byte 4's value.
  const Checked checked = Check({0x04, 0x00, 0x00, 0x00, 0x0C});
  // The value 0x0C serves twice: it is rejected as the slope and then again as the accessory. Both
  // messages name 0x14, since the failed read leaves the position just behind byte 4.
  EXPECT_EQ(checked.messages,
            (Messages{"Path - slope Error at: 000014", "Path - edge accessory Error [0C] at: 000014"}));
  EXPECT_EQ(checked.position_after, 0x15);
}

TEST(MapElement, AnElementWhollyPastTheEndIsCheckedOnTheWalksLastBytes) {
  ByteBuffer empty;
  Messages messages;
  // With no byte to read, the kind comes from the last value read, set here to 0x20, which has no
  // kind.
  MapReadBytes bytes{.current = 0x20, .fence_byte6 = 0, .fence_byte7 = 0};
  const MapElementCheck result = CheckMapElement(
      empty, 0x40, [&](const std::string& m) { messages.push_back(m); }, bytes);
  EXPECT_EQ(result, (MapElementCheck{MapElementKind::Unknown, ElementFault::kFaulty}));
  EXPECT_EQ(messages, Messages{"unknown map element encountered at $000040"});
  EXPECT_EQ(empty.position(), 0x40);
}

}  // namespace
}  // namespace pkb
