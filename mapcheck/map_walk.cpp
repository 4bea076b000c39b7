#include "mapcheck/map_walk.h"

#include <algorithm>

#include "base/hex_text.h"

namespace pkb {

namespace {

constexpr std::uint32_t kSurfaceGridWidthBits = 7;
constexpr std::uint32_t kSurfaceGridColumnMask = 127;

// Each kind's counter, in the report's order.
struct KindCount {
  MapElementKind kind;
  std::int64_t MapInspectionResult::*count;
};

constexpr KindCount kKindCounts[] = {
    {MapElementKind::Surface, &MapInspectionResult::surface_count},
    {MapElementKind::Path, &MapInspectionResult::path_count},
    {MapElementKind::Track, &MapInspectionResult::track_count},
    {MapElementKind::Scenery, &MapInspectionResult::scenery_count},
    {MapElementKind::EntryExit, &MapInspectionResult::entry_exit_count},
    {MapElementKind::FenceWall, &MapInspectionResult::fence_wall_count},
    {MapElementKind::MultiTileScenery, &MapInspectionResult::multi_tile_scenery_count},
    {MapElementKind::Banner, &MapInspectionResult::banner_count},
};

// Unknown elements count only in the total.
void Count(MapInspectionResult& result, MapElementKind kind, std::int64_t elements = 1) {
  result.total_count += elements;
  for (const KindCount& row : kKindCounts)
    if (row.kind == kind) result.*row.count += elements;
}

// Past the buffer's end no read delivers anything, so every element there
// sees the bytes the one before saw: the same kind, and no fault if that one
// had none. The rest of the walk is counted at once, not element by element.
void WalkPastTheEnd(MapInspectionResult& result, MapElementKind kind, ByteBuffer& buffer) {
  std::int64_t elements = (kMapOffsetLimit - result.end_offset + kMapElementBytes - 1) / kMapElementBytes;
  if (kind == MapElementKind::Surface) elements = std::min(elements, kSurfaceLimit - result.surface_count);
  Count(result, kind, elements);
  result.end_offset += elements * kMapElementBytes;
  // Where the last element's check would have left it.
  buffer.Seek(result.end_offset - kMapElementBytes);
}

}  // namespace

MapInspectionResult WalkMapElements(ByteBuffer& buffer, const MapFaultHandler& report) {
  MapInspectionResult result;
  MapReadBytes bytes;
  for (;;) {
    const MapElementCheck check = CheckMapElement(buffer, result.end_offset, report, bytes);
    Count(result, check.kind);
    result.read_past_end = bytes.past_end;
    if (check.fault == ElementFault::kFaulty) {
      result.end = WalkEnd::kFault;
      return result;
    }
    const bool past_the_end = result.end_offset >= buffer.size();
    result.end_offset += kMapElementBytes;
    if (result.surface_count == kSurfaceLimit || result.end_offset >= kMapOffsetLimit) return result;
    if (past_the_end) {
      WalkPastTheEnd(result, check.kind, buffer);
      return result;
    }
  }
}

SurfaceCell LastSurfaceCell(const MapInspectionResult& result) {
  // Wraps to 0xFFFFFFFF for no surface element at all.
  const auto last_surface = static_cast<std::uint32_t>(result.surface_count - 1);
  return {last_surface >> kSurfaceGridWidthBits, last_surface & kSurfaceGridColumnMask};
}

std::array<std::string, kMapReportLines> MapReportLines(const MapInspectionResult& result) {
  std::array<std::string, kMapReportLines> lines;
  auto line = lines.begin();
  *line++ = std::to_string(result.total_count) + " map elements";
  for (const KindCount& row : kKindCounts)
    *line++ = std::to_string(result.*row.count) + ' ' + MapElementKindWord(row.kind) + " elements";
  *line++ = "End of map elements: " + HexOffset(result.end_offset);
  const SurfaceCell last = LastSurfaceCell(result);
  *line++ = "Last row = " + std::to_string(last.row);
  *line++ = "Last col = " + std::to_string(last.column);
  return lines;
}

}  // namespace pkb
