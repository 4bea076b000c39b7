/*
 * Decodes the eight bytes of a map element into named fields and judges them, and writes a changed
 * field value back into the bytes. A fixed layout for each kind says which bits make up each field
 * and which set of accepted values applies. Filling a record copies that layout, reads the values,
 * marks what the check would not reach, and runs the real check for its messages only if an
 * examined field is rejected. Editing, place texts and comparison all work from the same bit
 * descriptions, so a layout change reaches all of them.
 */
#include "mapcheck/map_record.h"

#include <bit>
#include <cstring>
#include <initializer_list>

#include "base/hex_text.h"
#include "mapcheck/map_compare.h"
#include "mapcheck/map_walk.h"

namespace pkb {

namespace {

// How a kind's field is laid out and judged.
struct FieldPlace {
  std::string_view name;
  std::string_view label;
  FieldRole role;
  // The set that `CheckAccepts` tests the value against; empty for the kind field and the raw
  // fields.
  std::optional<CheckedField> set;
  // With two parts, the shift of the upper one must equal the number of bits in the lower one.
  // Otherwise the value has gaps or overlaps, and `max_value` no longer fits it.
  std::array<FieldBits, 2> parts;
  int part_count;
};

constexpr FieldPlace Whole(std::string_view name, std::string_view label, int byte) {
  return {name, label, FieldRole::kRaw, std::nullopt, {{{byte, 0xFF, 0}, {}}}, 1};
}
constexpr FieldPlace Bits(std::string_view name, std::string_view label, int byte, std::uint8_t mask) {
  return {name, label, FieldRole::kRaw, std::nullopt, {{{byte, mask, 0}, {}}}, 1};
}
constexpr FieldPlace Checked(std::string_view name, std::string_view label, CheckedField set, int byte,
                            std::uint8_t mask) {
  return {name, label, FieldRole::kChecked, set, {{{byte, mask, 0}, {}}}, 1};
}
// A fence/wall edge code: its two high bits from byte 5, its nibble from byte 6 or 7.
constexpr FieldPlace Edge(std::string_view name, std::string_view label, std::uint8_t byte5_mask, int nibble_byte,
                         std::uint8_t nibble_mask) {
  // The byte 5 bits become bits 4 and 5 of the value, above the nibble. For the north edge, byte 5
  // = 0x08 gives 2, moved up to 32, and byte 6 = 0x50 gives 5, so the code is 37 out of at most
  // 63.
  return {
      name, label, FieldRole::kChecked, CheckedField::kEdgeCode, {{{5, byte5_mask, 4}, {nibble_byte, nibble_mask, 0}}},
      2};
}

const FieldPlace kKindField{"kind", "kind field", FieldRole::kKind, std::nullopt, {{{0, 0x3C, 0}, {}}}, 1};
// Joins two separate bit pairs into one value from 0 to 15: byte 0 = 0x81 gives 1 from the low
// pair and 2 from the high pair, moved up to 8, so 9.
const FieldPlace kByte0Rest{"byte0_rest", "bits 0, 1, 6, 7 of byte 0",    FieldRole::kRaw,
                           std::nullopt, {{{0, 0x03, 0}, {0, 0xC0, 2}}}, 2};
const FieldPlace kByte1 = Checked("byte1", "byte 1", CheckedField::kByte1, 1, 0xFF);
const FieldPlace kRawByte1 = Whole("byte1", "byte 1", 1);
const FieldPlace kByte2 = Whole("byte2", "byte 2", 2);
const FieldPlace kByte3 = Whole("byte3", "byte 3", 3);
const FieldPlace kByte4 = Whole("byte4", "byte 4", 4);
const FieldPlace kByte4Rest = Bits("byte4_rest", "bits 5 to 7 of byte 4", 4, 0xE0);
const FieldPlace kByte5 = Whole("byte5", "byte 5", 5);
const FieldPlace kByte6 = Whole("byte6", "byte 6", 6);
const FieldPlace kByte7 = Whole("byte7", "byte 7", 7);
const FieldPlace kSlope = Checked("slope", "slope code", CheckedField::kSlope, 4, 0x1F);

int LowBit(std::uint8_t mask) { return std::countr_zero(static_cast<unsigned>(mask)); }

// A field as every element of the kind has it, its value still to be read.
struct LayoutField {
  MapField field;
  std::optional<CheckedField> set;
};
using Layout = std::vector<LayoutField>;

// Works out once what is the same for every element of a kind. The order of `places` becomes the
// order of the record's fields, and so the bit numbers in `DifferingFields`.
Layout Build(std::initializer_list<FieldPlace> places) {
  Layout layout;
  for (const FieldPlace& place : places) {
    MapField field{
        .name = place.name, .label = place.label, .role = place.role, .parts = place.parts, .part_count = place.part_count};
    int bits = 0;
    for (int i = 0; i < field.part_count; ++i) bits += std::popcount(field.parts[static_cast<std::size_t>(i)].mask);
    // All mask bits set: a mask of 0x1F has 5 bits, so the maximum is 31.
    field.max_value = (1 << bits) - 1;
    // Only a starting value: `MarkUnexamined` may clear it for a particular element.
    field.examined = place.role != FieldRole::kRaw;
    layout.push_back({field, place.set});
  }
  return layout;
}

// The fields of each kind, the kind field first, then the checked fields,
// then the raw ones.
const Layout& LayoutOf(MapElementKind kind) {
  // The layouts are static, so they are built on the first call and the returned reference stays
  // valid. `FillMapElementRecord` can therefore copy from them for each element without building
  // them again.
  static const Layout kSurface =
      Build({kKindField, Checked("byte1", "byte 1", CheckedField::kSurfaceByte1, 1, 0xFF), kSlope,
             Checked("owner", "owner code", CheckedField::kOwner, 7, 0xF0), kByte0Rest, kByte2, kByte3, kByte4Rest,
             kByte5, kByte6, Bits("byte7_rest", "bits 0 to 3 of byte 7", 7, 0x0F)});
  static const Layout kPath =
      Build({kKindField, kByte1, Checked("slope", "slope code", CheckedField::kPathSlope, 4, 0x0F),
             Checked("path_type", "path type", CheckedField::kPathType, 4, 0xF0),
             Checked("edge_accessory", "edge accessory", CheckedField::kEdgeAccessory, 5, 0x1F), kByte0Rest, kByte2,
             kByte3, Bits("byte5_rest", "bits 5 to 7 of byte 5", 5, 0xE0), kByte6, kByte7});
  const auto byte4_kind = [](std::string_view name, std::string_view label, CheckedField set) {
    return Build(
        {kKindField, kByte1, Checked(name, label, set, 4, 0xFF), kByte0Rest, kByte2, kByte3, kByte5, kByte6, kByte7});
  };
  static const Layout kTrack = byte4_kind("track_element", "track element", CheckedField::kTrackElement);
  static const Layout kScenery = byte4_kind("scenery_element", "scenery element", CheckedField::kSceneryElement);
  static const Layout kMultiTile =
      byte4_kind("scenery_element", "scenery element", CheckedField::kMultiTileSceneryElement);
  static const Layout kFenceWall =
      Build({kKindField, kByte1, kSlope, Edge("north", "North edge code", 0x0C, 6, 0xF0),
             Edge("south", "South edge code", 0xC0, 7, 0xF0), Edge("west", "West edge code", 0x03, 6, 0x0F),
             Edge("east", "East edge code", 0x30, 7, 0x0F), kByte0Rest, kByte2, kByte3, kByte4Rest});
  // Nothing past the kind field is examined.
  static const Layout kUnexamined =
      Build({kKindField, kByte0Rest, kRawByte1, kByte2, kByte3, kByte4, kByte5, kByte6, kByte7});
  switch (kind) {
    case MapElementKind::Surface:
      return kSurface;
    case MapElementKind::Path:
      return kPath;
    case MapElementKind::Track:
      return kTrack;
    case MapElementKind::Scenery:
      return kScenery;
    case MapElementKind::FenceWall:
      return kFenceWall;
    case MapElementKind::MultiTileScenery:
      return kMultiTile;
    case MapElementKind::EntryExit:
    case MapElementKind::Banner:
    case MapElementKind::Unknown:
      break;
  }
  return kUnexamined;
}

int ValueOf(const MapField& field, const ElementBytes& bytes) {
  int value = 0;
  for (int i = 0; i < field.part_count; ++i) {
    const FieldBits& part = field.parts[static_cast<std::size_t>(i)];
    // Moves the masked bits down to bit 0, then up to their place in the value. A slope in byte 4
    // = 0xE3 with mask 0x1F gives 3; the top three bits belong to another field.
    value |= ((bytes[static_cast<std::size_t>(part.byte)] & part.mask) >> LowBit(part.mask)) << part.value_shift;
  }
  return value;
}

// A byte 1 fault ends the element, and a flat path's edge accessory is never read.
void MarkUnexamined(std::vector<MapField>& fields) {
  const MapField* byte1 = nullptr;
  const MapField* path_slope = nullptr;
  for (const MapField& field : fields) {
    if (field.name == "byte1") byte1 = &field;
    if (field.name == "slope") path_slope = &field;
  }
  // In a layout where byte 1 is raw, `Rejected` is false because the field is not examined, so
  // nothing is cut short there.
  const bool byte1_ends = byte1 && byte1->Rejected();
  for (MapField& field : fields) {
    // The kind field keeps its state, and so does byte 1, whose own rejection must still show.
    if (field.role != FieldRole::kChecked || &field == byte1) continue;
    // `path_slope` is read only for an `edge_accessory` field. The path layout is the only one
    // with that name and it also has a `slope`, so the pointer is set by then.
    if (byte1_ends || (field.name == "edge_accessory" && path_slope->value == 0)) field.examined = false;
  }
}

// The check's messages for the element, from a run of the check itself over a
// copy of its bytes at offset 0; each message's address (its last six digits)
// is then moved to the element's place.
std::vector<std::string> CheckFaults(const ElementBytes& bytes, std::int64_t offset) {
  ByteBuffer copy(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  MapReadBytes read;
  std::vector<std::string> faults;
  constexpr std::size_t kLocalAddressDigits = 6;
  CheckMapElement(
      copy, 0,
      [&](const std::string& message) {
        // With the copy at offset 0, the address in a message is the byte's number in the element,
        // 0 to 7, so its last digit is enough. For an element at offset 40, an address ending in 4
        // is replaced by the text for offset 44. This relies on each message ending in exactly six
        // address digits.
        const std::size_t cut = message.size() - kLocalAddressDigits;
        const std::int64_t byte = message.back() - '0';
        faults.push_back(message.substr(0, cut) + HexOffset(offset + byte));
      },
      read);
  return faults;
}

}  // namespace

const MapField* MapElementRecord::Field(std::string_view name) const {
  for (const MapField& field : fields)
    if (field.name == name) return &field;
  return nullptr;
}

std::int64_t MapElementOffset(std::int64_t index) { return kFirstMapElementOffset + index * kMapElementBytes; }

// The index of the offset just past the last element equals the number of elements before it.
std::int64_t MapElementCount(const ByteBuffer& buffer) { return MapElementIndex(MapListEnd(buffer)); }

std::optional<std::int64_t> MapElementHolding(std::int64_t offset, std::int64_t count) {
  // A negative index would pass the `index < count` test below, so offsets before the list are
  // turned away first.
  if (offset < kFirstMapElementOffset) return std::nullopt;
  const std::int64_t index = MapElementIndex(offset);
  return index < count ? std::optional(index) : std::nullopt;
}

void FillMapElementRecord(MapElementRecord& record, std::int64_t index, const ElementBytes& bytes) {
  record.index = index;
  record.offset = MapElementOffset(index);
  record.kind = KindOfFirstByte(bytes[0]);
  record.bytes = bytes;
  const Layout& layout = LayoutOf(record.kind);
  // `record` may hold an earlier element. Each slot is overwritten from the layout below, flags
  // included, so nothing of that element stays, while the vector's memory can be used again.
  record.fields.resize(layout.size());
  bool faulty = false;
  for (std::size_t i = 0; i < layout.size(); ++i) {
    MapField& field = record.fields[i];
    field = layout[i].field;
    field.value = ValueOf(field, bytes);
    // The four-bit field can hold 0 to 15, but only 0 to 7 are accepted.
    if (field.role == FieldRole::kKind) field.accepted = field.value < 8;
    if (layout[i].set) field.accepted = CheckAccepts(*layout[i].set, field.value);
    // Provisional: it also counts fields that may turn out not to be examined.
    faulty = faulty || !field.accepted;
  }
  record.faults.clear();
  // Only a path's slope and a rejected byte 1 leave fields unexamined.
  if (record.kind == MapElementKind::Path || faulty) MarkUnexamined(record.fields);
  if (!faulty) return;
  // Looks again after the marking. A flat path whose edge accessory alone is outside its set has
  // `faulty` true but no rejected field, so it gets no messages and the check is not run.
  for (const MapField& field : record.fields)
    if (field.Rejected()) {
      record.faults = CheckFaults(bytes, record.offset);
      break;
    }
}

MapElementRecord MapElementRecordOf(std::int64_t index, const ElementBytes& bytes) {
  MapElementRecord record;
  FillMapElementRecord(record, index, bytes);
  return record;
}

void ReadMapElementRecord(const ByteBuffer& buffer, std::int64_t index, MapElementRecord& record) {
  ElementBytes bytes;
  // Nothing is checked here: the buffer must hold all eight bytes at the element's offset.
  std::memcpy(bytes.data(), buffer.data() + MapElementOffset(index), bytes.size());
  FillMapElementRecord(record, index, bytes);
}

MapElementRecord ReadMapElementRecord(const ByteBuffer& buffer, std::int64_t index) {
  MapElementRecord record;
  ReadMapElementRecord(buffer, index, record);
  return record;
}

std::optional<ElementBytes> WithFieldValue(const ElementBytes& bytes, const MapField& field, int value) {
  // A larger value would lose its high bits in the masks below and be stored as a different one.
  if (value < 0 || value > field.max_value) return std::nullopt;
  ElementBytes result = bytes;
  for (int i = 0; i < field.part_count; ++i) {
    const FieldBits& part = field.parts[static_cast<std::size_t>(i)];
    std::uint8_t& byte = result[static_cast<std::size_t>(part.byte)];
    // The reverse of `ValueOf`. North edge code 37 puts 37 >> 4 = 2 into byte 5 as 0x08; for byte
    // 6, 37 << 4 is 0x250, and the mask keeps 0x50, dropping the bits that belong to byte 5.
    const int bits = (value >> part.value_shift) << LowBit(part.mask);
    byte = static_cast<std::uint8_t>((byte & ~part.mask) | (bits & part.mask));
  }
  return result;
}

std::string FieldBitsText(const MapField& field) {
  std::string text;
  // The part that holds the value's high bits first.
  const bool high_first = field.part_count < 2 || field.parts[0].value_shift > field.parts[1].value_shift;
  for (int n = 0; n < field.part_count; ++n) {
    // Counts down when the first part holds the low bits, so `byte0_rest` reads "byte 0 bits 7-6 +
    // byte 0 bits 1-0".
    const FieldBits& part = field.parts[static_cast<std::size_t>(high_first ? n : field.part_count - 1 - n)];
    if (!text.empty()) text += " + ";
    text += "byte " + std::to_string(part.byte);
    if (part.mask == 0xFF) continue;
    const int low = LowBit(part.mask);
    // The count of leading zeros is taken over 8 bits: 0x1F has three, so the top bit is 4. The
    // range text is right only for a mask without gaps.
    const int high = 7 - std::countl_zero(static_cast<std::uint8_t>(part.mask));
    text += high == low ? " bit " + std::to_string(low) : " bits " + std::to_string(high) + "-" + std::to_string(low);
  }
  return text;
}

std::uint64_t DifferingFields(const MapElementRecord& record, const MapElementRecord& other) {
  std::uint64_t differing = 0;
  for (std::size_t i = 0; i < record.fields.size(); ++i) {
    // Matched by name because positions vary with the kind: `byte4_rest` is field 7 of a surface
    // element but field 10 of a fence or wall. Fields that only `other` has set no bit.
    const MapField* match = other.Field(record.fields[i].name);
    if (!match || match->value != record.fields[i].value) differing |= std::uint64_t{1} << i;
  }
  return differing;
}

std::optional<MapElementKind> MapElementKindOfWord(std::string_view word) {
  // Relies on the kinds being numbered from 0 without gaps. The word must match exactly, including
  // case.
  for (std::size_t kind = 0; kind < kMapElementKinds; ++kind)
    if (MapElementKindWord(static_cast<MapElementKind>(kind)) == word) return static_cast<MapElementKind>(kind);
  return std::nullopt;
}

}  // namespace pkb
