/*
 * Finds the offsets whose value lies in a query's range, in one run of bytes or across two panes.
 * ValueMatches has a kernel test up to 4096 start offsets at a time into bit masks, one bit per
 * offset, and Next hands out the set bits from the lowest up, scanning another block when they run
 * out. The forward pane search merges two such sequences, while the backward one runs them over
 * stretches taken from the end.
 */
#include "search/value_find.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace pkb {

namespace {

constexpr std::int64_t kWordBits = 64;

// Bit i set where i is a multiple of `width`, for a word that starts at a multiple of it.
std::uint64_t AlignedPattern(int width) {
  switch (width) {
    case 2:
      return 0x5555555555555555;
    case 4:
      return 0x1111111111111111;
    case 8:
      return 0x0101010101010101;
    // At width 1 every offset is a multiple, so no bit is masked off.
    default:
      return ~std::uint64_t{0};
  }
}

// The last match of one pane among the offsets [first, end), if any.
std::optional<std::int64_t> LastIn(const ByteBuffer& pane, const ValueQuery& query, std::int64_t first,
                                   std::int64_t end) {
  // Reads width - 1 bytes past `end`, so that a value starting at end - 1 is still whole, but not
  // past the pane.
  const std::int64_t stop = std::min(pane.size(), end + query.range.type.width - 1);
  if (first >= stop) return std::nullopt;
  // The span starts at `first`, so `first` is also its origin: matches and alignment then count
  // from the pane's start.
  ValueMatches matches({pane.data() + first, static_cast<std::size_t>(stop - first)}, query, first, first);
  std::optional<std::int64_t> last;
  while (const auto match = matches.Next()) last = match;
  return last;
}

}  // namespace

// 10 bytes at width 4 leave 7 start offsets, 0 to 6. Fewer bytes than the width leave none, and
// the first ScanBlock returns false.
ValueMatches::ValueMatches(std::span<const std::uint8_t> bytes, const ValueQuery& query, std::int64_t from,
                           std::int64_t origin)
    : bytes_(bytes.data()),
      origin_(origin),
      offsets_(std::max<std::int64_t>(0, static_cast<std::int64_t>(bytes.size()) - query.range.type.width + 1)),
      width_(query.range.type.width),
      aligned_(query.aligned),
      bounds_(BoundsOf(query.range)),
      kernel_(RangeMaskKernelFor(query.range.type)),
      block_start_(std::max<std::int64_t>(0, from - origin)) {
  assert(IsValueType(query.range.type) && from >= 0 && origin >= 0);
}

// The bits of the word at `at` (from bytes_) whose file offset is a multiple of the width.
std::uint64_t ValueMatches::AlignedBits(std::int64_t at) const {
  const int misalignment = static_cast<int>((origin_ + at) % width_);
  // At offset 6 and width 4 the misalignment is 2, so the pattern shifts by 2 and bit 2 stands for
  // offset 8. The outer remainder makes the shift 0, not 4, when the word is already aligned.
  return AlignedPattern(width_) << ((width_ - misalignment) % width_);
}

bool ValueMatches::ScanBlock() {
  // No words are held before the first scan, so the start set by the constructor stands.
  if (words_ > 0) block_start_ += words_ * kWordBits;
  if (block_start_ >= offsets_) return false;
  const std::int64_t count = std::min(offsets_ - block_start_, kBlockWords * kWordBits);
  kernel_(bytes_ + block_start_, count, bounds_, masks_.data());
  // Rounded up: 100 offsets take 2 words.
  words_ = (count + kWordBits - 1) / kWordBits;
  word_ = 0;
  if (aligned_)
    for (std::int64_t w = 0; w < words_; ++w)
      masks_[static_cast<std::size_t>(w)] &= AlignedBits(block_start_ + w * kWordBits);
  return true;
}

std::optional<std::int64_t> ValueMatches::Next() {
  for (;;) {
    for (; word_ < words_; ++word_) {
      std::uint64_t& mask = masks_[static_cast<std::size_t>(word_)];
      if (mask == 0) continue;
      const int bit = std::countr_zero(mask);
      // Clears the bit being returned. word_ stays where it is, so the next call goes on with the
      // word's remaining bits.
      mask &= mask - 1;
      return origin_ + block_start_ + word_ * kWordBits + bit;
    }
    if (!ScanBlock()) return std::nullopt;
  }
}

std::optional<PaneMatch> FirstValueInPanes(const ByteBuffer& left, const ByteBuffer& right, const ValueQuery& query,
                                           std::int64_t start) {
  // Building the merge already draws the first match of each pane, so both are scanned that far
  // even if one match lies much nearer.
  MergedMatches<ValueMatches> matches(
      ValueMatches({left.data(), static_cast<std::size_t>(left.size())}, query, start),
      ValueMatches({right.data(), static_cast<std::size_t>(right.size())}, query, start));
  return matches.Next();
}

std::optional<PaneMatch> LastValueInPanes(const ByteBuffer& left, const ByteBuffer& right, const ValueQuery& query,
                                          std::int64_t before) {
  // Back from `before` a stretch at a time, so a match near it is found soon.
  constexpr std::int64_t kStretch = 1 << 16;
  // Starts no higher than the longer pane's end; a `before` of 0 or less finds nothing.
  for (std::int64_t end = std::min(before, std::max(left.size(), right.size())); end > 0;) {
    const std::int64_t first = std::max<std::int64_t>(0, end - kStretch);
    const auto in_left = LastIn(left, query, first, end);
    const auto in_right = LastIn(right, query, first, end);
    // Strictly greater, so the left pane wins when both match at one offset.
    if (in_right && (!in_left || *in_right > *in_left)) return PaneMatch{*in_right, Pane::kRight};
    if (in_left) return PaneMatch{*in_left, Pane::kLeft};
    end = first;
  }
  return std::nullopt;
}

}  // namespace pkb
