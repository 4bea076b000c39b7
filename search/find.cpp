#include "search/find.h"

#include <algorithm>
#include <cassert>

#include "base/hex_text.h"
#include "search/substring.h"

namespace pkb {

namespace {

// Offsets are searched in chunks of this many, so progress arrives as the
// search goes on rather than at its end.
constexpr std::int64_t kChunkOffsets = std::int64_t{1} << 20;
constexpr std::int64_t kNoMatch = -1;

struct Search {
  ByteBuffer& left;
  ByteBuffer& right;
  std::span<const std::uint8_t> pattern;
  std::int64_t start;
  std::int64_t left_position_before;  // reported once the search has passed the left pane's end
  ProgressCounter counter;

  [[nodiscard]] std::int64_t length() const { return static_cast<std::int64_t>(pattern.size()); }
};

// The first offset in [from, to) at which the pattern lies wholly inside `pane`.
std::int64_t FirstWindowMatch(const ByteBuffer& pane, std::span<const std::uint8_t> pattern, std::int64_t from,
                              std::int64_t to) {
  const auto length = static_cast<std::int64_t>(pattern.size());
  const std::int64_t end = std::min(to, pane.size() - length + 1);
  if (from >= end) return kNoMatch;
  const std::int64_t found = FirstOccurrence(pane.data() + from, end - from + length - 1, pattern.data(), length);
  return found == kNotFound ? kNoMatch : from + found;
}

// Progress for the offsets [from, to), each one step at the left pane's read
// position after that offset: past the window read there while a window
// fits, the pane's end while a partial window is read, and unchanged beyond.
void CountOffsets(Search& search, std::int64_t from, std::int64_t to) {
  const std::int64_t size = search.left.size();
  const std::int64_t windows_end = std::clamp(size - search.length() + 1, from, to);
  const std::int64_t pane_end = std::clamp(size, windows_end, to);
  search.counter.StepBytes(windows_end - from, windows_end - 1 + search.length(), size);
  search.counter.StepsAt(pane_end - windows_end, size, size);
  const std::int64_t beyond = search.start < size ? size : search.left_position_before;
  search.counter.StepsAt(to - pane_end, beyond, size);
}

// Leaves each pane's read position just past the last window read in it, the
// offsets from the start up to `last_tried` having been tried and `matched`
// holding the match at `last_tried`, if there was one.
void LeaveReadPositions(Search& search, std::int64_t last_tried, std::optional<Pane> matched) {
  const std::int64_t left_size = search.left.size();
  const std::int64_t right_size = search.right.size();
  if (search.start < left_size)
    search.left.Seek(std::min(std::min(last_tried, left_size - 1) + search.length(), left_size));
  // At a left match the right pane was not read at that offset.
  const std::int64_t right_last = std::min(matched == Pane::kLeft ? last_tried - 1 : last_tried, right_size - 1);
  if (right_last >= search.start) search.right.Seek(std::min(right_last + search.length(), right_size));
}

}  // namespace

std::optional<PaneMatch> FindInPanes(ByteBuffer& left, ByteBuffer& right, std::span<const std::uint8_t> pattern,
                                     std::int64_t start, const ProgressFn& progress) {
  assert(start >= 0);
  const std::int64_t end = std::max(left.size(), right.size());
  if (pattern.empty() || start >= end) return std::nullopt;
  Search search{left, right, pattern, start, left.position(), ProgressCounter(progress)};
  for (std::int64_t from = start; from < end; from += kChunkOffsets) {
    const std::int64_t to = std::min(end, from + kChunkOffsets);
    const std::int64_t in_left = FirstWindowMatch(left, pattern, from, to);
    const std::int64_t in_right = FirstWindowMatch(right, pattern, from, in_left == kNoMatch ? to : in_left);
    if (in_left == kNoMatch && in_right == kNoMatch) {
      CountOffsets(search, from, to);
      continue;
    }
    const PaneMatch match = in_right == kNoMatch ? PaneMatch{in_left, Pane::kLeft} : PaneMatch{in_right, Pane::kRight};
    CountOffsets(search, from, match.offset + 1);
    LeaveReadPositions(search, match.offset, match.pane);
    return match;
  }
  LeaveReadPositions(search, end - 1, std::nullopt);
  return std::nullopt;
}

std::optional<std::int64_t> FirstMatchInPane(const ByteBuffer& pane, std::span<const std::uint8_t> pattern,
                                             std::int64_t from) {
  if (pattern.empty()) return std::nullopt;
  const std::int64_t found = FirstWindowMatch(pane, pattern, std::max<std::int64_t>(from, 0), pane.size());
  return found == kNoMatch ? std::nullopt : std::optional<std::int64_t>(found);
}

std::string SearchFoundMessage(std::int64_t match) { return "Search string found staring at " + HexOffset(match); }

}  // namespace pkb
