#include "search/stream_value_find.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "search/stream_find.h"

namespace pkb {

StreamValueMatches::StreamValueMatches(const StreamReader& read, const ValueQuery& query, std::int64_t from,
                                       std::int64_t block_bytes)
    : read_(read),
      query_(query),
      window_(static_cast<std::size_t>(query.range.type.width + std::max<std::int64_t>(block_bytes, 1))),
      search_from_(from) {
  assert(from >= 0);
}

std::optional<std::int64_t> StreamValueMatches::Next() {
  for (;;) {
    if (matches_) {
      if (const std::optional<std::int64_t> match = matches_->Next()) return match;
      // Every offset whose value lies wholly in the window has been looked at.
      search_from_ = std::max(search_from_, window_offset_ + filled_ - query_.range.type.width + 1);
      matches_.reset();
    }
    if (!ReadMore()) return std::nullopt;
    matches_.emplace(std::span<const std::uint8_t>(window_.data(), static_cast<std::size_t>(filled_)), query_,
                     std::max(search_from_, window_offset_), window_offset_);
  }
}

// Keeps what a later value may still start in (the last width - 1 bytes, none
// before search_from_) and fills the window behind it; false at the end.
bool StreamValueMatches::ReadMore() {
  if (ended_) return false;
  const std::int64_t end = window_offset_ + filled_;
  const std::int64_t keep_from = std::min(end, std::max(end - (query_.range.type.width - 1), search_from_));
  ended_ = SlideWindow(read_, window_, window_offset_, filled_, keep_from) == 0;
  return !ended_;
}

void StreamValueMatches::Drain() {
  matches_.reset();
  search_from_ = std::numeric_limits<std::int64_t>::max();
  while (ReadMore()) {
  }
}

}  // namespace pkb
