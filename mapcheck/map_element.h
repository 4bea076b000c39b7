// One 8-byte map element of a decoded saved game: its kind, and the check of
// the fields that kind has, reporting each rejected field with its address.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/byte_buffer.h"

namespace pkb {

// Bits 2 to 5 of byte 0; kind fields 8 to 15 (bit 5 set) are Unknown.
enum class MapElementKind { Surface, Path, Track, Scenery, EntryExit, FenceWall, MultiTileScenery, Banner, Unknown };

[[nodiscard]] MapElementKind KindOfFirstByte(std::uint8_t byte0);

// The kind as the inspection report words it ("surface", "scenery (single)");
// "unknown" for Unknown.
[[nodiscard]] std::string MapElementKindWord(MapElementKind kind);

// Receives one fault message; returns once the user has seen it.
using MapFaultHandler = std::function<void(const std::string& message)>;

// The variables the bytes are read into. They live for a whole walk and start
// at 0: a read at or past the buffer's end delivers nothing, and the check
// goes on with what the variable last received, possibly from an earlier
// element. Bytes 6 and 7 of a FenceWall element have their own variables;
// every other byte goes into `current`.
struct MapReadBytes {
  std::uint8_t current = 0;
  std::uint8_t fence_byte6 = 0;
  std::uint8_t fence_byte7 = 0;
  bool past_end = false;  // set once a read met the end and delivered nothing
};

enum class ElementFault { kNone, kFaulty };

struct MapElementCheck {
  MapElementKind kind = MapElementKind::Unknown;
  ElementFault fault = ElementFault::kNone;

  friend bool operator==(const MapElementCheck&, const MapElementCheck&) = default;
};

// Checks the element at `offset` of `buffer`: seeks there and reads single
// bytes forward, only as many as the kind's checks need, and hands each fault
// message to `report` in the order found. A byte 1 fault or an unknown kind
// ends the element; the other faults go on to the next check. A message's
// address is the read position less one after the last byte read (the
// element's own offset for an unknown kind). The buffer's read position is
// left just past the last byte read.
MapElementCheck CheckMapElement(ByteBuffer& buffer, std::int64_t offset, const MapFaultHandler& report,
                                MapReadBytes& bytes);

// The fields the check examines, each with the set of values it accepts.
enum class CheckedField {
  kSurfaceByte1,  // the whole of byte 1 of a Surface element
  kByte1,         // byte 1 of the other examined kinds: bits 4 to 6 clear
  kSlope,         // Surface and FenceWall
  kOwner,
  kPathType,
  kPathSlope,
  kEdgeAccessory,
  kTrackElement,
  kSceneryElement,
  kMultiTileSceneryElement,
  kEdgeCode,  // each of the four FenceWall edge codes
};

// Whether the check lets `value` of `field` pass.
[[nodiscard]] bool CheckAccepts(CheckedField field, int value);

}  // namespace pkb
