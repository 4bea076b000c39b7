/*
 * Answers the page's commands for searching a typed value and for reading or editing the bytes at
 * the selected cell. ValuesAnswer picks a helper by the command word and unpacks the arguments by
 * position; the helper asks the workspace or the form rules and packs the result into a plain
 * JavaScript object. Nothing is kept here between calls. A moved view or an edit leaves through
 * `change`, which stays as the caller passed it when a search moves nothing or a write is refused.
 */
#include "web/value_answers.h"

#include "base/hex_text.h"
#include "hexview/data_inspector.h"
#include "hexview/page_model.h"
#include "search/value_find_form.h"
#include "web/js_values.h"

namespace pkb::web {

namespace {

using emscripten::val;

ValueFindForm FormOf(const val& form) {
  // The values fill the form by position, four bools in a row, so a swapped pair would still
  // compile and quietly change the search.
  return {form["width"].as<int>(), form["signed"].as<bool>(), form["bigEndian"].as<bool>(), form["float"].as<bool>(),
          form["aligned"].as<bool>()};
}

val Texts(const std::string& key, const std::string& text) {
  val answer = val::object();
  answer.set(key, text);
  return answer;
}

val WidthRows() {
  val answer = val::object();
  answer.set("texts", Strings(ValueFindWidthTexts()));
  answer.set("first", kFirstValueFindWidth);
  return answer;
}

val Choices(const ValueFindForm& form) {
  const ValueFindChoices choices = ValueFindChoicesOf(form);
  val widths = val::array();
  // Each entry is a flag for one width, not a number of bytes; its index tells which width it
  // belongs to.
  for (const bool width : choices.widths) widths.call<void>("push", width);
  val answer = val::object();
  answer.set("widths", widths);
  answer.set("width", choices.width);
  answer.set("signed", choices.can_be_signed);
  return answer;
}

// Searched as the window's OK searches; "Search string not found." is the
// answer's message when nothing is found, as nothing then moves.
val Find(Workspace& workspace, const std::string& typed, const ValueFindForm& form, std::optional<ViewChange>& change) {
  const ValueFindRead read = ReadValueFind(typed, form);
  val answer = Texts("fault", read.fault);
  val messages = val::array();
  // A val is a handle to the JavaScript array, so messages pushed after this line still show up in
  // the answer.
  answer.set("messages", messages);
  if (!read.query) return answer;
  const ViewChange found =
      workspace.FindValue(*read.query, [&messages](const std::string& text) { messages.call<void>("push", text); });
  if (found.refresh_page) change = found;
  return answer;
}

// Worked out afresh for each call by both Inspect and Write, so a write lands on the inspected
// offset only while view and selection stay put.
std::int64_t SelectedAddress(const Workspace& workspace) {
  return CellAddress(workspace.ViewOffset(), workspace.SelectedCell());
}

// Null marks a missing reading and still takes its place in the array, so the text after it keeps
// its index.
val Reading(const std::optional<std::string>& text) { return text ? val(*text) : val::null(); }

val Inspect(const Workspace& workspace) {
  const std::int64_t address = SelectedAddress(workspace);
  val rows = val::array();
  for (const InspectorRow& row :
       InspectorRows(workspace.Stream(Pane::kLeft), workspace.Stream(Pane::kRight), address)) {
    val texts = val::array();
    for (const auto& text : row.texts) texts.call<void>("push", Reading(text));
    val shown = val::object();
    shown.set("name", row.name);
    shown.set("texts", texts);
    shown.set("differ", row.differ);
    shown.set("writable", row.writable);
    rows.call<void>("push", shown);
  }
  val answer = Texts("address", "Offset " + HexOffset(address));
  answer.set("rows", rows);
  return answer;
}

val Write(Workspace& workspace, int row, Pane pane, const std::string& typed, std::optional<ViewChange>& change) {
  const std::int64_t address = SelectedAddress(workspace);
  // The row must be the index of a row that Inspect listed. Only the size of the pane being
  // written is passed, as the two streams may differ in length.
  const InspectorWrite write =
      InspectorBytesOf(static_cast<std::size_t>(row), typed, address, workspace.Stream(pane).size());
  if (write.fault.empty()) change = workspace.ReplaceBytes(pane, address, write.bytes);
  return Texts("refused", write.fault);
}

}  // namespace

val ValuesAnswer(Workspace& workspace, const std::string& command, const val& arguments,
                 std::optional<ViewChange>& change) {
  if (command == "widths") return WidthRows();
  if (command == "choices") return Choices(FormOf(arguments[0]));
  if (command == "check")
    return Texts("fault", ReadValueFind(arguments[0].as<std::string>(), FormOf(arguments[1])).fault);
  if (command == "find") return Find(workspace, arguments[0].as<std::string>(), FormOf(arguments[1]), change);
  if (command == "inspect") return Inspect(workspace);
  if (command == "write")
    return Write(workspace, arguments[0].as<int>(), PaneOf(arguments[1].as<int>()), arguments[2].as<std::string>(),
                 change);
  // An unknown command gives undefined, which no known command answers with.
  return val::undefined();
}

}  // namespace pkb::web
