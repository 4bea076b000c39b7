#include "hexview/difference_marks.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

namespace pkb {

AddressRange ShareOfTrackRow(int row, int rows, std::int64_t extent) {
  assert(rows > 0 && row >= 0 && row < rows && extent >= 0);
  // extent * rows stays far below 2^63 for anything held in memory.
  return {extent * row / rows, extent * (row + 1) / rows};
}

int TrackRowOf(std::int64_t address, int rows, std::int64_t extent) {
  assert(address >= 0 && address < extent);
  // The largest row r whose share begins at or before the address:
  // extent * r / rows <= address, that is extent * r < (address + 1) * rows.
  return static_cast<int>(std::min<std::int64_t>(((address + 1) * rows - 1) / extent, rows - 1));
}

void DifferenceMarks::Recompute(const ByteBuffer& left, const ByteBuffer& right, int rows) {
  marked_.assign(static_cast<std::size_t>(std::max(rows, 0)), 0);
  extent_ = std::max(left.size(), right.size());
  common_ = std::min(left.size(), right.size());
  if (rows > 0) CompareRows(left, right, 0, rows - 1);
}

void DifferenceMarks::Update(const ByteBuffer& left, const ByteBuffer& right, std::int64_t first, std::int64_t last) {
  if (marked_.empty()) return;
  if (std::max(left.size(), right.size()) != extent_) return Recompute(left, right, rows());
  // A shorter pane that grew or shrank changes what is compared between its old and new end.
  const std::int64_t old_common = std::exchange(common_, std::min(left.size(), right.size()));
  if (old_common != common_) {
    first = std::min(first, std::min(old_common, common_));
    last = std::max(last, std::max(old_common, common_) - 1);
  }
  first = std::max<std::int64_t>(first, 0);
  last = std::min(last, extent_ - 1);
  if (first > last) return;
  CompareRows(left, right, TrackRowOf(first, rows(), extent_), TrackRowOf(last, rows(), extent_));
}

void DifferenceMarks::CompareRows(const ByteBuffer& left, const ByteBuffer& right, int first_row, int last_row) {
  for (int row = first_row; row <= last_row; ++row) {
    const AddressRange share = ShareOfTrackRow(row, rows(), extent_);
    const std::int64_t end = std::min(share.end, common_);
    const bool differs = share.begin < end && std::memcmp(left.data() + share.begin, right.data() + share.begin,
                                                          static_cast<std::size_t>(end - share.begin)) != 0;
    marked_[static_cast<std::size_t>(row)] = differs ? 1 : 0;
  }
}

}  // namespace pkb
