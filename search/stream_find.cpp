/*
 * Finds a byte pattern in a stream of any length through one sliding window. Next searches the
 * bytes held and, when they give nothing, has ReadMore slide the window on and fill it, until a
 * read returns 0 bytes. All offsets kept between calls count from the stream's start, and only
 * positions inside window_ are relative. The reader is held by reference, so it must outlive the
 * StreamMatches.
 */
#include "search/stream_find.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

#include "search/substring.h"

namespace pkb {

StreamMatches::StreamMatches(const StreamReader& read, std::span<const std::uint8_t> pattern, std::int64_t from,
                             std::int64_t block_bytes)
    : read_(read),
      pattern_(pattern.begin(), pattern.end()),
      window_(pattern.size() + static_cast<std::size_t>(std::max<std::int64_t>(block_bytes, 1))),
      search_from_(from) {
  assert(!pattern.empty() && from >= 0);
}

std::optional<std::int64_t> StreamMatches::Next() {
  const auto length = static_cast<std::int64_t>(pattern_.size());
  for (;;) {
    // Clamped to 0 because the window may already start past search_from_: sliding drops starts
    // that were tried without success.
    const std::int64_t at = std::max<std::int64_t>(search_from_ - window_offset_, 0);
    if (at + length <= filled_) {
      const std::int64_t found = FirstOccurrence(window_.data() + at, filled_ - at, pattern_.data(), length);
      if (found != kNotFound) {
        // Moves on by one byte, not by the pattern's length, so overlapping matches count: 61 61
        // in 61 61 61 is found at 0 and 1.
        search_from_ = window_offset_ + at + found + 1;
        return search_from_ - 1;
      }
    }
    if (!ReadMore()) return std::nullopt;
  }
}

std::int64_t SlideWindow(const StreamReader& read, std::vector<std::uint8_t>& window, std::int64_t& window_offset,
                         std::int64_t& filled, std::int64_t keep_from) {
  // keep_from must lie within the bytes held or at their end. With offset 100, 50 bytes filled and
  // keep_from 148, the 2 bytes at index 48 move to the front.
  const std::int64_t kept = window_offset + filled - keep_from;
  std::memmove(window.data(), window.data() + (keep_from - window_offset), static_cast<std::size_t>(kept));
  window_offset = keep_from;
  filled = kept;
  const std::int64_t got = read(window.data() + filled, static_cast<std::int64_t>(window.size()) - filled);
  filled += got;
  return got;
}

// Keeps what a later match may still start in (the last length - 1 bytes, none
// before search_from_) and fills the window behind it; false at the end.
bool StreamMatches::ReadMore() {
  if (ended_) return false;
  const auto length = static_cast<std::int64_t>(pattern_.size());
  const std::int64_t end = window_offset_ + filled_;
  // With 10 bytes read and a pattern of 3, offsets 8 and 9 stay, since a match may straddle the
  // next read. The min covers a search_from_ beyond the bytes read: nothing is kept and the stream
  // is read through up to it.
  const std::int64_t keep_from = std::min(end, std::max(end - (length - 1), search_from_));
  ended_ = SlideWindow(read_, window_, window_offset_, filled_, keep_from) == 0;
  return !ended_;
}

void StreamMatches::Drain() {
  // With no start left to look for, ReadMore keeps no bytes and each read gets the whole window.
  search_from_ = std::numeric_limits<std::int64_t>::max();
  while (ReadMore()) {
  }
}

}  // namespace pkb
