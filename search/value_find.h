// The value search: the offsets of one or two images whose value of a type
// lies in a range, in the find order (by offset, the left pane's first at one
// offset), as the pattern search gives its matches.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "base/byte_buffer.h"
#include "search/find.h"
#include "search/value_kernels.h"
#include "search/value_range.h"

namespace pkb {

struct ValueQuery {
  ValueRange range;
  bool aligned = false;  // only offsets that are a multiple of the width
};

// Two panes' matches, each source in increasing order, as one list in the
// find order. A source is called as std::optional<std::int64_t>() for its next.
template <typename Source>
class MergedMatches {
 public:
  MergedMatches(Source left, Source right)
      : left_(std::move(left)), right_(std::move(right)), next_left_(left_()), next_right_(right_()) {}

  [[nodiscard]] std::optional<PaneMatch> Next() {
    if (next_left_ && (!next_right_ || *next_left_ <= *next_right_)) {
      const PaneMatch match{*next_left_, Pane::kLeft};
      next_left_ = left_();
      return match;
    }
    if (!next_right_) return std::nullopt;
    const PaneMatch match{*next_right_, Pane::kRight};
    next_right_ = right_();
    return match;
  }

 private:
  Source left_, right_;
  std::optional<std::int64_t> next_left_, next_right_;
};

// The offsets from `from` on at which a value of the query's type lies wholly
// inside `bytes` and in the range, in increasing order. `origin` is the offset
// of bytes[0] in its file: offsets given and `from` count from the file's
// start, and so does alignment. The bytes must outlive this.
class ValueMatches {
 public:
  ValueMatches(std::span<const std::uint8_t> bytes, const ValueQuery& query, std::int64_t from,
               std::int64_t origin = 0);

  [[nodiscard]] std::optional<std::int64_t> Next();
  [[nodiscard]] std::optional<std::int64_t> operator()() { return Next(); }

 private:
  static constexpr std::int64_t kBlockWords = 64;

  bool ScanBlock();
  [[nodiscard]] std::uint64_t AlignedBits(std::int64_t at) const;

  const std::uint8_t* bytes_;
  std::int64_t origin_;
  std::int64_t offsets_;  // the offsets whose whole value lies inside the bytes
  int width_;
  bool aligned_;
  RangeBounds bounds_;
  RangeMaskKernel kernel_;
  std::array<std::uint64_t, kBlockWords> masks_{};
  std::int64_t block_start_;  // the offset (from bytes_) of masks_[0]'s bit 0; the next block's when none is held
  std::int64_t words_ = 0;    // words of masks_ that hold this block
  std::int64_t word_ = 0;     // the word looked at
};

// The first match from `start` in either pane (the left one's at one offset).
[[nodiscard]] std::optional<PaneMatch> FirstValueInPanes(const ByteBuffer& left, const ByteBuffer& right,
                                                         const ValueQuery& query, std::int64_t start);

// The highest offset below `before` at which either pane holds a match; the
// left pane wins at one offset, as Find Previous has it for a pattern.
[[nodiscard]] std::optional<PaneMatch> LastValueInPanes(const ByteBuffer& left, const ByteBuffer& right,
                                                        const ValueQuery& query, std::int64_t before);

}  // namespace pkb
