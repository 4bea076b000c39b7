// The walk over the map-element list of a decoded saved game, and the lines
// of the report that sums it up.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/byte_buffer.h"
#include "mapcheck/map_element.h"

namespace pkb {

constexpr std::int64_t kFirstMapElementOffset = 16;
constexpr std::int64_t kMapElementBytes = 8;
// The walk stops after the element that brings the surface count to this.
constexpr std::int64_t kSurfaceLimit = 16384;
// The walk stops when the element offset reaches this.
constexpr std::int64_t kMapOffsetLimit = 1873472;

enum class WalkEnd { kNoFault, kFault };

struct MapInspectionResult {
  std::int64_t total_count = 0;  // every element examined, faulty and Unknown ones included
  std::int64_t surface_count = 0;
  std::int64_t path_count = 0;
  std::int64_t track_count = 0;
  std::int64_t scenery_count = 0;
  std::int64_t entry_exit_count = 0;
  std::int64_t fence_wall_count = 0;
  std::int64_t multi_tile_scenery_count = 0;
  std::int64_t banner_count = 0;
  // The faulty element's offset after a fault, otherwise the offset after the
  // last element examined.
  std::int64_t end_offset = kFirstMapElementOffset;
  WalkEnd end = WalkEnd::kNoFault;
  // Some element's check read at or past the buffer's end, where the bytes
  // it saw were left over from earlier reads: the list runs past the end of
  // the file. The report does not say it; the command line does.
  bool read_past_end = false;

  friend bool operator==(const MapInspectionResult&, const MapInspectionResult&) = default;
};

// Checks the elements from offset 16 on, 8 bytes apart, and counts them by
// kind (a faulty element counts too). Examines at least one element and stops
// at the first faulty one, after the 16384th surface element, or when the
// next offset reaches 1873472. The buffer's size is not looked at: past its
// end every read delivers nothing and the byte variables, which start at 0 for
// the walk, keep their last values. After a fault the caller moves the view
// to `end_offset`. The buffer's read position is left past the last byte read.
[[nodiscard]] MapInspectionResult WalkMapElements(ByteBuffer& buffer, const MapFaultHandler& report);

// The last surface element's place with the surface elements taken as a grid
// 128 wide, from the surface count minus one as a 32-bit unsigned number (so a
// count of 0 gives row 33554431 and column 127).
struct SurfaceCell {
  std::uint32_t row = 0;
  std::uint32_t column = 0;
};
[[nodiscard]] SurfaceCell LastSurfaceCell(const MapInspectionResult& result);

constexpr int kMapReportLines = 12;

// The report dialog's twelve lines: the nine counts, "End of map elements: "
// with the end offset in six hex digits, and the LastSurfaceCell's row and column.
[[nodiscard]] std::array<std::string, kMapReportLines> MapReportLines(const MapInspectionResult& result);

}  // namespace pkb
