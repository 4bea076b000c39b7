/*
 * Answers the element table and its field editor from the workspace's two streams. Show picks the
 * pane and filter and rebuilds the table; rows, titles and widths are then worked out on demand.
 * FollowSelectedCell and ChooseRow copy one element into edited_, which the editor rows, the
 * status text and WriteField work from. That copy does not follow the panes' bytes, so one of the
 * two must run again to see a change, WriteField's own included.
 */
#include "workspace/element_view.h"

#include <algorithm>

#include "base/hex_text.h"
#include "hexview/page_model.h"

namespace pkb {

namespace {

// The checked fields of a kind, in their columns' order.
std::vector<MapField> CheckedFieldsOf(MapElementKind kind) {
  // A made-up element, all zero but for its kind, is decoded only to learn which fields the kind
  // has and their ranges; kind 3 gives byte 0 the value 0x0C. The fields' own values mean nothing
  // here.
  ElementBytes bytes{};
  bytes[0] = static_cast<std::uint8_t>(static_cast<int>(kind) << 2);  // the kind field, bits 2-5
  const MapElementRecord sample = MapElementRecordOf(0, bytes);
  std::vector<MapField> fields;
  for (const std::size_t number : CheckedFieldNumbers(sample)) fields.push_back(sample.fields[number]);
  return fields;
}

int Digits(int value) { return static_cast<int>(std::to_string(value).size()); }

// The field of a column, nothing past the kind's fields.
const MapField* FieldOfColumn(const std::vector<MapField>& fields, int column) {
  // The first field column, 3, gives 0. A column left of it wraps round to a huge number, which
  // the bounds check turns into no field.
  const auto nth = static_cast<std::size_t>(column - kElementKindColumn - 1);
  return nth < fields.size() ? &fields[nth] : nullptr;
}

bool IsFieldColumn(int column) { return column > kElementKindColumn && column < kElementVerdictColumn; }

}  // namespace

void ElementView::Show(Pane pane, const ElementFilter& filter) {
  pane_ = pane;
  filter_ = filter;
  kind_fields_ = filter.kind ? CheckedFieldsOf(*filter.kind) : std::vector<MapField>{};
  table_.Rebuild(workspace_.Stream(pane), workspace_.Stream(Other(pane)), pane, filter);
}

std::string ElementView::ColumnTitle(int column) const {
  if (IsFieldColumn(column)) {
    if (!filter_.kind) return "Field " + std::to_string(column - kElementKindColumn);
    const MapField* field = FieldOfColumn(kind_fields_, column);
    return field ? FieldHeading(*field) : std::string();
  }
  static const char* const kTitles[] = {"#", "Offset", "Kind"};
  return column == kElementVerdictColumn ? "Verdict" : kTitles[column];
}

int ElementView::ColumnCharacters(int column) const {
  int characters = static_cast<int>(ColumnTitle(column).size());
  // Index and offset widths go by the pane's whole element list, not the filtered rows, so a
  // filter does not narrow them. With 1500 elements the last index is 1499, four characters; an
  // empty pane counts as index 0.
  const std::int64_t last = std::max<std::int64_t>(table_.ElementCount() - 1, 0);
  switch (column) {
    case 0:
      return std::max(characters, static_cast<int>(std::to_string(last).size()));
    case 1:
      return std::max(characters, static_cast<int>(HexOffset(MapElementOffset(last)).size()));
    case kElementKindColumn:
      for (std::size_t kind = 0; kind < kMapElementKinds; ++kind)
        if (!filter_.kind || static_cast<std::size_t>(*filter_.kind) == kind)
          characters =
              std::max(characters, static_cast<int>(MapElementKindWord(static_cast<MapElementKind>(kind)).size()));
      return characters;
    case kElementVerdictColumn:
      return 0;
    default:
      break;
  }
  if (filter_.kind) {
    if (const MapField* field = FieldOfColumn(kind_fields_, column))
      characters = std::max(characters, Digits(field->max_value));
    return characters;
  }
  // With every kind shown, a column's field changes with the row's kind, so the widest text among
  // all kinds counts, each field measured at its largest value.
  for (std::size_t kind = 0; kind < kMapElementKinds; ++kind) {
    const std::vector<MapField> fields = CheckedFieldsOf(static_cast<MapElementKind>(kind));
    if (const MapField* field = FieldOfColumn(fields, column)) {
      MapField widest = *field;
      widest.value = widest.max_value;
      characters = std::max(characters, static_cast<int>(FieldCellText(widest).size()));
    }
  }
  return characters;
}

ElementRowCells ElementView::Row(std::int64_t row) const {
  const MapElementRecord record = ReadMapElementRecord(workspace_.Stream(pane_), table_.IndexOfRow(row));
  const std::uint64_t differing = table_.DifferingFieldsOf(record, workspace_.Stream(Other(pane_)));
  const auto field_cell = [&](std::size_t number) {
    const MapField& field = record.fields[number];
    std::string text = number == 0    ? std::string(MapElementKindWord(record.kind))
                       : filter_.kind ? std::to_string(field.value)
                                      : FieldCellText(field);
    // Bit n of `differing` stands for field n of the record, so 0b1001 marks field 0, the kind,
    // and field 3.
    return ElementCell{std::move(text), field.Rejected(), (differing >> number & 1) != 0};
  };
  ElementRowCells cells(kElementColumns);
  cells[0].text = std::to_string(record.index);
  cells[1].text = HexOffset(record.offset);
  cells[kElementKindColumn] = field_cell(0);
  int column = kElementKindColumn + 1;
  // The checked fields fill the columns from the left. Cells past the kind's last field stay
  // empty, and the bound keeps a field out of the verdict's cell.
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
  // The element becomes the edited one even when the filter hides it; then only the row is missing
  // from the answer.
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
  const std::uint64_t differing = table_.DifferingFieldsOf(*edited_, workspace_.Stream(Other(pane_)));
  // Unchecked fields get a row too, so a row's number is the field number that WriteField takes.
  for (std::size_t number = 0; number < edited_->fields.size(); ++number) {
    const MapField& field = edited_->fields[number];
    rows.push_back({FieldTitleText(field), FieldPlaceText(field), field.value, FieldVerdictText(field),
                    field.Rejected(), (differing >> number & 1) != 0});
  }
  return rows;
}

std::string ElementView::StatusText() const {
  return edited_ ? ElementStatusText(*edited_) : std::string(kNoElementText);
}

FieldWrite ElementView::WriteField(int field, int value) {
  if (!edited_ || field < 0 || field >= static_cast<int>(edited_->fields.size())) return {};
  const MapField& target = edited_->fields[static_cast<std::size_t>(field)];
  // A value the field cannot hold is refused with the field's range, while bytes that come out the
  // same end as nothing written and nothing refused.
  const std::optional<ElementBytes> bytes = WithFieldValue(edited_->bytes, target, value);
  if (!bytes) return {false, {}, FieldRangeText(target)};
  if (*bytes == edited_->bytes) return {};
  const std::int64_t offset = edited_->offset;
  // Both steps can change the view, so their reports are merged: the page is refreshed if either
  // asks, and the thumb comes from the later step if that gives one.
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
