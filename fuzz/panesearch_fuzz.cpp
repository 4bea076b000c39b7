// The search over both panes agrees with a plain loop over each pane's
// offsets: the lower first match wins, the left pane's at one offset.
// The input's first three bytes choose the pattern's length, the start and
// where the left pane ends; the pattern and both panes follow.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "fuzz/require.h"
#include "search/find.h"

namespace {

using pkb::ByteBuffer;
using pkb::fuzz::Require;

std::optional<std::int64_t> PlainFirstIn(const ByteBuffer& pane, std::span<const std::uint8_t> pattern,
                                         std::int64_t from) {
  if (pattern.empty()) return std::nullopt;
  const auto length = static_cast<std::int64_t>(pattern.size());
  for (std::int64_t offset = from; offset + length <= pane.size(); ++offset)
    if (std::memcmp(pane.data() + offset, pattern.data(), pattern.size()) == 0) return offset;
  return std::nullopt;
}

// The lower of the two panes' first matches, the left pane's at one offset.
std::optional<pkb::PaneMatch> PlainFind(const ByteBuffer& left, const ByteBuffer& right,
                                        std::span<const std::uint8_t> pattern, std::int64_t start) {
  const auto in_left = PlainFirstIn(left, pattern, start);
  const auto in_right = PlainFirstIn(right, pattern, start);
  if (in_left && (!in_right || *in_left <= *in_right)) return pkb::PaneMatch{*in_left, pkb::Pane::kLeft};
  if (in_right) return pkb::PaneMatch{*in_right, pkb::Pane::kRight};
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::size_t pattern_length = std::min<std::size_t>(data[0] % 9, size - 3);
  const std::int64_t start = data[1];
  const std::span<const std::uint8_t> pattern(data + 3, pattern_length);
  const std::span<const std::uint8_t> panes(data + 3 + pattern_length, size - 3 - pattern_length);
  const std::size_t split = panes.size() * data[2] / 255;
  ByteBuffer left(panes.data(), static_cast<std::int64_t>(split));
  ByteBuffer right(panes.data() + split, static_cast<std::int64_t>(panes.size() - split));

  const auto expected = PlainFind(left, right, pattern, start);
  Require(pkb::FindInPanes(left, right, pattern, start) == expected, "FindInPanes differs from the plain loop");
  for (const ByteBuffer* pane : {&left, &right})
    Require(pkb::FirstMatchInPane(*pane, pattern, start) == PlainFirstIn(*pane, pattern, start),
            "FirstMatchInPane differs from the plain loop");
  return 0;
}
