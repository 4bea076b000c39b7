/*
 * Maps table rows to the map elements of one pane, optionally filtered, and finds each differing
 * element's partner in the other pane. Rebuild must run first: it fills the counterpart list from
 * a comparison, then the row list from the filter, and the lookups search both by bisection. Both
 * lists are therefore kept in ascending index order. The free functions below turn element records
 * and their fields into display text and use none of that state.
 */
#include "mapcheck/map_element_table.h"

#include <algorithm>
#include <cctype>

#include "base/hex_text.h"

namespace pkb {

namespace {

std::optional<std::int64_t> IndexOf(const std::optional<MapElementKind>& kind, std::int64_t offset) {
  // Without a kind the element does not exist on that side, so its offset must not be turned into
  // an index.
  return kind ? std::optional(MapElementIndex(offset)) : std::nullopt;
}

}  // namespace

void MapElementTable::Rebuild(const ByteBuffer& shown, const ByteBuffer& other, Pane side,
                              const ElementFilter& filter) {
  count_ = MapElementCount(shown);
  counterparts_.clear();
  // With an empty other buffer no counterparts are stored, so nothing differs and a differing-only
  // filter leaves no rows.
  if (!other.empty()) {
    const bool left = side == Pane::kLeft;
    // The comparison expects the left buffer first. Its results are then read back from this
    // pane's side, so own and other swap with the pane.
    const MapElementComparison comparison = left ? CompareMapElements(shown, other) : CompareMapElements(other, shown);
    for (const ElementDifference& difference : comparison.elements) {
      const auto& own_kind = left ? difference.left_kind : difference.right_kind;
      const auto& other_kind = left ? difference.right_kind : difference.left_kind;
      if (!own_kind) continue;  // an element only the other pane has
      const std::int64_t own_offset = left ? difference.left_offset : difference.right_offset;
      const std::int64_t other_offset = left ? difference.right_offset : difference.left_offset;
      counterparts_.push_back({MapElementIndex(own_offset), IndexOf(other_kind, other_offset)});
    }
    // CounterpartOf bisects this list, so it must be sorted by this pane's index.
    std::sort(counterparts_.begin(), counterparts_.end(),
              [](const Counterpart& a, const Counterpart& b) { return a.index < b.index; });
  }
  filtered_ = filter.Any();
  rows_.clear();
  // Without a filter, row and index are the same number and rows_ stays empty.
  if (!filtered_) return;
  // Walking upwards keeps rows_ sorted for RowOfIndex. The Differs test needs the counterparts
  // built above, and the fault test comes last so that a full record is read only for elements
  // that passed the others.
  for (std::int64_t index = 0; index < count_; ++index) {
    if (filter.kind && KindOfFirstByte(shown.data()[MapElementOffset(index)]) != *filter.kind) continue;
    if (filter.differing_only && !Differs(index)) continue;
    if (filter.faulty_only && !ReadMapElementRecord(shown, index).Faulty()) continue;
    rows_.push_back(index);
  }
}

std::int64_t MapElementTable::RowCount() const { return filtered_ ? static_cast<std::int64_t>(rows_.size()) : count_; }

// The row must be within 0 to RowCount() - 1; it is not checked here.
std::int64_t MapElementTable::IndexOfRow(std::int64_t row) const {
  return filtered_ ? rows_[static_cast<std::size_t>(row)] : row;
}

std::optional<std::int64_t> MapElementTable::RowOfIndex(std::int64_t index) const {
  if (!filtered_) return index >= 0 && index < count_ ? std::optional(index) : std::nullopt;
  // With rows_ holding 3, 8 and 12, index 8 gives row 1, while index 9 stops at 12 and gives
  // nothing because the filter hid it.
  const auto found = std::lower_bound(rows_.begin(), rows_.end(), index);
  if (found == rows_.end() || *found != index) return std::nullopt;
  return found - rows_.begin();
}

const MapElementTable::Counterpart* MapElementTable::CounterpartOf(std::int64_t index) const {
  const auto found = std::lower_bound(counterparts_.begin(), counterparts_.end(), index,
                                      [](const Counterpart& c, std::int64_t i) { return c.index < i; });
  // The pointer leads into counterparts_ and holds only until the next Rebuild.
  return found != counterparts_.end() && found->index == index ? &*found : nullptr;
}

bool MapElementTable::Differs(std::int64_t index) const { return CounterpartOf(index) != nullptr; }

// Bit n of the result stands for field n of the record. `other` must be the buffer last given to
// Rebuild, since the stored indexes refer to it.
std::uint64_t MapElementTable::DifferingFieldsOf(const MapElementRecord& record, const ByteBuffer& other) const {
  const Counterpart* counterpart = CounterpartOf(record.index);
  if (!counterpart) return 0;
  // An element that only this pane has differs in every field: five fields give 31, the lowest
  // five bits. The shift needs fewer than 64 fields.
  if (!counterpart->other_index) return (std::uint64_t{1} << record.fields.size()) - 1;
  return DifferingFields(record, ReadMapElementRecord(other, *counterpart->other_index));
}

std::string ElementVerdictText(const MapElementRecord& record) {
  if (!record.Faulty()) return "OK";
  std::string text;
  // Several faults are joined in the order they were recorded, with a semicolon between them.
  for (const std::string& fault : record.faults) text.append(text.empty() ? "" : "; ").append(fault);
  return text;
}

std::string ElementStatusText(const MapElementRecord& record) {
  return "Element #" + std::to_string(record.index) + " at " + HexOffset(record.offset) + ": " +
         ElementVerdictText(record);
}

// Returns positions within record.fields, not field values, so they can index that list directly.
std::vector<std::size_t> CheckedFieldNumbers(const MapElementRecord& record) {
  std::vector<std::size_t> numbers;
  for (std::size_t i = 0; i < record.fields.size(); ++i)
    if (record.fields[i].role == FieldRole::kChecked) numbers.push_back(i);
  return numbers;
}

std::string FieldHeading(const MapField& field) {
  std::string heading;
  for (const char c : field.name) {
    if (c == '_') {
      heading += ' ';
      continue;
    }
    // "byte1": a number after a word stands apart.
    if (std::isdigit(static_cast<unsigned char>(c)) && !heading.empty() &&
        std::isalpha(static_cast<unsigned char>(heading.back())))
      heading += ' ';
    heading += c;
  }
  if (!heading.empty()) heading.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(heading.front())));
  return heading;
}

std::string FieldCellText(const MapField& field) { return FieldHeading(field) + ": " + std::to_string(field.value); }

std::string FieldTitleText(const MapField& field) {
  return std::string(field.name) + " (" + std::string(field.label) + ")";
}

std::string FieldPlaceText(const MapField& field) {
  return FieldBitsText(field) + ", 0 to " + std::to_string(field.max_value);
}

std::string FieldVerdictText(const MapField& field) {
  // The order matters: acceptance is consulted only for a field that is not raw and was examined,
  // so one the check never reached is not shown as rejected.
  if (field.role == FieldRole::kRaw) return "not checked";
  if (!field.examined) return "not examined";
  return field.accepted ? "accepted" : "rejected";
}

std::string FieldRangeText(const MapField& field) {
  return std::string(field.name) + " takes a value from 0 to " + std::to_string(field.max_value) + ".";
}

}  // namespace pkb
