// One map element as a record of named fields: where each field's bits lie,
// its value, and whether the check accepts it; with the check's own fault
// messages. Plain values, so that every view (window, command line, page)
// shows and edits the same record.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_buffer.h"
#include "mapcheck/map_element.h"

namespace pkb {

using ElementBytes = std::array<std::uint8_t, 8>;

// Some bits of one byte of the element: the field's value holds them, moved
// down to bit 0 of the mask and then up by `value_shift`.
struct FieldBits {
  int byte = 0;
  std::uint8_t mask = 0;
  int value_shift = 0;

  friend bool operator==(const FieldBits&, const FieldBits&) = default;
};

enum class FieldRole {
  kKind,     // the kind field of byte 0
  kChecked,  // a field the check has a set of accepted values for
  kRaw,      // bytes 2 and 3 and the bits no check names: shown, never examined
};

struct MapField {
  std::string_view name;   // "slope", "north", "byte2": the key in JSON
  std::string_view label;  // "slope code", "North edge code"
  FieldRole role = FieldRole::kRaw;
  std::array<FieldBits, 2> parts{};  // an edge code has two; other fields one
  int part_count = 1;
  int value = 0;
  int max_value = 0;
  // The check looks at this field of this element: not after a fault that
  // ends the element, nor a path's edge accessory on a flat path.
  bool examined = false;
  // The check's set holds the value (true for raw fields and an Unknown kind's bytes).
  bool accepted = true;

  [[nodiscard]] bool Rejected() const { return examined && !accepted; }
};

struct MapElementRecord {
  std::int64_t index = 0;
  std::int64_t offset = 0;
  MapElementKind kind = MapElementKind::Unknown;
  ElementBytes bytes{};
  // The kind field first, then the kind's checked fields in the order
  // byte1, slope, owner, path_type, edge_accessory, track_element,
  // scenery_element, north, south, west, east; then the raw fields by byte.
  std::vector<MapField> fields;
  // What CheckMapElement reports for this element, in its order.
  std::vector<std::string> faults;

  [[nodiscard]] bool Faulty() const { return !faults.empty(); }
  // Nothing for a name this kind has no field of.
  [[nodiscard]] const MapField* Field(std::string_view name) const;
};

// The offset of the element with this index in the list.
[[nodiscard]] std::int64_t MapElementOffset(std::int64_t index);
// The number of elements in the list of `buffer`: the list the element
// comparison walks, up to MapListEnd.
[[nodiscard]] std::int64_t MapElementCount(const ByteBuffer& buffer);
// The index of the element holding the byte at `offset` in a list of
// `count` elements; nothing outside the list.
[[nodiscard]] std::optional<std::int64_t> MapElementHolding(std::int64_t offset, std::int64_t count);

// The record of an element from its bytes; `index` places it in the list.
[[nodiscard]] MapElementRecord MapElementRecordOf(std::int64_t index, const ElementBytes& bytes);
// The record of the element `index` of the list of `buffer`, which must hold it.
[[nodiscard]] MapElementRecord ReadMapElementRecord(const ByteBuffer& buffer, std::int64_t index);
// The same into `record`, whose memory is used again: for walks over the whole list.
void FillMapElementRecord(MapElementRecord& record, std::int64_t index, const ElementBytes& bytes);
void ReadMapElementRecord(const ByteBuffer& buffer, std::int64_t index, MapElementRecord& record);

// The element's bytes with `field` set to `value`: only the field's bits
// change. Nothing for a value outside 0..max_value.
[[nodiscard]] std::optional<ElementBytes> WithFieldValue(const ElementBytes& bytes, const MapField& field, int value);

// Where the field lies: "byte 4 bits 4-0", "byte 5 bits 3-2 + byte 6 bits 7-4", "byte 2".
[[nodiscard]] std::string FieldBitsText(const MapField& field);

// Bit i set: fields[i] of `record` differs from the field of the same name
// in `other`, or `other` has no such field.
[[nodiscard]] std::uint64_t DifferingFields(const MapElementRecord& record, const MapElementRecord& other);

// The kind as the report words it, and back; "unknown" for Unknown.
[[nodiscard]] std::optional<MapElementKind> MapElementKindOfWord(std::string_view word);

}  // namespace pkb
