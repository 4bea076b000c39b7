/*
 * Checks single map elements byte by byte against fixed sets of accepted values. CheckMapElement
 * takes the kind from byte 0 and passes an ElementCheck to the routine for that kind, which reads
 * forward, extracts bit fields and reports those outside their set. The order of reads matters:
 * messages take their address from the buffer position, and the read variables outlive the
 * element, so a skipped or extra read can change later results. CheckAccepts answers from the same
 * sets without a buffer.
 */
#include "mapcheck/map_element.h"

#include <array>
#include <initializer_list>

#include "base/hex_text.h"

namespace pkb {

namespace {

// A set of accepted values of a field, 0 to 255, given as inclusive ranges.
class AcceptedSet {
 public:
  struct Range {
    int low;
    int high;
  };
  // Sets one bit for each accepted value in four 64-bit words: 100 lands in word 1, bit 36. Range
  // ends must lie within 0 to 255; for the constexpr sets below, a value outside would not
  // compile.
  constexpr AcceptedSet(std::initializer_list<Range> ranges) {
    for (const Range& range : ranges)
      for (int value = range.low; value <= range.high; ++value)
        words_[static_cast<std::size_t>(value / 64)] |= std::uint64_t{1} << (value % 64);
  }
  // The value selects one of the four words, so it must be 0 to 255.
  [[nodiscard]] constexpr bool Accepts(int value) const {
    return (words_[static_cast<std::size_t>(value / 64)] >> (value % 64)) & 1;
  }

 private:
  std::array<std::uint64_t, 4> words_{};
};

constexpr AcceptedSet kSurfaceByte1{{0x00, 0x00}, {0x80, 0x80}};
constexpr AcceptedSet kSlopeCodes{{0, 14}, {23, 23}, {27, 27}, {29, 30}};
constexpr AcceptedSet kOwnerCodes{{0, 5}, {8, 8}, {10, 10}};
constexpr AcceptedSet kPathTypes{{0, 5}};
constexpr AcceptedSet kPathSlopes{{0, 0}, {4, 7}};
constexpr AcceptedSet kEdgeAccessories{{0, 3}, {5, 7}, {9, 11}};
constexpr AcceptedSet kTrackElements{{0, 100}, {102, 114}, {116, 204}, {211, 212}};
constexpr AcceptedSet kSceneryElements{{0, 178}};
constexpr AcceptedSet kMultiTileSceneryElements{{0, 14}};
// Edge codes have six bits, 0 to 63, so the gaps between these ranges and the values from 55 up
// are rejected.
constexpr AcceptedSet kFenceEdgeCodes{{0, 9}, {15, 24}, {31, 38}, {48, 54}};

// Bits 4 to 6 of byte 1 must be clear for every kind but Surface.
constexpr std::uint8_t kByte1ReservedBits = 0x70;

// One element's check in progress.
class ElementCheck {
 public:
  ElementCheck(ByteBuffer& buffer, std::int64_t offset, const MapFaultHandler& report, MapReadBytes& bytes)
      : buffer_(buffer), offset_(offset), report_(report), bytes_(bytes) {
    buffer_.Seek(offset_);
  }

  [[nodiscard]] ElementFault fault() const { return fault_; }
  [[nodiscard]] std::int64_t offset() const { return offset_; }

  // Reads the next byte into `variable`; past the end the variable keeps its value.
  std::uint8_t Read(std::uint8_t& variable) {
    if (!buffer_.ReadByte(variable)) bytes_.past_end = true;
    return variable;
  }
  // Reads `count` bytes into the shared variable and returns the last.
  std::uint8_t Skip(int count) {
    for (int i = 0; i < count; ++i) Read(bytes_.current);
    return bytes_.current;
  }
  std::uint8_t Next() { return Skip(1); }
  MapReadBytes& bytes() { return bytes_; }

  void Report(const std::string& message) {
    // Set before the handler is called and never cleared, so the element counts as faulty even
    // with an empty handler or when later fields pass.
    fault_ = ElementFault::kFaulty;
    if (report_) report_(message);
  }
  // The message names the byte just read.
  void ReportAtLastByte(const std::string& prefix) { Report(prefix + HexOffset(buffer_.position() - 1)); }
  void ReportValueAtLastByte(const std::string& prefix, int value, const std::string& middle) {
    ReportAtLastByte(prefix + HexByte(static_cast<std::uint8_t>(value)) + middle);
  }
  // Checks the value against its set; true when it is accepted.
  bool Check(const AcceptedSet& set, int value, const std::string& message) {
    if (set.Accepts(value)) return true;
    ReportAtLastByte(message);
    return false;
  }

 private:
  ByteBuffer& buffer_;
  std::int64_t offset_;
  // Held by reference, like the buffer and the read variables, so an ElementCheck must not outlive
  // the call that made it.
  const MapFaultHandler& report_;
  MapReadBytes& bytes_;
  ElementFault fault_ = ElementFault::kNone;
};

int SlopeCode(std::uint8_t byte4) { return byte4 & 0x1F; }

// Byte 1 of every kind but Surface; false when the fault ends the element.
bool CheckByte1(ElementCheck& check, const std::string& word) {
  // Only the masked bits count: 0x8F passes, 0x10 is a fault.
  if ((check.Next() & kByte1ReservedBits) == 0) return true;
  check.ReportAtLastByte(word + " - byte 1 Error at: ");
  return false;
}

void CheckSurface(ElementCheck& check) {
  if (!check.Check(kSurfaceByte1, check.Next(), "Surface tile - byte 1 Error at: ")) return;
  // Byte 1 was the last one read, so skipping three lands on byte 4. The next skip of three lands
  // on byte 7, whose upper four bits are the owner: 0xA3 gives 10 and passes, 0x63 gives 6 and
  // fails. A slope fault does not prevent the owner check.
  check.Check(kSlopeCodes, SlopeCode(check.Skip(3)), "Surface Tile - slope Error at: ");
  check.Check(kOwnerCodes, check.Skip(3) >> 4, "Surface tile - owner Error at: ");
}

void CheckPath(ElementCheck& check) {
  if (!CheckByte1(check, "Path")) return;
  // Byte 4 holds two fields: 0x25 is type 2 with slope 5.
  const std::uint8_t byte4 = check.Skip(3);
  check.Check(kPathTypes, byte4 >> 4, "Path - type (byte 4) Error at: ");
  const int slope = byte4 & 0x0F;
  check.Check(kPathSlopes, slope, "Path - slope Error at: ");
  // With slope 0 the accessory is not examined and bytes 5 to 7 stay unread, so the buffer is left
  // just after byte 4.
  if (slope == 0) return;
  const int accessory = check.Next() & 0x1F;
  if (!kEdgeAccessories.Accepts(accessory))
    check.ReportValueAtLastByte("Path - edge accessory Error [", accessory, "] at: ");
  // Bytes 6 and 7 are read without a check. The reads still matter: they move the buffer to the
  // element's end, leave byte 7 in the shared variable and can set past_end.
  check.Skip(2);
}

void CheckTrack(ElementCheck& check) {
  if (!CheckByte1(check, "Track")) return;
  check.Check(kTrackElements, check.Skip(3), "Track element Error at: ");
}

// A byte 4 that names a scenery object, shown in the message when rejected.
void CheckSceneryByte4(ElementCheck& check, const AcceptedSet& set, const std::string& word) {
  if (!CheckByte1(check, word)) return;
  const std::uint8_t byte4 = check.Skip(3);
  if (!set.Accepts(byte4)) check.ReportValueAtLastByte(word + " element [", byte4, "] Error at: ");
}

void CheckFenceWall(ElementCheck& check) {
  if (!CheckByte1(check, "Fence/wall")) return;
  check.Check(kSlopeCodes, SlopeCode(check.Skip(3)), "Fence/wall - slope Error at: ");
  // Copied out before the messages are built. Each edge code takes its upper two bits from byte 5
  // and its lower four from half of byte 6 or 7. With byte 5 as 0x04 and byte 6 as 0x5A, North is
  // 16 + 5 = 21, which passes, and West is 0 + 10 = 10, which is rejected.
  const int byte5 = check.Next();
  const int byte6 = check.Read(check.bytes().fence_byte6);
  const int byte7 = check.Read(check.bytes().fence_byte7);
  const struct {
    const char* name;
    int code;
  } edges[] = {
      {"North", ((byte5 >> 2) & 3) << 4 | byte6 >> 4},
      {"South", ((byte5 >> 6) & 3) << 4 | byte7 >> 4},
      {"West", (byte5 & 3) << 4 | (byte6 & 0x0F)},
      {"East", ((byte5 >> 4) & 3) << 4 | (byte7 & 0x0F)},
  };
  // Each edge is tested even after a fault, so one element can give up to four messages. They
  // share one address, because no byte is read between them.
  for (const auto& edge : edges)
    if (!kFenceEdgeCodes.Accepts(edge.code))
      check.ReportValueAtLastByte(std::string("Fence/wall ") + edge.name + " code [", edge.code, "] Error at: ");
}

}  // namespace

// Takes the field's value already shifted and masked out of its byte, in the range 0 to 255; for
// an owner that is byte 7 shifted right by four.
bool CheckAccepts(CheckedField field, int value) {
  switch (field) {
    case CheckedField::kSurfaceByte1:
      return kSurfaceByte1.Accepts(value);
    case CheckedField::kByte1:
      return (value & kByte1ReservedBits) == 0;
    case CheckedField::kSlope:
      return kSlopeCodes.Accepts(value);
    case CheckedField::kOwner:
      return kOwnerCodes.Accepts(value);
    case CheckedField::kPathType:
      return kPathTypes.Accepts(value);
    case CheckedField::kPathSlope:
      return kPathSlopes.Accepts(value);
    case CheckedField::kEdgeAccessory:
      return kEdgeAccessories.Accepts(value);
    case CheckedField::kTrackElement:
      return kTrackElements.Accepts(value);
    case CheckedField::kSceneryElement:
      return kSceneryElements.Accepts(value);
    case CheckedField::kMultiTileSceneryElement:
      return kMultiTileSceneryElements.Accepts(value);
    case CheckedField::kEdgeCode:
      return kFenceEdgeCodes.Accepts(value);
  }
  // Reached only by a value that names no enumerator. With no default case, compilers can warn
  // when a new field is not handled.
  return false;
}

MapElementKind KindOfFirstByte(std::uint8_t byte0) {
  // Bits 0, 1, 6 and 7 are ignored. 0x14 gives 5, FenceWall; 0x20 gives 8, Unknown. The cast
  // relies on the order of the enumerators.
  const int field = (byte0 >> 2) & 0x0F;
  return field >= 8 ? MapElementKind::Unknown : static_cast<MapElementKind>(field);
}

std::string MapElementKindWord(MapElementKind kind) {
  // Indexed by the enum's value, so the words must keep its order, with Unknown last.
  constexpr const char* kWords[] = {
      "surface", "path",   "track", "scenery (single)", "entry/exit", "fence/wall", "scenery (multiple)",
      "banner",  "unknown"};
  return kWords[static_cast<std::size_t>(kind)];
}

MapElementCheck CheckMapElement(ByteBuffer& buffer, std::int64_t offset, const MapFaultHandler& report,
                                MapReadBytes& bytes) {
  ElementCheck check(buffer, offset, report, bytes);
  // At the buffer's end this read delivers nothing, and the kind then comes from the byte left
  // over from an earlier read.
  const MapElementKind kind = KindOfFirstByte(check.Next());
  switch (kind) {
    case MapElementKind::Surface:
      CheckSurface(check);
      break;
    case MapElementKind::Path:
      CheckPath(check);
      break;
    case MapElementKind::Track:
      CheckTrack(check);
      break;
    case MapElementKind::Scenery:
      CheckSceneryByte4(check, kSceneryElements, "Scenery");
      break;
    case MapElementKind::EntryExit:
      // Byte 1 is read but not judged, which still moves the buffer and replaces the shared
      // variable. A banner stops after byte 0.
      check.Next();
      break;
    case MapElementKind::FenceWall:
      CheckFenceWall(check);
      break;
    case MapElementKind::MultiTileScenery:
      CheckSceneryByte4(check, kMultiTileSceneryElements, "MultiTileScenery");
      break;
    case MapElementKind::Banner:
      break;
    case MapElementKind::Unknown:
      check.Report("unknown map element encountered at $" + HexOffset(offset));
      break;
  }
  return {kind, check.fault()};
}

}  // namespace pkb
