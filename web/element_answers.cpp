/*
 * Turns the element view and a finished comparison into JavaScript arrays and objects, with texts
 * and flags ready to show. The column and row answers only read the view. SelectedElementOf needs
 * it non-const, because it first makes the view follow the selected cell and then reads the fields
 * and status. ComparisonRowsOf fixes a row order that ElementLabelDraft counts on when it maps a
 * row back to its element.
 */
#include "web/element_answers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "web/js_values.h"

namespace pkb::web {

using emscripten::val;

val ElementColumnsOf(const ElementView& view) {
  val columns = val::array();
  for (int column = 0; column < kElementColumns; ++column) {
    val shown = val::object();
    shown.set("title", view.ColumnTitle(column));
    shown.set("characters", view.ColumnCharacters(column));
    columns.call<void>("push", shown);
  }
  return columns;
}

val ElementRowsOf(const ElementView& view, std::int64_t first, int count) {
  val rows = val::array();
  // Clamped to the table, so the last page may be short: first 90, count 20 and 100 rows give rows
  // 90 to 99. A `first` past the end gives an empty array; a negative one is not clamped here.
  const std::int64_t end = std::min(first + count, view.RowCount());
  for (std::int64_t row = first; row < end; ++row) {
    std::vector<std::string> texts;
    std::string rejected;
    std::string yellow;
    for (const ElementCell& cell : view.Row(row)) {
      texts.push_back(cell.text);
      // One character per cell in the order of `cells`, so the same index finds a cell's text and
      // both of its marks.
      rejected += cell.rejected ? '1' : '0';
      yellow += cell.differing ? '1' : '0';
    }
    val shown = val::object();
    shown.set("cells", Strings(texts));
    shown.set("rejected", rejected);
    shown.set("yellow", yellow);
    rows.call<void>("push", shown);
  }
  return rows;
}

val SelectedElementOf(ElementView& view) {
  const std::optional<std::int64_t> row = view.FollowSelectedCell();
  val shown = val::object();
  // Row numbers travel as doubles, plain JavaScript numbers, which hold integers exactly up to
  // 2^53.
  shown.set("row", row ? static_cast<double>(*row) : -1.0);
  val fields = val::array();
  for (const FieldEditorRow& field : view.EditorRows()) {
    val editor_row = val::object();
    editor_row.set("title", field.title);
    editor_row.set("place", field.place);
    editor_row.set("value", field.value);
    editor_row.set("verdict", field.verdict);
    editor_row.set("rejected", field.rejected);
    editor_row.set("differing", field.differing);
    fields.call<void>("push", editor_row);
  }
  shown.set("fields", fields);
  shown.set("status", view.StatusText());
  return shown;
}

val ComparisonRowsOf(const MapElementComparison& comparison, const std::vector<ByteRun>& runs,
                     std::size_t header_runs) {
  val rows = val::array();
  // `header_runs` must not exceed the size of `runs`, as nothing checks the index here. With 5
  // runs, 2 of them in the header, and 3 elements, rows 0 and 1 are runs, 2 to 4 elements and 5 to
  // 7 the remaining runs.
  for (std::size_t run = 0; run < header_runs; ++run) rows.call<void>("push", Strings(ByteRunColumns(runs[run])));
  for (const ElementDifference& difference : comparison.elements)
    rows.call<void>("push", Strings(ElementDifferenceColumns(difference)));
  for (std::size_t run = header_runs; run < runs.size(); ++run) rows.call<void>("push", Strings(ByteRunColumns(runs[run])));
  std::vector<std::string> lines;
  if (!comparison.fully_aligned) lines.emplace_back(kNotFullyAlignedLine);
  for (std::string& line : ElementCountLines(comparison)) lines.push_back(std::move(line));
  val answer = val::object();
  answer.set("rows", rows);
  answer.set("counts", Strings(lines));
  return answer;
}

}  // namespace pkb::web
