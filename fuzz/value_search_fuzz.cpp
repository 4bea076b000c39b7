// The value search agrees with a plain loop over every offset of each pane:
// the matches of both panes in the find order, the first from the start, the
// portable kernel's masks and the search over a stream read in small blocks.
// Byte 0 picks the type (see value_type_byte.h); byte 1: bit 0 aligned, the
// rest the start; byte 2 where the left pane ends; bytes 3-10 and 11-18 the
// bits of the range's ends (put in order); the panes follow.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "fuzz/require.h"
#include "fuzz/value_type_byte.h"
#include "search/stream_value_find.h"
#include "search/value_find.h"

namespace {

using pkb::PaneMatch;
using pkb::ValueQuery;
using pkb::fuzz::Require;
using Bytes = std::span<const std::uint8_t>;

// Three choice bytes and two 8-byte range ends: 3 + 8 + 8 = 19. A shorter input is skipped, so the
// fixed reads of the header stay inside it.
constexpr std::size_t kHeader = 19;

// Copies 8 bytes whatever the width, so 8 must be readable, then masks off what lies above the
// value: width 2 keeps the low 16 bits. Width 8 returns early because a shift by 64 is undefined.
std::uint64_t Bits(const std::uint8_t* bytes, int width) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, bytes, 8);
  return width == 8 ? bits : bits & ((std::uint64_t{1} << (8 * width)) - 1);
}

// The ends in order, as a range the search is given always has them.
void Order(pkb::ValueRange& range) {
  const pkb::ValueType type = range.type;
  bool above = false;
  if (type.is_float) {
    // With a NaN at either end the comparison is false and the ends stay as they came.
    above = pkb::FloatOfBits(range.low, type.width) > pkb::FloatOfBits(range.high, type.width);
  } else {
    // Flipping the sign bit lets an unsigned comparison order signed values: at width 1, -1 is
    // 0xFF and becomes 0x7F, 1 becomes 0x81, so -1 sorts below 1.
    const std::uint64_t bias = type.is_signed ? std::uint64_t{1} << (8 * type.width - 1) : 0;
    above = (range.low ^ bias) > (range.high ^ bias);
  }
  if (above) std::swap(range.low, range.high);
}

bool Holds(Bytes pane, std::int64_t offset, const ValueQuery& query) {
  const int width = query.range.type.width;
  // The size test comes first, so a value is read only where all its bytes lie in the pane.
  // Alignment counts from the pane's own start.
  return offset + width <= static_cast<std::int64_t>(pane.size()) && (!query.aligned || offset % width == 0) &&
         pkb::InValueRange(pkb::ReadValueBits(pane.data() + offset, query.range.type), query.range);
}

std::vector<PaneMatch> Plain(Bytes left, Bytes right, const ValueQuery& query, std::int64_t from) {
  std::vector<PaneMatch> found;
  // Runs to the end of the longer pane, since Holds turns down offsets past the shorter one. At
  // equal offsets left goes before right, which is the order the merged search must give.
  for (std::int64_t offset = from; offset < static_cast<std::int64_t>(std::max(left.size(), right.size())); ++offset) {
    if (Holds(left, offset, query)) found.push_back({offset, pkb::Pane::kLeft});
    if (Holds(right, offset, query)) found.push_back({offset, pkb::Pane::kRight});
  }
  return found;
}

void CheckPortableMasks(Bytes pane, const ValueQuery& query) {
  // Offsets where a whole value fits: 10 bytes at width 4 give 7. The size is made signed first,
  // so a pane shorter than the value gives zero or less instead of wrapping.
  const std::int64_t count = static_cast<std::int64_t>(pane.size()) - query.range.type.width + 1;
  if (count <= 0) return;
  // One bit per offset, 64 to a word, rounded up: 65 offsets take two words, and offset 65 is bit
  // 1 of the second.
  std::vector<std::uint64_t> masks(static_cast<std::size_t>((count + 63) / 64)), plain(masks.size());
  for (std::int64_t i = 0; i < count; ++i)
    plain[static_cast<std::size_t>(i / 64)] |=
        std::uint64_t{pkb::InValueRange(pkb::ReadValueBits(pane.data() + i, query.range.type), query.range)}
        << (i % 64);
  pkb::PortableRangeMaskKernelFor(query.range.type)(pane.data(), count, pkb::BoundsOf(query.range), masks.data());
  // Whole words are compared, so the bits past the last offset must be zero as well. The query's
  // alignment and start play no part here.
  Require(masks == plain, "the portable kernel differs from the plain loop");
}

void CheckStream(Bytes pane, const ValueQuery& query, std::int64_t from, std::int64_t block) {
  std::size_t at = 0;
  // Hands out at most 7 bytes a call, so an 8-byte value never arrives in one read; 0 marks the
  // end.
  const pkb::StreamReader read = [&](std::uint8_t* into, std::int64_t count) {
    const std::size_t n = std::min({pane.size() - at, static_cast<std::size_t>(count), std::size_t{7}});
    if (n > 0) std::memcpy(into, pane.data() + at, n);
    at += n;
    return static_cast<std::int64_t>(n);
  };
  pkb::StreamValueMatches matches(read, query, from, block);
  for (const PaneMatch& expected : Plain(pane, {}, query, from))
    Require(matches.Next() == expected.offset, "the stream search differs from the plain loop");
  // Asked once more after the last expected match, or extra matches at the end would go unnoticed.
  Require(!matches.Next(), "the stream search finds more than the plain loop");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const pkb::ValueType type = pkb::fuzz::ValueTypeOfByte(data[0]);
  ValueQuery query{{type, Bits(data + 3, type.width), Bits(data + 11, type.width)}, (data[1] & 1) != 0};
  Order(query.range);
  // A start from 0 to 127, which may lie past both panes; then no match is expected.
  const std::int64_t from = data[1] >> 1;
  const Bytes panes(data + kHeader, size - kHeader);
  // 0 leaves the left pane empty and 255 gives it everything; 51 of 255 cuts 100 bytes at 20.
  const std::size_t split = panes.size() * data[2] / 255;
  const Bytes left = panes.first(split), right = panes.subspan(split);

  const std::vector<PaneMatch> expected = Plain(left, right, query, from);
  pkb::MergedMatches<pkb::ValueMatches> matches(pkb::ValueMatches(left, query, from),
                                                pkb::ValueMatches(right, query, from));
  for (const PaneMatch& match : expected)
    Require(matches.Next() == match, "the value search differs from the plain loop");
  Require(!matches.Next(), "the value search finds more than the plain loop");
  const pkb::ByteBuffer left_buffer(left.data(), static_cast<std::int64_t>(left.size()));
  const pkb::ByteBuffer right_buffer(right.data(), static_cast<std::int64_t>(right.size()));
  Require(pkb::FirstValueInPanes(left_buffer, right_buffer, query, from) ==
              (expected.empty() ? std::nullopt : std::optional<PaneMatch>(expected.front())),
          "the first match differs from the plain loop");
  CheckPortableMasks(left, query);
  // Blocks of 1 to 13 bytes, so some are shorter than one value.
  CheckStream(left, query, from, 1 + data[2] % 13);
  return 0;
}
