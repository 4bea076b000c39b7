// The page's Copy As of the selected bytes and Copy and Export... of its
// lists: the texts the window puts on the clipboard and in files, made by the
// core, read from the workspace and from the lists as the page shows them.
#pragma once

#include <emscripten/val.h>

#include <string>
#include <vector>

#include "hexview/page_model.h"
#include "mapcheck/map_compare.h"
#include "workspace/element_view.h"
#include "workspace/labels_view.h"
#include "workspace/workspace.h"

namespace pkb::web {

// The lists the page exports: the map-element table with its filter, and
// Compare Map Elements' comparison with its runs in offset order.
struct ExportedLists {
  const ElementView& elements;
  const MapElementComparison& comparison;
  const std::vector<ByteRun>& runs;
  const LabelsView& labels;
};

// The selection as the grids bar it: {pane, first, count}, the cells of the
// page in the selection's pane (none for one byte), and `copyable`: whether
// any selected byte lies inside its pane, without which Copy As is off.
[[nodiscard]] emscripten::val SelectionShown(const Workspace& workspace);

// The cell chosen in a grid of `pane` becomes the selected cell, the
// selection the one byte or, when `extend`, reaching to it from where it
// started; answers SelectionShown.
[[nodiscard]] emscripten::val SelectCellAnswer(Workspace& workspace, GridCell cell, Pane pane, bool extend);

// `command` with its `arguments` (an array):
//   "kinds" []           -> [caption]  the Copy As items in menu order
//   "as" [kind]          -> text       the selected bytes as the kind's text
//   "proposed" [list]    -> name       the file name Export... proposes
//   "copy" [list]        -> text       the list's records as CSV
//   "export" [list, name] -> text      the records in the format the file name asks for
// where `list` is "elements" (the map-element table) or "differences" (Compare Map Elements).
[[nodiscard]] emscripten::val CopyAnswer(const Workspace& workspace, const ExportedLists& lists,
                                         const std::string& command, const emscripten::val& arguments);

}  // namespace pkb::web
