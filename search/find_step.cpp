#include "search/find_step.h"

#include <algorithm>
#include <functional>
#include <iterator>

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
  if (!left || (right && right_is_nearer(*right, *left))) return PaneMatch{*right, Pane::kRight};
  return PaneMatch{*left, Pane::kLeft};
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

}  // namespace pkb
