// The labels panel's answers to the page, read from and written through its
// labels view: one entry for all of its commands, so the page's binding stays
// one call.
#pragma once

#include <emscripten/val.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "mapcheck/map_compare.h"
#include "workspace/labels_view.h"

namespace pkb::web {

// `command` with its `arguments` (an array):
//   "open" [text, name]     -> {fault, kind}        the file's labels for its kind
//   "merge" [text]          -> {fault, conflicts}
//   "save" []               -> {text, kind}         the shown labels as a file ("" for none)
//   "shown" []              -> {kind, name, rows}   the labels of the open file's kind
//   "rows" [first, count]   -> [{cells, differing}]
//   "fromCell" [] / "draft" [row] -> {name, at, type, size, comment}, as texts (null for no row)
//   "add" [draft] / "change" [row, draft] -> {fault};  "remove" [row] -> {}
//   "write" [row, pane, typed] -> {refused}; a value written leaves its edit in `change`.
// ("fromElement" [row], a Compare Map Elements row, the binding answers with ElementLabelDraft.)
[[nodiscard]] emscripten::val LabelsAnswer(LabelsView& view, const std::string& command,
                                           const emscripten::val& arguments, std::optional<ViewChange>& change);

// The label of Compare Map Elements' `row` (its rows: `header_runs` runs, then the elements), as "draft" answers
// it; null for a row that is a run of bytes.
[[nodiscard]] emscripten::val ElementLabelDraft(const MapElementComparison& comparison, std::size_t header_runs,
                                                int row);

// A '1' for each cell of the page at `view_offset` whose byte a leaf holds.
[[nodiscard]] std::string LabelledCells(const LabelsView& view, std::int64_t view_offset);

}  // namespace pkb::web
