// Where the two panes differ, at the scale of the scroll bar's track: one
// mark per pixel row of the track, set when any byte of that row's share of
// the file differs between the panes. Bytes past the end of either pane are
// no difference, as they are never yellow on the page.
#pragma once

#include <cstdint>
#include <vector>

#include "base/byte_buffer.h"

namespace pkb {

// A range of addresses [begin, end).
struct AddressRange {
  std::int64_t begin = 0;
  std::int64_t end = 0;
  friend bool operator==(const AddressRange&, const AddressRange&) = default;
};

// The addresses that track row `row` of `rows` stands for, out of `extent`
// bytes (the larger pane's size): the rows split the extent evenly, each
// address belongs to exactly one row, and a row may be empty when there are
// more rows than bytes. 1000 bytes over 10 rows: row 3 holds [300, 400).
[[nodiscard]] AddressRange ShareOfTrackRow(int row, int rows, std::int64_t extent);

// The track row whose share holds `address` (which is below `extent`).
[[nodiscard]] int TrackRowOf(std::int64_t address, int rows, std::int64_t extent);

class DifferenceMarks {
 public:
  // Every row afresh: one pass over the common range at memcmp speed.
  void Recompute(const ByteBuffer& left, const ByteBuffer& right, int rows);
  // After bytes from `first` to `last` of either pane changed (or a pane
  // grew or shrank): only the rows that can have changed are compared again,
  // unless the larger size changed, which moves every share.
  void Update(const ByteBuffer& left, const ByteBuffer& right, std::int64_t first, std::int64_t last);

  [[nodiscard]] int rows() const { return static_cast<int>(marked_.size()); }
  [[nodiscard]] bool IsMarked(int row) const { return marked_[static_cast<std::size_t>(row)] != 0; }

 private:
  void CompareRows(const ByteBuffer& left, const ByteBuffer& right, int first_row, int last_row);

  std::vector<std::uint8_t> marked_;
  std::int64_t extent_ = 0;  // the larger pane's size
  std::int64_t common_ = 0;  // the smaller pane's size
};

}  // namespace pkb
