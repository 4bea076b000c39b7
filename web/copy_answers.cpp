/*
 * Answers the page's selection, copy and export requests with values built afresh from the
 * workspace and the lists it is handed. The bytes behind `copyable` and those of the "as" command
 * both come through Selected, so the page offers Copy As on the same test that gives its text.
 * "copy" and "export" share ListText and differ in the record format alone. SelectCellAnswer is
 * the one entry that changes the workspace; the others read it.
 */
#include "web/copy_answers.h"

#include <iterator>
#include <stdexcept>

#include "hexview/copy_as.h"
#include "mapcheck/map_compare_records.h"
#include "records/record_table.h"
#include "web/js_values.h"
#include "workspace/byte_selection.h"

namespace pkb::web {

namespace {

using emscripten::val;

// The stream is taken from the selection's own pane. The span owns nothing, so use it up before
// the workspace changes.
std::span<const std::uint8_t> Selected(const Workspace& workspace) {
  const ByteSelection& selection = workspace.Selection();
  return SelectedBytes(workspace.Stream(selection.pane), selection);
}

std::string ListText(const ExportedLists& lists, const std::string& list, RecordFormat format) {
  if (list == "elements") return lists.elements.RecordsText(format);
  // Records are built on the spot from the comparison and its runs, while the two views make their
  // own text.
  if (list == "differences") return RecordsText(ElementComparisonRecords(lists.comparison, lists.runs), format);
  if (list == "labels") return lists.labels.RecordsText(format);
  throw std::invalid_argument("no list " + list);
}

std::string ProposedName(const std::string& list) {
  if (list == "labels") return kLabelsExportName;
  return list == "elements" ? kElementsExportName : kElementDifferencesExportName;
}

}  // namespace

val SelectionShown(const Workspace& workspace) {
  const ByteSelection& selection = workspace.Selection();
  const CellRun bar = SelectionBar(selection, workspace.ViewOffset());
  val shown = val::object();
  shown.set("pane", selection.pane == Pane::kLeft ? 0 : 1);
  shown.set("first", bar.first);
  shown.set("count", bar.count);
  // Asked of the whole selection, not of the bar: a selection scrolled out of view has no cells to
  // show but can still be copied.
  shown.set("copyable", !Selected(workspace).empty());
  return shown;
}

val SelectCellAnswer(Workspace& workspace, GridCell cell, Pane pane, bool extend) {
  workspace.SelectCell(cell);
  workspace.ChooseCell(pane, cell, extend);
  // Read after both calls above, so the answer describes the new selection.
  return SelectionShown(workspace);
}

val CopyAnswer(const Workspace& workspace, const ExportedLists& lists, const std::string& command,
               const val& arguments) {
  if (command == "kinds") {
    std::vector<std::string> captions;
    for (const CopyAsKind& kind : kCopyAsKinds) captions.emplace_back(kind.caption);
    return Strings(captions);
  }
  if (command == "as") {
    const auto kind = arguments[0].as<std::size_t>();
    // The index follows the order in which "kinds" lists the captions. With 5 kinds, 4 is the last
    // one accepted and 5 throws.
    if (kind >= std::size(kCopyAsKinds)) throw std::out_of_range("no Copy As kind");
    return val(kCopyAsKinds[kind].text(Selected(workspace)));
  }
  const std::string list = arguments[0].as<std::string>();
  if (command == "proposed") return val(ProposedName(list));
  if (command == "copy") return val(ListText(lists, list, RecordFormat::kCsv));
  if (command == "export") return val(ListText(lists, list, ExportFormatOf(arguments[1].as<std::string>())));
  throw std::invalid_argument("no copy command " + command);
}

}  // namespace pkb::web
