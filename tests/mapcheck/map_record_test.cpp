/*
 * Tests the record that splits an 8-byte map element into named fields, each with its bits, its
 * value and the check's verdict on it. Most tests build a record from bytes in memory, and several
 * write a field value and decode the result again, so that reading and writing must agree. The
 * faults in a record are compared with those of the element check itself, on hand-made elements
 * and on generated lists. The remaining tests cover element counts and offsets, and the comparison
 * of two records field by field.
 */
#include "mapcheck/map_record.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "mapcheck/map_walk.h"

namespace pkb {
namespace {

using Messages = std::vector<std::string>;

// The kind sits in bits 5 to 2, so consecutive kinds are 4 apart; 0x20 is the first value after
// the banner's and belongs to no kind.
constexpr std::uint8_t kSurface = 0x00, kPath = 0x04, kTrack = 0x08, kScenery = 0x0C, kEntryExit = 0x10,
                       kFenceWall = 0x14, kMultiTile = 0x18, kBanner = 0x1C, kUnknown = 0x20;

// An element of the kind that passes the check: every field 0.
ElementBytes Clean(std::uint8_t byte0) { return {byte0, 0, 0, 0, 0, 0, 0, 0}; }

// A missing name is recorded as a failure and answered with an empty field, so the caller carries
// on instead of following a null pointer. Treat the reference as good for as long as the record
// lives; calls that pass a temporary record read the field within the same expression.
const MapField& FieldNamed(const MapElementRecord& record, std::string_view name) {
  const MapField* field = record.Field(name);
  EXPECT_NE(field, nullptr) << name;
  static const MapField kNone;
  return field ? *field : kNone;
}

// The record after writing `value` into the field, from an element whose other fields pass.
MapElementRecord Written(ElementBytes base, std::string_view name, int value) {
  // The field has to come from a record of the same bytes, since its kind decides which fields
  // exist and where their bits lie.
  const MapElementRecord before = MapElementRecordOf(0, base);
  const auto bytes = WithFieldValue(base, FieldNamed(before, name), value);
  EXPECT_TRUE(bytes.has_value()) << name << ' ' << value;
  // If the write is refused, the failure is already recorded and the unchanged element is decoded
  // instead.
  return MapElementRecordOf(0, bytes.value_or(base));
}

// `accepted` and `rejected` hold values for one field, written one at a time into `base`.
struct FieldCase {
  const char* kind;
  ElementBytes base;
  const char* field;
  std::vector<int> accepted;
  std::vector<int> rejected;
};

// Path slope 4 so that its edge accessory is examined.
const ElementBytes kSlopedPath{kPath, 0, 0, 0, 0x04, 0, 0, 0};

// The base must be free of faults apart from the field under test. The path slope row depends on
// this: slope 4 brings the edge accessory into the check, and the base's accessory of 0 passes.
const std::vector<FieldCase> kFieldCases = {
    {"surface", Clean(kSurface), "byte1", {0x00, 0x80}, {0x01, 0x10, 0x7F, 0x81, 0xFF}},
    {"surface", Clean(kSurface), "slope", {0, 14, 23, 27, 29, 30}, {15, 22, 24, 26, 28, 31}},
    {"surface", Clean(kSurface), "owner", {0, 5, 8, 10}, {6, 7, 9, 11, 15}},
    {"path", Clean(kPath), "byte1", {0x00, 0x0F, 0x80, 0x8F}, {0x10, 0x40, 0x70, 0xFF}},
    {"path", Clean(kPath), "path_type", {0, 5}, {6, 15}},
    {"path", Clean(kPath), "slope", {0, 4, 7}, {1, 3, 8, 15}},
    {"path", kSlopedPath, "edge_accessory", {0, 3, 5, 7, 9, 11}, {4, 8, 12, 31}},
    {"track", Clean(kTrack), "byte1", {0x8F}, {0x10}},
    {"track", Clean(kTrack), "track_element", {0, 100, 102, 114, 116, 204, 211, 212}, {101, 115, 205, 210, 213, 255}},
    {"scenery", Clean(kScenery), "scenery_element", {0, 178}, {179, 255}},
    {"multi-tile", Clean(kMultiTile), "scenery_element", {0, 14}, {15, 255}},
    {"fence", Clean(kFenceWall), "byte1", {0x8F}, {0x10}},
    {"fence", Clean(kFenceWall), "slope", {0, 14, 23, 27, 29, 30}, {15, 22, 24, 26, 28, 31}},
    {"fence", Clean(kFenceWall), "north", {0, 9, 15, 24, 31, 38, 48, 54}, {10, 14, 25, 30, 39, 47, 55, 63}},
    {"fence", Clean(kFenceWall), "south", {0, 9, 15, 24, 31, 38, 48, 54}, {10, 14, 25, 30, 39, 47, 55, 63}},
    {"fence", Clean(kFenceWall), "west", {0, 9, 15, 24, 31, 38, 48, 54}, {10, 14, 25, 30, 39, 47, 55, 63}},
    {"fence", Clean(kFenceWall), "east", {0, 9, 15, 24, 31, 38, 48, 54}, {10, 14, 25, 30, 39, 47, 55, 63}},
};

TEST(MapRecord, EachKindsFieldsAcceptTheirSetsToTheBoundaries) {
  for (const FieldCase& c : kFieldCases) {
    for (const bool accept : {true, false})
      for (const int value : accept ? c.accepted : c.rejected) {
        const MapElementRecord record = Written(c.base, c.field, value);
        const MapField& field = FieldNamed(record, c.field);
        EXPECT_EQ(field.value, value) << c.kind << ' ' << c.field;
        // Being examined is tested apart from being accepted, because a field that the check never
        // reaches also shows as not accepted.
        EXPECT_TRUE(field.examined) << c.kind << ' ' << c.field << ' ' << value;
        EXPECT_EQ(field.accepted, accept) << c.kind << ' ' << c.field << ' ' << value;
        // The whole record's verdict can stand for one field's because the base's other fields
        // pass.
        EXPECT_EQ(record.Faulty(), !accept) << c.kind << ' ' << c.field << ' ' << value;
      }
  }
}

std::vector<std::string_view> CheckedNames(const MapElementRecord& record) {
  std::vector<std::string_view> names;
  // The kind field has another role, so it does not appear in the result even though each record
  // starts with it.
  for (const MapField& field : record.fields)
    if (field.role == FieldRole::kChecked) names.push_back(field.name);
  return names;
}

TEST(MapRecord, KindsNameTheirCheckedFields) {
  using Names = std::vector<std::string_view>;
  // Names are listed in field order, which need not be the order of the fault messages: a path has
  // slope before path_type here, while its check reports the type first.
  const struct {
    std::uint8_t byte0;
    const char* word;
    Names names;
  } cases[] = {
      {kSurface, "surface", {"byte1", "slope", "owner"}},
      {kPath, "path", {"byte1", "slope", "path_type", "edge_accessory"}},
      {kTrack, "track", {"byte1", "track_element"}},
      {kScenery, "scenery (single)", {"byte1", "scenery_element"}},
      {kEntryExit, "entry/exit", {}},
      {kFenceWall, "fence/wall", {"byte1", "slope", "north", "south", "west", "east"}},
      {kMultiTile, "scenery (multiple)", {"byte1", "scenery_element"}},
      {kBanner, "banner", {}},
      {kUnknown, "unknown", {}},
  };
  for (const auto& c : cases) {
    const MapElementRecord record = MapElementRecordOf(0, Clean(c.byte0));
    EXPECT_EQ(MapElementKindWord(record.kind), c.word);
    // The words must convert back to the same kind, so two kinds may not share one.
    EXPECT_EQ(MapElementKindOfWord(c.word), record.kind);
    EXPECT_EQ(record.fields.front().name, "kind");
    EXPECT_EQ(CheckedNames(record), c.names) << c.word;
  }
  // Two kinds have words that begin with "scenery", so the bare word matches neither.
  EXPECT_EQ(MapElementKindOfWord("scenery"), std::nullopt);
}

TEST(MapRecord, FenceEdgeCodesAssembleFromByte5AndANibble) {
  // 0x1B is 00 01 10 11 in binary, which gives south 0, east 1, north 2 and west 3 as upper bits.
  // With the nibbles of 0x4A and 0x52 below them, north is 2 * 16 + 4 = 36, south 5, west 3 * 16 +
  // 10 = 58 and east 1 * 16 + 2 = 18.
  const MapElementRecord record = MapElementRecordOf(0, {kFenceWall, 0, 0, 0, 0, 0x1B, 0x4A, 0x52});
  const struct {
    const char* name;
    int value;
    bool accepted;
  } edges[] = {{"north", 36, true}, {"south", 5, true}, {"west", 58, false}, {"east", 18, true}};
  for (const auto& edge : edges) {
    EXPECT_EQ(FieldNamed(record, edge.name).value, edge.value) << edge.name;
    EXPECT_EQ(FieldNamed(record, edge.name).accepted, edge.accepted) << edge.name;
  }
  // The third number is the place of the part's lowest bit in the value: the two bits from byte 5
  // land at bit 4, the nibble from byte 6 at bit 0.
  EXPECT_EQ(FieldNamed(record, "north").parts[0], (FieldBits{5, 0x0C, 4}));
  EXPECT_EQ(FieldNamed(record, "north").parts[1], (FieldBits{6, 0xF0, 0}));
  EXPECT_EQ(record.faults, Messages{"Fence/wall West code [3A] Error at: 000017"});
  EXPECT_EQ(FieldBitsText(FieldNamed(record, "north")), "byte 5 bits 3-2 + byte 6 bits 7-4");
  EXPECT_EQ(FieldBitsText(FieldNamed(record, "slope")), "byte 4 bits 4-0");
  // A field that takes a whole byte is named without a bit range.
  EXPECT_EQ(FieldBitsText(FieldNamed(record, "byte2")), "byte 2");
  // The kind takes bits 5 to 2, so the rest of byte 0 is one field in two pieces of the same byte.
  EXPECT_EQ(FieldBitsText(FieldNamed(record, "byte0_rest")), "byte 0 bits 7-6 + byte 0 bits 1-0");
}

TEST(MapRecord, FieldsTheCheckDoesNotReachAreNotExamined) {
  // A byte 1 fault ends the element: the bad slope and owner behind it are not reported.
  const MapElementRecord surface = MapElementRecordOf(1, {kSurface, 0x01, 0, 0, 31, 0, 0, 0x60});
  EXPECT_FALSE(FieldNamed(surface, "slope").examined);
  // `accepted` is false for a field that was not examined, so it means a rejection only together
  // with `examined`.
  EXPECT_FALSE(FieldNamed(surface, "slope").accepted);
  // Element 1 starts at 0x10 + 8 = 0x18, and its byte 1 is at 0x19.
  EXPECT_EQ(surface.faults, Messages{"Surface tile - byte 1 Error at: 000019"});
  // A flat path's edge accessory is never read.
  const MapElementRecord flat = MapElementRecordOf(0, {kPath, 0, 0, 0, 0x00, 0x1F, 0, 0});
  EXPECT_FALSE(FieldNamed(flat, "edge_accessory").examined);
  // The accessory value 0x1F would be rejected on a sloped path; on a flat one it must not make
  // the record faulty.
  EXPECT_FALSE(flat.Faulty());
  EXPECT_FALSE(FieldNamed(MapElementRecordOf(0, {kPath, 0, 0, 0, 0x00, 0x02, 0, 0}), "edge_accessory").examined);
  EXPECT_TRUE(FieldNamed(MapElementRecordOf(0, kSlopedPath), "edge_accessory").examined);
  const MapElementRecord unknown = MapElementRecordOf(2, Clean(kUnknown));
  // For an unknown kind, the kind field itself carries the rejection, since no other field is
  // checked.
  EXPECT_TRUE(FieldNamed(unknown, "kind").Rejected());
  EXPECT_EQ(unknown.faults, Messages{"unknown map element encountered at $000020"});
}

// Which bits of each byte the field owns.
ElementBytes MaskOf(const MapField& field) {
  // Masks are combined with OR because two parts may share a byte, as in byte0_rest: 0xC0 and 0x03
  // give 0xC3.
  ElementBytes mask{};
  for (int i = 0; i < field.part_count; ++i)
    mask[static_cast<std::size_t>(field.parts[static_cast<std::size_t>(i)].byte)] |=
        field.parts[static_cast<std::size_t>(i)].mask;
  return mask;
}

TEST(MapRecord, AWriteChangesOnlyTheFieldsBits) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(21);
  for (const std::uint8_t byte0 :
       {kSurface, kPath, kTrack, kScenery, kEntryExit, kFenceWall, kMultiTile, kBanner, kUnknown}) {
    ElementBytes base;
    for (auto& byte : base) byte = static_cast<std::uint8_t>(random());
    // 0xC3 keeps the random bits around the kind and clears bits 5 to 2 for the wanted one.
    base[0] = static_cast<std::uint8_t>((base[0] & 0xC3) | byte0);
    const MapElementRecord record = MapElementRecordOf(0, base);
    // Collects the bits of the fields seen so far. No bit may be claimed twice, and at the end
    // each of the 64 bits must be claimed, so a layout can neither overlap nor leave a gap.
    ElementBytes covered{};
    for (const MapField& field : record.fields) {
      const ElementBytes mask = MaskOf(field);
      for (std::size_t b = 0; b < mask.size(); ++b) {
        EXPECT_EQ(covered[b] & mask[b], 0) << field.name << " overlaps";
        covered[b] |= mask[b];
      }
      // Runs through the field's full range, whether or not the check would accept the value: a
      // write is limited by width, not by verdict.
      for (int value = 0; value <= field.max_value; ++value) {
        const ElementBytes written = WithFieldValue(base, field, value).value();
        for (std::size_t b = 0; b < base.size(); ++b)
          ASSERT_EQ(written[b] & ~mask[b] & 0xFF, base[b] & ~mask[b] & 0xFF) << field.name << ' ' << value;
        // Every layout has the kind field, so even a kind written reads back.
        ASSERT_EQ(FieldNamed(MapElementRecordOf(0, written), field.name).value, value) << field.name;
      }
      // Values just outside the range must be refused, not cut down to the field's bits.
      EXPECT_EQ(WithFieldValue(base, field, field.max_value + 1), std::nullopt) << field.name;
      EXPECT_EQ(WithFieldValue(base, field, -1), std::nullopt) << field.name;
    }
    EXPECT_EQ(covered, (ElementBytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})) << int{byte0};
  }
}

// Bytes that make every kind and both verdicts common.
ByteBuffer GeneratedList(std::uint32_t seed, std::int64_t elements) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kFirstMapElementOffset + elements * kMapElementBytes));
  for (auto& byte : bytes) {
    // One draw in four keeps a full random byte and the others keep only a low nibble, which
    // leaves enough small values for many elements to pass.
    const auto r = static_cast<std::uint32_t>(random());
    byte = static_cast<std::uint8_t>(r % 4 == 0 ? r >> 8 : (r >> 8) & 0x0F);
  }
  // Runs after the fill so that it replaces byte 0 of each element: random() % 9 shifted by two
  // gives 0x00 to 0x20, the eight known kinds and one unknown.
  for (std::size_t at = kFirstMapElementOffset; at < bytes.size(); at += kMapElementBytes)
    bytes[at] = static_cast<std::uint8_t>((random() % 9) << 2);
  return {bytes.data(), static_cast<std::int64_t>(bytes.size())};
}

TEST(MapRecord, FaultsAreTheChecksOwnOnGeneratedLists) {
  int faulty = 0, clean = 0;
  for (const std::uint32_t seed : {1U, 2U, 3U}) {
    ByteBuffer list = GeneratedList(seed, 3000);
    const std::int64_t count = MapElementCount(list);
    ASSERT_GT(count, 1000);
    for (std::int64_t index = 0; index < count; ++index) {
      Messages messages;
      // Starts afresh for each element. The generated elements are whole, so no read has to fall
      // back on a byte from the element before.
      MapReadBytes read;
      CheckMapElement(
          list, MapElementOffset(index), [&](const std::string& message) { messages.push_back(message); }, read);
      const MapElementRecord record = ReadMapElementRecord(list, index);
      ASSERT_EQ(record.faults, messages) << "seed " << seed << " element " << index;
      ++(messages.empty() ? clean : faulty);
    }
  }
  // Without these totals the comparison could pass on lists that hardly contain one of the two
  // verdicts.
  EXPECT_GT(faulty, 1000);
  EXPECT_GT(clean, 1000);
}

TEST(MapRecord, TheListIsTheOneTheElementComparisonWalks) {
  // Three whole elements and 5 bytes left over, which must not count as a fourth.
  const std::vector<std::uint8_t> bytes(16 + 3 * 8 + 5, 0x1C);
  const ByteBuffer buffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(MapElementCount(buffer), 3);
  // With three elements the list covers offsets 16 to 39: 15 is still header, 39 is the last byte
  // of element 2, and 40 is past the end.
  EXPECT_EQ(MapElementHolding(15, 3), std::nullopt);
  EXPECT_EQ(MapElementHolding(16, 3), 0);
  EXPECT_EQ(MapElementHolding(39, 3), 2);
  EXPECT_EQ(MapElementHolding(40, 3), std::nullopt);
  EXPECT_EQ(ReadMapElementRecord(buffer, 2).offset, 0x20);
}

TEST(MapRecord, DifferingFieldsByName) {
  // The two elements differ in the low nibble of byte 6, 0xA against 0xB, so west is 58 here and
  // 59 in the other, while north, in the high nibble, stays equal.
  const MapElementRecord left = MapElementRecordOf(0, {kFenceWall, 0, 0, 0, 0, 0x1B, 0x4A, 0x52});
  const MapElementRecord right = MapElementRecordOf(0, {kFenceWall, 0, 0, 0, 0, 0x1B, 0x4B, 0x52});
  std::vector<std::string_view> names;
  for (std::size_t i = 0; i < left.fields.size(); ++i)
    if (DifferingFields(left, right) >> i & 1) names.push_back(left.fields[i].name);
  EXPECT_EQ(names, (std::vector<std::string_view>{"west"}));
  // A surface has no edge codes: each of the fence's fields that it lacks differs.
  const MapElementRecord surface = MapElementRecordOf(0, Clean(kSurface));
  // The shift relies on kind, byte1 and slope filling bits 0 to 2 of a fence's mask, which puts
  // the four edge codes at bits 3 to 6; a change of field order has to be followed here.
  EXPECT_EQ(DifferingFields(left, surface) >> 3 & 0xF, 0xFU);
}

}  // namespace
}  // namespace pkb
