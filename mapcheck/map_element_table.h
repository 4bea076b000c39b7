// The rows of the map-element table: the element list of one pane, filtered
// by kind, by the check's verdict and by whether the element differs from its
// counterpart in the other pane, as Compare Map Elements aligns the two.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_buffer.h"
#include "base/pane.h"
#include "mapcheck/map_compare.h"
#include "mapcheck/map_record.h"

namespace pkb {

struct ElementFilter {
  std::optional<MapElementKind> kind;
  bool faulty_only = false;
  bool differing_only = false;

  [[nodiscard]] bool Any() const { return kind || faulty_only || differing_only; }
  friend bool operator==(const ElementFilter&, const ElementFilter&) = default;
};

class MapElementTable {
 public:
  // Builds the rows for `shown` (the `side` pane) against `other`. Without a
  // filter no row list is made: row n is element n, so even the longest list
  // opens at once. `other` empty: nothing differs.
  void Rebuild(const ByteBuffer& shown, const ByteBuffer& other, Pane side, const ElementFilter& filter);

  [[nodiscard]] std::int64_t RowCount() const;
  // The elements in the shown pane's list, shown or not.
  [[nodiscard]] std::int64_t ElementCount() const { return count_; }
  [[nodiscard]] std::int64_t IndexOfRow(std::int64_t row) const;
  // Nothing when the element is filtered out.
  [[nodiscard]] std::optional<std::int64_t> RowOfIndex(std::int64_t index) const;
  // Bit i set: field i of `record` (an element of the shown pane) differs
  // from its counterpart's field of that name; every bit for an element that
  // has no counterpart (added or removed).
  [[nodiscard]] std::uint64_t DifferingFieldsOf(const MapElementRecord& record, const ByteBuffer& other) const;
  // Whether the element differs from its counterpart at all.
  [[nodiscard]] bool Differs(std::int64_t index) const;

 private:
  // A differing element of the shown pane and its counterpart's index, if any.
  struct Counterpart {
    std::int64_t index;
    std::optional<std::int64_t> other_index;
  };
  [[nodiscard]] const Counterpart* CounterpartOf(std::int64_t index) const;

  std::int64_t count_ = 0;
  bool filtered_ = false;
  std::vector<std::int64_t> rows_;         // element indexes, when filtered
  std::vector<Counterpart> counterparts_;  // by index, ascending
};

// The table's texts, as every view of it shows them.
inline constexpr char kNoElementText[] = "No element at the selected cell.";
// "OK", or the check's fault messages joined by "; ".
[[nodiscard]] std::string ElementVerdictText(const MapElementRecord& record);
// "Element #3 at 000028: OK".
[[nodiscard]] std::string ElementStatusText(const MapElementRecord& record);
// The numbers of the fields the table shows beside the kind: the checked ones.
[[nodiscard]] std::vector<std::size_t> CheckedFieldNumbers(const MapElementRecord& record);
// A field's name as a reader says it: "Slope", "Track element", "Byte 1".
[[nodiscard]] std::string FieldHeading(const MapField& field);
// A field in a row of the table that shows every kind: "Slope: 0".
[[nodiscard]] std::string FieldCellText(const MapField& field);
// A row of the field editor: "slope (slope code)"; "byte 4 bits 4-0, 0 to 31";
// "accepted", "rejected", "not examined" or "not checked".
[[nodiscard]] std::string FieldTitleText(const MapField& field);
[[nodiscard]] std::string FieldPlaceText(const MapField& field);
[[nodiscard]] std::string FieldVerdictText(const MapField& field);
// A value the field's bits cannot hold: "slope takes a value from 0 to 31.".
[[nodiscard]] std::string FieldRangeText(const MapField& field);

}  // namespace pkb
