// The search over both panes for a byte pattern, and what the Find command
// makes of a match.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/byte_buffer.h"
#include "base/pane.h"
#include "base/progress.h"

namespace pkb {

// A match of a pattern: its offset and the pane that holds it there.
struct PaneMatch {
  std::int64_t offset = 0;
  Pane pane = Pane::kLeft;
  friend bool operator==(const PaneMatch&, const PaneMatch&) = default;
};

// The lowest offset from `start` at which the window of `pattern.size()`
// bytes of the left or the right pane equals the pattern; a window must lie
// wholly inside its pane. `start` is 0 or more. An empty pattern finds nothing.
// The match names the pane that holds it (the left one when both do).
//
// It behaves as a loop over the offsets that tries the left pane first at each
// offset, reading the window there, then (without a left match) the right one,
// for as long as the offset is below either pane's size: after every 51
// offsets tried (the matching one included) it reports the left pane's read
// position * 100 / left size (not for an empty left pane), and it leaves both
// panes' read positions just past the last window that loop would have read
// (a window running past its pane's end reads to that end). A pane whose size
// is at or below the offset is not read at all. The reports arrive in batches
// and equal consecutive values are sent once; the bar is not set back to 0,
// the Find command does that after showing the match.
[[nodiscard]] std::optional<PaneMatch> FindInPanes(ByteBuffer& left, ByteBuffer& right,
                                                   std::span<const std::uint8_t> pattern, std::int64_t start,
                                                   const ProgressFn& progress = {});

// The lowest offset from `from` at which the pattern lies wholly inside
// `pane` (a fast substring search; the read position is not touched).
// Nothing for an empty pattern.
[[nodiscard]] std::optional<std::int64_t> FirstMatchInPane(const ByteBuffer& pane,
                                                           std::span<const std::uint8_t> pattern, std::int64_t from);

// "Search string found staring at " and the offset in at least six hex digits.
[[nodiscard]] std::string SearchFoundMessage(std::int64_t match);

}  // namespace pkb
