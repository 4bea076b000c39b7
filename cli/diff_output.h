// What diff prints, shared with watch, which prints the same for each new
// version of a file.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "base/byte_buffer.h"
#include "cli/json_output.h"
#include "codec/stream.h"
#include "hexview/stream_scans.h"
#include "mapcheck/map_compare.h"

namespace pkb::cli {

constexpr std::int64_t kToTheEnd = std::numeric_limits<std::int64_t>::max();

// A reader with nothing (more) to read.
extern const StreamReader kNoMoreBytes;

// One of the two compared images: its name, its first bytes (at least all
// that can hold the element list) and a reader of the bytes after them.
struct ImageParts {
  const std::string& name;
  const ByteBuffer& front;
  const StreamReader& rest = kNoMoreBytes;
};

// A run of differing bytes as "START END", or as JSON.
void PrintRun(const ByteRun& run, bool json);
// Prints each run of differing bytes in [from, to); true if any.
bool PrintRuns(const ByteBuffer& first, const ByteBuffer& second, std::int64_t from, std::int64_t to, bool json);
// Prints the sizes when they differ; true if they do.
bool PrintSizes(const std::string& first_name, const std::string& second_name, StreamLengths sizes, bool json);

[[nodiscard]] Json RunJson(const ByteRun& run);
[[nodiscard]] Json ElementJson(const ElementDifference& difference);
[[nodiscard]] Json ElementCountsJson(const MapElementComparison& comparison);

// In offset order: the runs before the element list, the differing elements,
// the runs after the lists (the bytes after each list compared from its end),
// the lengths of those tails and the sizes where they differ; then a note
// when the lists were too far apart to align, and the counts. `comparison`
// is that of the two fronts. True if anything differs.
bool PrintElementDiff(const ImageParts& first, const ImageParts& second, const MapElementComparison& comparison,
                      bool json);

}  // namespace pkb::cli
