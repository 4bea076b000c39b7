#include "workspace/element_view.h"

#include "base/hex_text.h"
#include "hexview/page_model.h"

namespace pkb {

void ElementView::Show(Pane pane, const ElementFilter& filter) {
  pane_ = pane;
  filter_ = filter;
  table_.Rebuild(workspace_.Stream(pane), workspace_.Stream(Other(pane)), pane, filter);
}

std::string ElementView::ColumnTitle(int column) {
  if (column > kElementKindColumn && column < kElementVerdictColumn)
    return "Field " + std::to_string(column - kElementKindColumn);
  static const char* const kTitles[] = {"#", "Offset", "Kind"};
  return column == kElementVerdictColumn ? "Verdict" : kTitles[column];
}

ElementRowCells ElementView::Row(std::int64_t row) const {
  const MapElementRecord record = ReadMapElementRecord(workspace_.Stream(pane_), table_.IndexOfRow(row));
  const std::uint64_t differing = table_.DifferingFieldsOf(record, workspace_.Stream(Other(pane_)));
  const auto field_cell = [&](std::size_t number) {
    const MapField& field = record.fields[number];
    return ElementCell{number == 0 ? std::string(MapElementKindWord(record.kind)) : FieldCellText(field),
                       field.Rejected(), (differing >> number & 1) != 0};
  };
  ElementRowCells cells(kElementColumns);
  cells[0].text = std::to_string(record.index);
  cells[1].text = HexOffset(record.offset);
  cells[kElementKindColumn] = field_cell(0);
  int column = kElementKindColumn + 1;
  for (const std::size_t number : CheckedFieldNumbers(record))
    if (column < kElementVerdictColumn) cells[static_cast<std::size_t>(column++)] = field_cell(number);
  cells[kElementVerdictColumn] = {ElementVerdictText(record), record.Faulty(), false};
  return cells;
}

std::optional<std::int64_t> ElementView::FollowSelectedCell() {
  const std::int64_t address = CellAddress(workspace_.ViewOffset(), workspace_.SelectedCell());
  const std::optional<std::int64_t> index = MapElementHolding(address, table_.ElementCount());
  if (!index) {
    edited_.reset();
    return std::nullopt;
  }
  edited_ = ReadMapElementRecord(workspace_.Stream(pane_), *index);
  return table_.RowOfIndex(*index);
}

ViewChange ElementView::ChooseRow(std::int64_t row) {
  if (row < 0 || row >= table_.RowCount()) return {};
  const std::int64_t index = table_.IndexOfRow(row);
  edited_ = ReadMapElementRecord(workspace_.Stream(pane_), index);
  return SelectByte(MapElementOffset(index));
}

std::vector<FieldEditorRow> ElementView::EditorRows() const {
  std::vector<FieldEditorRow> rows;
  if (!edited_) return rows;
  for (const MapField& field : edited_->fields)
    rows.push_back(
        {FieldTitleText(field), FieldPlaceText(field), field.value, FieldVerdictText(field), field.Rejected()});
  return rows;
}

std::string ElementView::StatusText() const {
  return edited_ ? ElementStatusText(*edited_) : std::string(kNoElementText);
}

FieldWrite ElementView::WriteField(int field, int value) {
  if (!edited_ || field < 0 || field >= static_cast<int>(edited_->fields.size())) return {};
  const MapField& target = edited_->fields[static_cast<std::size_t>(field)];
  const std::optional<ElementBytes> bytes = WithFieldValue(edited_->bytes, target, value);
  if (!bytes) return {false, {}, FieldRangeText(target)};
  if (*bytes == edited_->bytes) return {};
  const std::int64_t offset = edited_->offset;
  ViewChange change = workspace_.ReplaceBytes(pane_, offset, *bytes);
  const ViewChange shown = SelectByte(offset);
  change.refresh_page = change.refresh_page || shown.refresh_page;
  if (shown.thumb) change.thumb = shown.thumb;
  return {true, change, {}};
}

ViewChange ElementView::SelectByte(std::int64_t offset) {
  if (const std::optional<GridCell> cell = CellOfAddress(workspace_.ViewOffset(), offset)) {
    workspace_.SelectCell(*cell);
    return {};
  }
  return workspace_.GoTo(offset);
}

}  // namespace pkb
