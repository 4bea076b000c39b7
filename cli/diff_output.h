// What diff prints, shared with watch, which prints the same for each new
// version of a file.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "base/byte_buffer.h"
#include "cli/json_output.h"
#include "mapcheck/map_compare.h"

namespace pkb::cli {

constexpr std::int64_t kToTheEnd = std::numeric_limits<std::int64_t>::max();

// A compared image and the name its size line gives it.
struct NamedImage {
  const std::string& name;
  const ByteBuffer& bytes;
};

// Prints each run of differing bytes in [from, to), as "START END" or as
// JSON; true if any.
bool PrintRuns(const ByteBuffer& first, const ByteBuffer& second, std::int64_t from, std::int64_t to, bool json);

// Prints the sizes when they differ; true if they do.
bool PrintSizes(const NamedImage& first, const NamedImage& second, bool json);

[[nodiscard]] Json RunJson(const ByteRun& run);
[[nodiscard]] Json ElementJson(const ElementDifference& difference);
[[nodiscard]] Json ElementCountsJson(const MapElementComparison& comparison);

// In offset order: the runs before the element list, the differing elements,
// the runs after the longer list, the sizes; then a note when the lists were
// too far apart to align, and the counts. True if anything differs.
bool PrintElementDiff(const NamedImage& first, const NamedImage& second, const MapElementComparison& comparison,
                      bool json);

}  // namespace pkb::cli
