#include "mapcheck/map_walk.h"

#include "base/hex_text.h"

namespace pkb {

namespace {

constexpr std::uint32_t kSurfaceGridWidthBits = 7;
constexpr std::uint32_t kSurfaceGridColumnMask = 127;

void Count(MapInspectionResult& result, MapElementKind kind) {
  ++result.total_count;
  switch (kind) {
    case MapElementKind::Surface:
      ++result.surface_count;
      break;
    case MapElementKind::Path:
      ++result.path_count;
      break;
    case MapElementKind::Track:
      ++result.track_count;
      break;
    case MapElementKind::Scenery:
      ++result.scenery_count;
      break;
    case MapElementKind::EntryExit:
      ++result.entry_exit_count;
      break;
    case MapElementKind::FenceWall:
      ++result.fence_wall_count;
      break;
    case MapElementKind::MultiTileScenery:
      ++result.multi_tile_scenery_count;
      break;
    case MapElementKind::Banner:
      ++result.banner_count;
      break;
    case MapElementKind::Unknown:
      break;
  }
}

}  // namespace

MapInspectionResult WalkMapElements(ByteBuffer& buffer, const MapFaultHandler& report) {
  MapInspectionResult result;
  MapReadBytes bytes;
  for (;;) {
    const MapElementCheck check = CheckMapElement(buffer, result.end_offset, report, bytes);
    Count(result, check.kind);
    if (check.fault == ElementFault::kFaulty) {
      result.end = WalkEnd::kFault;
      return result;
    }
    result.end_offset += kMapElementBytes;
    if (result.surface_count == kSurfaceLimit || result.end_offset >= kMapOffsetLimit) return result;
  }
}

std::array<std::string, kMapReportLines> MapReportLines(const MapInspectionResult& result) {
  // Wraps to 0xFFFFFFFF for no surface element at all.
  const auto last_surface = static_cast<std::uint32_t>(result.surface_count - 1);
  return {
      std::to_string(result.total_count) + " map elements",
      std::to_string(result.surface_count) + " surface elements",
      std::to_string(result.path_count) + " path elements",
      std::to_string(result.track_count) + " track elements",
      std::to_string(result.scenery_count) + " scenery (single) elements",
      std::to_string(result.entry_exit_count) + " entry/exit elements",
      std::to_string(result.fence_wall_count) + " fence/wall elements",
      std::to_string(result.multi_tile_scenery_count) + " scenery (multiple) elements",
      std::to_string(result.banner_count) + " banner elements",
      "End of map elements: " + HexOffset(result.end_offset),
      "Last row = " + std::to_string(last_surface >> kSurfaceGridWidthBits),
      "Last col = " + std::to_string(last_surface & kSurfaceGridColumnMask),
  };
}

}  // namespace pkb
