/*
 * Serves the labels panel: LabelsAnswer picks the command, unpacks the JavaScript arguments and
 * hands the work to the labels view, which holds the state between calls. Drafts travel as texts
 * in both directions, so what DraftValue gives out can come back through DraftOf. Refusals return
 * as texts in the answer, an unknown command included, rather than as exceptions thrown here. The
 * two functions at the end stand apart from the commands: one finds the element behind a
 * comparison row, the other marks a page's labelled cells.
 */
#include "web/label_answers.h"

#include "base/hex_text.h"
#include "base/numbers.h"
#include "hexview/page_model.h"
#include "web/js_values.h"

namespace pkb::web {

namespace {

using emscripten::val;

val DraftValue(const LabelDraft& draft) {
  val shown = val::object();
  shown.set("name", draft.name);
  shown.set("at", "0x" + HexOffset(draft.at));
  shown.set("type", draft.type);
  // A size of zero or less becomes an empty text, leaving the form's field blank.
  shown.set("size", draft.size > 0 ? std::to_string(draft.size) : std::string());
  shown.set("comment", draft.comment);
  return shown;
}

// Success takes this path too: the key is there either way, and the page has to look at its text.
val Fault(const std::string& fault) {
  val answer = val::object();
  answer.set("fault", fault);
  return answer;
}

// The form's texts as a label, read by the window's rule; nothing, with why, when they are no numbers.
std::optional<LabelDraft> DraftOf(const val& shown, std::string& fault) {
  return DraftOfTexts(shown["name"].as<std::string>(), shown["at"].as<std::string>(), shown["type"].as<std::string>(),
                      shown["size"].as<std::string>(), shown["comment"].as<std::string>(), fault);
}

// Adds the form's label, or changes a row's label to it.
val Drafted(LabelsView& view, const val& shown, std::optional<std::int64_t> row) {
  std::string fault;
  const std::optional<LabelDraft> draft = DraftOf(shown, fault);
  // Texts that make no draft end here, before the view is touched.
  if (!draft) return Fault(fault);
  return Fault(row ? view.Change(*row, *draft) : view.Add(*draft));
}

val Rows(const LabelsView& view, std::int64_t first, int count) {
  val rows = val::array();
  // The start is raised to 0 but the end still counts from the `first` given: first -3 with count
  // 10 shows rows 0 to 6 when the table has that many.
  for (std::int64_t row = std::max<std::int64_t>(first, 0); row < std::min(first + count, view.RowCount()); ++row) {
    const LabelRow cells = view.Row(row);
    val shown = val::object();
    shown.set("cells", Strings(cells.cells));
    shown.set("differing", cells.differing);
    shown.set("typed", Strings(cells.typed));
    rows.call<void>("push", shown);
  }
  return rows;
}

val Shown(const LabelsView& view) {
  val shown = val::object();
  shown.set("kind", std::string(KindName(view.ShownKind())));
  shown.set("name", view.ShownPath());
  shown.set("loaded", view.HasLabels());
  shown.set("rows", static_cast<double>(view.RowCount()));
  return shown;
}

// JavaScript numbers arrive as doubles; the cast drops a fraction, so 7.9 becomes 7.
std::int64_t Number(const val& arguments, int index) {
  return static_cast<std::int64_t>(arguments[index].as<double>());
}

}  // namespace

val LabelsAnswer(LabelsView& view, const std::string& command, const val& arguments,
                 std::optional<ViewChange>& change) {
  if (command == "open" || command == "merge") {
    const std::string text = arguments[0].as<std::string>();
    // "merge" carries no file name, so the second argument is read for "open" alone.
    const LabelsLoad load = command == "open" ? view.Open(text, arguments[1].as<std::string>()) : view.Merge(text);
    val answer = Fault(load.fault);
    answer.set("conflicts", Strings(load.conflicts));
    answer.set("kind", load.kind ? val(std::string(KindName(*load.kind))) : val::null());
    return answer;
  }
  if (command == "save") {
    val answer = Shown(view);
    answer.set("text", view.SaveText());
    return answer;
  }
  if (command == "shown") return Shown(view);
  if (command == "rows") return Rows(view, Number(arguments, 0), arguments[1].as<int>());
  if (command == "fromCell") return DraftValue(view.DraftFromCell());
  if (command == "draft") {
    const std::optional<LabelDraft> draft = view.DraftOfRow(Number(arguments, 0));
    return draft ? DraftValue(*draft) : val::null();
  }
  if (command == "add") return Drafted(view, arguments[0], std::nullopt);
  if (command == "change") return Drafted(view, arguments[1], Number(arguments, 0));
  if (command == "remove") {
    view.Remove(Number(arguments, 0));
    return val::object();
  }
  if (command == "write") {
    LabelWrite written = view.Write(Number(arguments, 0), PaneOf(arguments[1].as<int>()),
                                    arguments[2].as<std::string>());
    // Left as the caller passed it unless a value was written, so pass it empty to tell whether
    // there is an edit to take up.
    if (written.written) change = written.change;
    val answer = val::object();
    answer.set("refused", written.refused);
    return answer;
  }
  return Fault("no such labels command: " + command);
}

val ElementLabelDraft(const MapElementComparison& comparison, std::size_t header_runs, int row) {
  // The sign is tested before the cast, which would turn a negative row into a huge index, and the
  // header test keeps the subtraction below from wrapping. With 2 header runs and 3 elements, row
  // 4 is element 2, while row 5 gives index 3, past the elements, and so null.
  if (row < 0 || static_cast<std::size_t>(row) < header_runs) return val::null();
  const auto element = static_cast<std::size_t>(row) - header_runs;
  if (element >= comparison.elements.size()) return val::null();
  return DraftValue(LabelsView::DraftFromElement(comparison.elements[element]));
}

std::string LabelledCells(const LabelsView& view, std::int64_t view_offset) {
  std::string labelled(kPageBytes, '0');
  // Still a full page of '0's, so the page can index the text by cell without checking its length.
  if (!view.HasLabels()) return labelled;
  // Cells are numbered along the rows: were there 16 columns, cell 35 would be column 3 of row 2.
  for (int cell = 0; cell < kPageBytes; ++cell)
    if (view.RowHolding(CellAddress(view_offset, {cell % kPageColumns, cell / kPageColumns})))
      labelled[static_cast<std::size_t>(cell)] = '1';
  return labelled;
}

}  // namespace pkb::web
