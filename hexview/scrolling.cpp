/*
 * Computes where a scroll event or jump takes the page, and the thumb that goes with it.
 * HandleScrollCode, JumpUp and JumpDown get their limit from MaxViewOffset and build the result
 * through Moved or Unmoved, which both derive the thumb from the final offset. OffsetOfThumb goes
 * the other way, for a dropped thumb. Nothing is kept between calls.
 */
#include "hexview/scrolling.h"

#include <algorithm>
#include <cmath>

#include "hexview/page_model.h"

namespace pkb {

namespace {

// Clamping comes before the cast, so the value always fits an int.
int ClampThumb(long double thumb) { return static_cast<int>(std::clamp<long double>(std::trunc(thumb), 0, kThumbMax)); }

// Offset and thumb together, for an event that may have moved the page.
ScrollOutcome Outcome(std::int64_t view_offset, PageRedraw redraw, std::int64_t max_view_offset) {
  return {view_offset, redraw, ThumbOfOffset(view_offset, max_view_offset)};
}

ScrollOutcome Moved(std::int64_t view_offset, std::int64_t max_view_offset) {
  return Outcome(view_offset, PageRedraw::kRefresh, max_view_offset);
}

ScrollOutcome Unmoved(std::int64_t view_offset, std::int64_t max_view_offset) {
  return Outcome(view_offset, PageRedraw::kKeep, max_view_offset);
}

}  // namespace

std::int64_t MaxViewOffset(std::int64_t left_size, std::int64_t right_size) {
  const std::int64_t larger = std::max(left_size, right_size);
  // The floor at 0 must come before the partial row is added: 200 bytes give PageBase(-56) = -64,
  // then 0, then 16.
  std::int64_t max_offset = std::max<std::int64_t>(PageBase(larger - kPageBytes), 0);
  if (larger % kRowBytes != 0) max_offset += kRowBytes;
  return max_offset;
}

int ThumbOfOffset(std::int64_t view_offset, std::int64_t max_view_offset) {
  // Handled apart because the division below would have a zero divisor.
  if (max_view_offset == 0) return view_offset == 0 ? 0 : kThumbMax;
  // The ratio is held as a 32-bit float; the product with 1000 is exact in long double.
  const auto offset = static_cast<long double>(static_cast<float>(view_offset));
  // The float rounding can decide the thumb: offset 2 of 400 gives a ratio just under 0.005, so
  // the thumb is 4, not 5.
  const auto ratio = static_cast<float>(offset / static_cast<long double>(max_view_offset));
  return ClampThumb(kThumbMax * static_cast<long double>(ratio));
}

int SearchThumb(std::int64_t match, std::int64_t left_size, std::int64_t right_size) {
  const std::int64_t larger = std::max(left_size, right_size);
  if (larger <= 0) return 0;
  // Here the rounding to float comes after the multiplication, unlike in ThumbOfOffset, so match 2
  // in 400 bytes gives 5.
  const auto thumb = static_cast<float>(static_cast<long double>(match) / larger * kThumbMax);
  return static_cast<int>(std::trunc(thumb));
}

std::int64_t OffsetOfThumb(int thumb, std::int64_t max_view_offset) {
  const auto ratio = static_cast<float>(static_cast<long double>(thumb) / kThumbMax);
  return static_cast<std::int64_t>(std::trunc(static_cast<long double>(max_view_offset) * ratio));
}

ScrollOutcome HandleScrollCode(ScrollCode code, int proposed_thumb, std::int64_t view_offset, std::int64_t left_size,
                               std::int64_t right_size) {
  const std::int64_t max_offset = MaxViewOffset(left_size, right_size);
  // Asking for a full row means a line up cannot go below 0 and needs no clamp.
  const bool can_go_up = view_offset >= kRowBytes;
  const bool can_go_down = view_offset < max_offset;
  switch (code) {
    case ScrollCode::kLineUp:
      if (can_go_up) return Moved(view_offset - kRowBytes, max_offset);
      break;
    case ScrollCode::kLineDown:
      // With a maximum of 752, a view at 745 moves to 761, and its thumb is held at 1000.
      if (can_go_down) return Moved(view_offset + kRowBytes, max_offset);
      break;
    case ScrollCode::kPageUp:
      if (can_go_up) return Moved(std::max<std::int64_t>(view_offset - kPageBytes, 0), max_offset);
      break;
    case ScrollCode::kPageDown:
      if (can_go_down) return Moved(std::min(view_offset + kPageBytes, max_offset), max_offset);
      break;
    case ScrollCode::kThumbPosition:
      // A drop, like kTop and kBottom, reports a refresh even when the offset comes out the same.
      return Moved(OffsetOfThumb(proposed_thumb, max_offset), max_offset);
    case ScrollCode::kTop:
      return Moved(0, max_offset);
    case ScrollCode::kBottom:
      return Moved(max_offset, max_offset);
    default:  // kThumbTrack, kEndScroll and unknown codes leave the page alone
      break;
  }
  return Unmoved(view_offset, max_offset);
}

ScrollOutcome JumpUp(std::int64_t view_offset, std::int64_t left_size, std::int64_t right_size) {
  const std::int64_t max_offset = MaxViewOffset(left_size, right_size);
  if (view_offset < kRowBytes) return Unmoved(view_offset, max_offset);
  return Moved(std::max<std::int64_t>(view_offset - kJumpBytes, 0), max_offset);
}

ScrollOutcome JumpDown(std::int64_t view_offset, std::int64_t left_size, std::int64_t right_size) {
  const std::int64_t max_offset = MaxViewOffset(left_size, right_size);
  // A line down can leave the view past the maximum; without this test the min below would then
  // move the page up, from 761 to 752.
  if (view_offset >= max_offset) return Unmoved(view_offset, max_offset);
  return Moved(std::min(view_offset + kJumpBytes, max_offset), max_offset);
}

}  // namespace pkb
