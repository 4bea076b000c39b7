// Any bytes as the left pane: the map walk ends, and what it reports holds
// together.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mapcheck/map_walk.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pkb::ByteBuffer pane(data, static_cast<std::int64_t>(size));
  int messages = 0;
  const pkb::MapInspectionResult result = pkb::WalkMapElements(pane, [&](const std::string& message) {
    Require(!message.empty());
    ++messages;
  });
  const std::int64_t kinds = result.surface_count + result.path_count + result.track_count + result.scenery_count +
                             result.entry_exit_count + result.fence_wall_count + result.multi_tile_scenery_count +
                             result.banner_count;
  Require(result.total_count >= 1 && kinds <= result.total_count && kinds >= result.total_count - 1);
  Require(result.surface_count <= pkb::kSurfaceLimit);
  Require(result.end_offset % pkb::kMapElementBytes == 0);
  Require(result.end_offset == pkb::kFirstMapElementOffset +
                                   pkb::kMapElementBytes * (result.total_count - (result.end == pkb::WalkEnd::kFault)));
  Require(result.end_offset <= pkb::kMapOffsetLimit);
  Require((result.end == pkb::WalkEnd::kFault) == (messages > 0));
  Require(messages <= 5);  // a fence/wall element with a bad slope and four bad edges
  for (const std::string& line : pkb::MapReportLines(result)) Require(!line.empty());
  return 0;
}
