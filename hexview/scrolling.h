// Scrolling arithmetic of the hex view: how far down the page may go, the
// thumb that shows an offset on the scroll bar's 0..1000 scale and back, the
// handling of each scroll code, and the two 2048-byte jumps. The window layer
// reads the panes' sizes and the scroll bar, calls these, and writes back.
#pragma once

#include <cstdint>

namespace pkb {

// The scroll bar's range is 0 to this; every thumb computed here is clamped to it.
constexpr int kThumbMax = 1000;
// The jump buttons move the page by this many bytes.
constexpr std::int64_t kJumpBytes = 2048;

// The view offset of the last page that scrolling down reaches: the larger
// size less one page, rounded down to a row, not below 0, plus one row when
// the larger size ends in a partial row. 200 bytes -> 16, 256 bytes -> 0,
// 1000 bytes -> 752. Always a multiple of 16.
[[nodiscard]] std::int64_t MaxViewOffset(std::int64_t left_size, std::int64_t right_size);

// The thumb position that shows `view_offset` when the maximum is
// `max_view_offset`: Trunc(1000 * q) with q = offset / maximum rounded to a
// 32-bit float; for a maximum of 0 it is 0 at offset 0 and 1000 elsewhere.
// Clamped to 0..1000, as the scroll bar would. M = 4096, offset 1363 -> 332.
[[nodiscard]] int ThumbOfOffset(std::int64_t view_offset, std::int64_t max_view_offset);

// The thumb the Find command sets after a match: the whole part of
// match / larger pane size * 1000, rounded to a 32-bit float first.
[[nodiscard]] int SearchThumb(std::int64_t match, std::int64_t left_size, std::int64_t right_size);

// The view offset for a thumb dropped at `thumb`: Trunc(M * q) with q =
// thumb / 1000 rounded to a 32-bit float, not rounded to a row.
// M = 4096, thumb 333 -> 1363; M = 400, thumb 5 -> 1 (5/1000 as a float is
// slightly below 0.005).
[[nodiscard]] std::int64_t OffsetOfThumb(int thumb, std::int64_t max_view_offset);

// The scroll bar's event codes. Any other number is handled like kEndScroll.
enum class ScrollCode : int {
  kLineUp = 0,
  kLineDown = 1,
  kPageUp = 2,
  kPageDown = 3,
  kThumbPosition = 4,  // the dragged thumb was dropped
  kThumbTrack = 5,     // one step of the drag
  kTop = 6,
  kBottom = 7,
  kEndScroll = 8,
};

enum class PageRedraw { kKeep, kRefresh };

// What a scroll event or a jump leaves behind. When `redraw` is kRefresh the
// handler sets ViewOffset and calls RefreshPage(view_offset); in every case it
// sets the scroll bar's position to `thumb`.
struct ScrollOutcome {
  std::int64_t view_offset = 0;
  PageRedraw redraw = PageRedraw::kKeep;
  int thumb = 0;

  friend bool operator==(const ScrollOutcome&, const ScrollOutcome&) = default;
};

// One scroll event. `proposed_thumb` is the position the scroll bar proposes;
// it counts only for kThumbPosition. Line and page steps up need an offset of
// 16 or more, steps down an offset below the maximum; a line step keeps the
// offset's remainder modulo 16 and a line down is not clamped to the maximum.
[[nodiscard]] ScrollOutcome HandleScrollCode(ScrollCode code, int proposed_thumb, std::int64_t view_offset,
                                             std::int64_t left_size, std::int64_t right_size);

// The up jump: 2048 bytes up (not below 0) when the offset is 16 or more.
// The thumb is brought in line with the offset even when nothing moved.
[[nodiscard]] ScrollOutcome JumpUp(std::int64_t view_offset, std::int64_t left_size, std::int64_t right_size);
// The down jump: 2048 bytes down (not past the maximum) when the offset is
// below the maximum. The thumb is brought in line even when nothing moved.
[[nodiscard]] ScrollOutcome JumpDown(std::int64_t view_offset, std::int64_t left_size, std::int64_t right_size);

}  // namespace pkb
