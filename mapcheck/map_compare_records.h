// The element comparison of two saved games as the records of a list: the
// differing byte runs, one record for each differing element, and the counts.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "mapcheck/map_compare.h"
#include "records/record_table.h"

namespace pkb {

// {"start", "end"}
[[nodiscard]] JsonValue ByteRunRecord(const ByteRun& run);
// {"change", "left_offset", "left_index", "left_kind", "right_offset",
// "right_index", "right_kind", "bytes"}: a kind is null on the side that lacks the element.
[[nodiscard]] JsonValue ElementDifferenceRecord(const ElementDifference& difference);
// {"elements": {"changed", "added", "removed"}, "by_kind": the same for each
// kind with any, "fully_aligned"}
[[nodiscard]] JsonValue ElementCountsRecord(const MapElementComparison& comparison);

// The runs before the first element, the elements, the runs after the lists
// (`runs` in offset order), then the counts.
[[nodiscard]] std::vector<JsonValue> ElementComparisonRecords(const MapElementComparison& comparison,
                                                              std::span<const ByteRun> runs);
// The file name Export... of the comparison's list proposes.
inline constexpr char kElementDifferencesExportName[] = "element-differences.csv";

}  // namespace pkb
