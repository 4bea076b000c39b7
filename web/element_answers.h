// The map-element table's answers to the page, read from its element view.
#pragma once

#include <emscripten/val.h>

#include <cstdint>

#include <vector>

#include "mapcheck/map_compare.h"
#include "workspace/element_view.h"

namespace pkb::web {

// The columns as the filter shows them: each {title, characters} (0: the room left).
[[nodiscard]] emscripten::val ElementColumnsOf(const ElementView& view);
// Rows first.. of the table: each {cells, rejected, yellow}, a text per
// column and a '1' per cell the window paints red or yellow.
[[nodiscard]] emscripten::val ElementRowsOf(const ElementView& view, std::int64_t first, int count);
// The element under the selected cell, as the table follows it: its row (-1
// when filtered out or none), the field editor's rows and the status.
[[nodiscard]] emscripten::val SelectedElementOf(ElementView& view);
// Compare Map Elements as the window lists it: {rows, counts}, the rows the
// header's runs of differing bytes (the first `header_runs` of `runs`), the
// elements, then the runs after the lists; the counts the lines under them.
[[nodiscard]] emscripten::val ComparisonRowsOf(const MapElementComparison& comparison,
                                               const std::vector<ByteRun>& runs, std::size_t header_runs);

}  // namespace pkb::web
