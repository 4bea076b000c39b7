// Find Next and Find Previous: the last pattern again, one byte after or
// before the last match, in either pane.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/byte_buffer.h"
#include "search/find.h"

namespace pkb {

// "Search string not found.": what Find Next and Find Previous show when nothing is left.
inline constexpr char kSearchNotFound[] = "Search string not found.";

// The lowest offset at or after `from` where either pane holds the whole
// pattern; the left pane wins at one offset. Nothing for an empty pattern.
// Read positions are not touched.
[[nodiscard]] std::optional<PaneMatch> FindNextMatch(const ByteBuffer& left, const ByteBuffer& right,
                                                     std::span<const std::uint8_t> pattern, std::int64_t from);

// The highest offset before `before` where either pane holds the whole
// pattern; the left pane wins at one offset. Nothing for an empty pattern.
[[nodiscard]] std::optional<PaneMatch> FindPreviousMatch(const ByteBuffer& left, const ByteBuffer& right,
                                                         std::span<const std::uint8_t> pattern, std::int64_t before);

}  // namespace pkb
