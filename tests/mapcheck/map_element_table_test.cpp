/*
 * Tests the table that lists one pane's map elements, on two small lists that differ in one
 * repaired fence and one added banner. The table is rebuilt from its own pane and the other one,
 * then asked for the rows a filter leaves, for the way between rows and element indexes, or for
 * the fields that differ. The last test needs no table and checks the texts made from single
 * records.
 */
#include "mapcheck/map_element_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/bytes.h"

namespace pkb {
namespace {

using pkb::testing::Bytes;

// Puts 16 zero bytes before the elements, so element i starts at 16 + 8 * i and the fence at index
// 1 lies at 0x18.
ByteBuffer ListOf(const std::vector<Bytes>& elements) {
  Bytes bytes(16, 0);
  for (const Bytes& element : elements) bytes.insert(bytes.end(), element.begin(), element.end());
  return {bytes.data(), static_cast<std::int64_t>(bytes.size())};
}

const Bytes kSurface{0x00, 0, 0, 0, 0, 0, 0, 0x50};
// The West code has bits 1 and 0 of byte 5 above the low nibble of byte 6: 0x1B and 0x4A give 3
// and 0xA, so 0x3A or 58. In the good fence 0x18 and 0x48 give 0 and 8. The other three codes are
// equal in both, so west is the one field that differs.
const Bytes kBadFence{0x14, 0, 0, 0, 0, 0x1B, 0x4A, 0x52};   // West 58: rejected
const Bytes kGoodFence{0x14, 0, 0, 0, 0, 0x18, 0x48, 0x52};  // West 8
const Bytes kTrack{0x08, 0, 0, 0, 7, 0, 0, 0};
const Bytes kPath{0x04, 0, 0, 0, 0, 0, 0, 0};
const Bytes kBanner{0x1C, 0, 0, 0, 0, 0, 0, 0};
const Bytes kOtherBanner{0x1C, 1, 0, 0, 0, 0, 0, 0};

// The right pane fixes the fence in place and has one element more at the end.
const ByteBuffer kLeft = ListOf({kSurface, kBadFence, kTrack, kPath, kBanner});
const ByteBuffer kRight = ListOf({kSurface, kGoodFence, kTrack, kPath, kBanner, kOtherBanner});

std::vector<std::int64_t> Rows(const MapElementTable& table) {
  std::vector<std::int64_t> indexes;
  for (std::int64_t row = 0; row < table.RowCount(); ++row) indexes.push_back(table.IndexOfRow(row));
  return indexes;
}

// Bit i of the mask stands for fields[i], so the names come out in field order.
std::vector<std::string_view> FieldNames(const MapElementRecord& record, std::uint64_t bits) {
  std::vector<std::string_view> names;
  for (std::size_t i = 0; i < record.fields.size(); ++i)
    if (bits >> i & 1) names.push_back(record.fields[i].name);
  return names;
}

TEST(MapElementTable, FiltersByKindVerdictAndDifference) {
  using Indexes = std::vector<std::int64_t>;
  constexpr auto kNoKind = std::nullopt;
  const struct {
    Pane side;
    ElementFilter filter;
    Indexes rows;
  } cases[] = {
      {Pane::kLeft, {kNoKind, false, false}, {0, 1, 2, 3, 4}},
      {Pane::kLeft, {MapElementKind::FenceWall, false, false}, {1}},
      {Pane::kLeft, {kNoKind, true, false}, {1}},
      {Pane::kLeft, {kNoKind, false, true}, {1}},
      {Pane::kLeft, {MapElementKind::Path, false, true}, {}},
      {Pane::kRight, {kNoKind, true, false}, {}},
      {Pane::kRight, {kNoKind, false, true}, {1, 5}},
      {Pane::kRight, {MapElementKind::Banner, false, false}, {4, 5}},
  };
  for (const auto& c : cases) {
    MapElementTable table;
    const bool left = c.side == Pane::kLeft;
    table.Rebuild(left ? kLeft : kRight, left ? kRight : kLeft, c.side, c.filter);
    EXPECT_EQ(Rows(table), c.rows) << left << c.filter.faulty_only << c.filter.differing_only;
  }
}

TEST(MapElementTable, RowsAndIndexesMapBothWays) {
  MapElementTable table;
  table.Rebuild(kRight, kLeft, Pane::kRight, {MapElementKind::Banner, false, false});
  // The banners are elements 4 and 5, so index 5 is in row 1. The track at index 3 is filtered out
  // and has no row.
  EXPECT_EQ(table.RowOfIndex(5), 1);
  EXPECT_EQ(table.RowOfIndex(3), std::nullopt);
  table.Rebuild(kRight, kLeft, Pane::kRight, {});
  EXPECT_EQ(table.RowCount(), 6);
  EXPECT_EQ(table.RowOfIndex(3), 3);
  EXPECT_EQ(table.RowOfIndex(6), std::nullopt);
}

TEST(MapElementTable, DifferingFieldsComeFromTheAlignedElement) {
  MapElementTable table;
  table.Rebuild(kLeft, kRight, Pane::kLeft, {});
  const MapElementRecord fence = ReadMapElementRecord(kLeft, 1);
  EXPECT_EQ(FieldNames(fence, table.DifferingFieldsOf(fence, kRight)), std::vector<std::string_view>{"west"});
  EXPECT_EQ(table.DifferingFieldsOf(ReadMapElementRecord(kLeft, 2), kRight), 0U);
  EXPECT_FALSE(table.Differs(4));

  // The element the left pane lacks differs in every field.
  table.Rebuild(kRight, kLeft, Pane::kRight, {});
  const MapElementRecord added = ReadMapElementRecord(kRight, 5);
  // One bit for each field: n fields give 2^n - 1. The shift needs n to be below 64.
  EXPECT_EQ(table.DifferingFieldsOf(added, kLeft), (std::uint64_t{1} << added.fields.size()) - 1);
  // Nothing differs without a second pane.
  table.Rebuild(kLeft, ByteBuffer(), Pane::kLeft, {});
  EXPECT_FALSE(table.Differs(1));
}

TEST(MapElementTable, TextsOfRowsAndFields) {
  const MapElementRecord fence = ReadMapElementRecord(kLeft, 1);
  // 3A is West's 58 in hex, and the address is that of the fence's byte 7: 0x18 + 7 = 0x1F.
  EXPECT_EQ(ElementVerdictText(fence), "Fence/wall West code [3A] Error at: 00001F");
  EXPECT_EQ(ElementStatusText(fence), "Element #1 at 000018: Fence/wall West code [3A] Error at: 00001F");
  EXPECT_EQ(ElementStatusText(ReadMapElementRecord(kLeft, 0)), "Element #0 at 000010: OK");
  std::vector<std::string> cells;
  // Byte 2 is a field without a check, so it gives no cell here.
  for (const std::size_t field : CheckedFieldNumbers(fence)) cells.push_back(FieldCellText(fence.fields[field]));
  EXPECT_EQ(cells,
            (std::vector<std::string>{"Byte 1: 0", "Slope: 0", "North: 36", "South: 5", "West: 58", "East: 18"}));
  const MapField& west = *fence.Field("west");
  EXPECT_EQ(FieldVerdictText(west), "rejected");
  EXPECT_EQ(FieldVerdictText(*fence.Field("north")), "accepted");
  EXPECT_EQ(FieldVerdictText(*fence.Field("byte2")), "not checked");
  EXPECT_EQ(FieldRangeText(west), "west takes a value from 0 to " + std::to_string(west.max_value) + ".");
  EXPECT_EQ(FieldPlaceText(*fence.Field("byte2")), "byte 2, 0 to 255");
}

}  // namespace
}  // namespace pkb
