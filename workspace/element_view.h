// The map-element table without a window: the element list of one pane
// against the other pane's, filtered; the element under the page's selected
// cell, whose fields the editor shows; writing one of its fields as one edit
// of the pane. The window and the page each paint what it says, in its
// columns, and forward their input to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/pane.h"
#include "mapcheck/map_element_table.h"
#include "mapcheck/map_record.h"
#include "records/record_table.h"
#include "workspace/workspace.h"

namespace pkb {

// The table's columns: the index, the offset, the kind, the kind's checked
// fields from the left (at most six, a fence/wall's), the verdict.
inline constexpr int kElementFieldColumns = 6;
inline constexpr int kElementKindColumn = 2;
inline constexpr int kElementVerdictColumn = kElementKindColumn + 1 + kElementFieldColumns;
inline constexpr int kElementColumns = kElementVerdictColumn + 1;
// The file name Export... of the table proposes.
inline constexpr char kElementsExportName[] = "elements.csv";

// One cell of the table: empty where the kind has no field for the column.
struct ElementCell {
  std::string text;
  bool rejected = false;   // red: the check rejects the value, or the element is faulty
  bool differing = false;  // yellow: the field differs from the other pane's element
};
using ElementRowCells = std::vector<ElementCell>;  // kElementColumns of them

// One row of the field editor: every field of the edited element.
struct FieldEditorRow {
  std::string title;  // "slope (slope code)"
  std::string place;  // "byte 4 bits 4-0, 0 to 31"
  int value = 0;
  std::string verdict;
  bool rejected = false;
  bool differing = false;  // yellow, as in the table
};

// What writing a field did: the edit (the page at the element, its byte 0
// selected), or nothing and, for a value the field cannot hold, why.
struct FieldWrite {
  bool written = false;
  ViewChange change;
  std::string refused;
};

class ElementView {
 public:
  explicit ElementView(Workspace& workspace) : workspace_(workspace) {}

  // The table of `pane` with `filter`, read afresh from the panes.
  void Show(Pane pane, const ElementFilter& filter);
  // After the panes' bytes changed: the same pane and filter, read afresh.
  void Rebuild() { Show(pane_, filter_); }
  [[nodiscard]] Pane ShownPane() const { return pane_; }
  [[nodiscard]] std::int64_t RowCount() const { return table_.RowCount(); }
  // "#", "Offset", "Kind", the fields, "Verdict". With one kind shown, each
  // field column is titled by its field ("Slope") and its cells hold the
  // values; otherwise they are "Field 1".."Field 6" and hold "Slope: 0".
  [[nodiscard]] std::string ColumnTitle(int column) const;
  [[nodiscard]] ElementRowCells Row(std::int64_t row) const;
  // The characters a column needs for its title and for any text its cells
  // can hold (a field's largest value, the longest kind); 0 for the verdict,
  // which takes the room that is left.
  [[nodiscard]] int ColumnCharacters(int column) const;
  // The rows' elements as the element list's records (element_export.cpp):
  // with every kind and no differing-only filter, what `elements` writes of
  // the pane's file; with a kind or the faulty ones only, what --kind or
  // --faulty writes.
  [[nodiscard]] std::string RecordsText(RecordFormat format) const;

  // The element under the page's selected cell becomes the edited one; its
  // row, nothing when there is none or the filter leaves it out.
  std::optional<std::int64_t> FollowSelectedCell();
  // A chosen row: its element edited, the page at the element with its byte 0 selected.
  ViewChange ChooseRow(std::int64_t row);
  [[nodiscard]] const std::optional<MapElementRecord>& Edited() const { return edited_; }
  [[nodiscard]] std::vector<FieldEditorRow> EditorRows() const;
  // "Element #3 at 000028: OK", or that no element is at the cell.
  [[nodiscard]] std::string StatusText() const;
  // `value` into field `field` (a row of the editor) of the edited element:
  // only the field's bits change. A value it already holds writes nothing.
  FieldWrite WriteField(int field, int value);

 private:
  // The byte at `offset` selected: on the page shown, or the page moved to it.
  ViewChange SelectByte(std::int64_t offset);

  Workspace& workspace_;
  Pane pane_ = Pane::kLeft;
  ElementFilter filter_;
  // The fields of the kind shown, by field column; empty when every kind is shown.
  std::vector<MapField> kind_fields_;
  MapElementTable table_;
  std::optional<MapElementRecord> edited_;
};

}  // namespace pkb
