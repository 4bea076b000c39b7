// The jumps to places of interest: the next or previous byte that differs
// between the panes, and the first non-zero byte of the left pane below the
// page. Each returns the new view offset, the row that holds the byte found;
// the caller sets ViewOffset and calls RefreshPage. None of them changes a
// pane's bytes, the thumb or the selected cell; only the zero skip moves a
// read position, as it reads.
#pragma once

#include <cstdint>
#include <functional>

#include "base/byte_buffer.h"
#include "base/progress.h"

namespace pkb {

// The first address in [from, to) at which the panes hold different bytes,
// or `to` when there is none; `to` must lie inside both panes.
[[nodiscard]] std::int64_t FirstDifference(const ByteBuffer& left, const ByteBuffer& right, std::int64_t from,
                                           std::int64_t to);

// How many bytes two ranges of `count` bytes each share at their start, and at their end.
[[nodiscard]] std::int64_t EqualPrefix(const std::uint8_t* a, const std::uint8_t* b, std::int64_t count);
[[nodiscard]] std::int64_t EqualSuffix(const std::uint8_t* a, const std::uint8_t* b, std::int64_t count);

// From the first address below the page (page base + 256) through the common
// range of both panes: the row of the first differing byte, or the row of the
// common range's last byte when there is none. When no pair can be compared
// (page base + 256 at or past the end of either pane) the offset is unchanged.
[[nodiscard]] std::int64_t ScanDown(const ByteBuffer& left, const ByteBuffer& right, std::int64_t view_offset);

// From the last address above the page (page base - 1, or the common range's
// last byte when that is lower) down to 0: the row of the nearest differing
// byte, or 0 when there is none. When no pair can be compared (page base 0, or
// either pane empty) the offset is unchanged.
[[nodiscard]] std::int64_t ScanUp(const ByteBuffer& left, const ByteBuffer& right, std::int64_t view_offset);

// From page base + 256 (or the left pane's end, when that comes sooner): the
// row of the first non-zero byte of the left pane, or the pane's size rounded
// down to a row when there is none. Each byte looked at is one progress step;
// the bar is set back to 0 at the end. The read position is left just past the
// last byte looked at (unchanged when none was).
[[nodiscard]] std::int64_t SkipOverZeros(ByteBuffer& left, std::int64_t view_offset, const ProgressFn& progress = {});

// A run of bytes that differ at equal addresses, both ends included.
struct ByteRun {
  std::int64_t first = 0;
  std::int64_t last = 0;

  friend bool operator==(const ByteRun&, const ByteRun&) = default;
};

// Hands each run of differing bytes in [from, to) to `handler`, in address
// order, until the handler returns false; `to` is cut to the shorter pane.
void ForEachDifferingRun(const ByteBuffer& left, const ByteBuffer& right, std::int64_t from, std::int64_t to,
                         const std::function<bool(const ByteRun&)>& handler);

}  // namespace pkb
