#include "search/find_step.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

#include "search/find.h"

namespace pkb {

namespace {

// Some standard libraries (libc++ before 17, which the browser build uses)
// have no Boyer-Moore-Horspool searcher; the plain one finds the same match.
#if defined(__cpp_lib_boyer_moore_searcher)
template <class Iterator>
using BackwardSearcher = std::boyer_moore_horspool_searcher<Iterator>;
#else
template <class Iterator>
using BackwardSearcher = std::default_searcher<Iterator>;
#endif

// The highest offset below `before` at which the pattern lies wholly inside
// `pane`: a fast substring search run backwards from there.
std::optional<std::int64_t> LastMatchInPane(const ByteBuffer& pane, std::span<const std::uint8_t> pattern,
                                            std::int64_t before) {
  const auto length = static_cast<std::int64_t>(pattern.size());
  if (before <= 0 || length == 0) return std::nullopt;
  const std::int64_t end = std::min(pane.size(), before - 1 + length);
  if (end < length) return std::nullopt;
  using Backwards = std::reverse_iterator<const std::uint8_t*>;
  const Backwards first(pane.data() + end), last(pane.data());
  const BackwardSearcher<Backwards> searcher(Backwards(pattern.data() + length), Backwards(pattern.data()));
  const Backwards found = std::search(first, last, searcher);
  if (found == last) return std::nullopt;
  return end - (found - first) - length;
}

std::optional<PaneMatch> Nearer(std::optional<std::int64_t> left, std::optional<std::int64_t> right,
                                const std::function<bool(std::int64_t, std::int64_t)>& right_is_nearer) {
  if (!left && !right) return std::nullopt;
  if (!left || (right && right_is_nearer(*right, *left))) return PaneMatch{*right, MatchPane::kRight};
  return PaneMatch{*left, MatchPane::kLeft};
}

}  // namespace

std::optional<PaneMatch> FindNextMatch(const ByteBuffer& left, const ByteBuffer& right,
                                       std::span<const std::uint8_t> pattern, std::int64_t from) {
  return Nearer(FirstMatchInPane(left, pattern, from), FirstMatchInPane(right, pattern, from), std::less<>());
}

std::optional<PaneMatch> FindPreviousMatch(const ByteBuffer& left, const ByteBuffer& right,
                                           std::span<const std::uint8_t> pattern, std::int64_t before) {
  return Nearer(LastMatchInPane(left, pattern, before), LastMatchInPane(right, pattern, before), std::greater<>());
}

MatchPane PaneHolding(const ByteBuffer& left, std::span<const std::uint8_t> pattern, std::int64_t offset) {
  const auto length = static_cast<std::int64_t>(pattern.size());
  const bool in_left = length > 0 && offset >= 0 && offset + length <= left.size() &&
                       std::memcmp(left.data() + offset, pattern.data(), pattern.size()) == 0;
  return in_left ? MatchPane::kLeft : MatchPane::kRight;
}

}  // namespace pkb
