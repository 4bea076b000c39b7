/*
 * Holds the value search to a byte-by-byte loop that is slow but easy to check. A query is read
 * from text; the merged forward search, the first and last lookups over two panes and the streamed
 * search of one pane must then give the offsets the loop gives. The mask kernels are compared one
 * level lower, word by word. Random bytes come from fixed seeds and have the range's ends written
 * into them, so a failing run can be repeated. The last test covers reading the range text itself.
 */
#include "search/value_find.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "search/stream_value_find.h"
#include "support/bytes.h"
#include "support/stream_reader.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::Bytes;
using testing::ReaderOf;

constexpr ByteOrder kLe = ByteOrder::kLittle, kBe = ByteOrder::kBig;

ValueType Whole(int width, bool is_signed, ByteOrder order = kLe) { return {width, is_signed, order, false}; }
// The sign flag is false for a float type, yet its ranges may still hold negative values, as in
// "-1..2".
ValueType Float(int width, ByteOrder order = kLe) { return {width, false, order, true}; }

// A text that cannot be read fails the test here, but value_or still supplies a range of the right
// type, so the caller goes on without touching an empty optional.
ValueQuery QueryOf(const std::string& text, ValueType type, bool aligned = false) {
  const ValueRangeResult read = ReadValueRange(text, type);
  EXPECT_TRUE(read.range) << text << ": " << read.fault;
  return {read.range.value_or(ValueRange{type}), aligned};
}

std::vector<PaneMatch> AllInPanes(const Bytes& left, const Bytes& right, const ValueQuery& query, std::int64_t from) {
  // Each pane has its own match source with the same query and start; the merge puts their offsets
  // in one ascending order and gives the left pane first where both match.
  MergedMatches<ValueMatches> matches(ValueMatches(left, query, from), ValueMatches(right, query, from));
  std::vector<PaneMatch> found;
  while (const auto match = matches.Next()) found.push_back(*match);
  return found;
}

// The plain loop: every offset of each pane, the left pane first at one offset.
std::vector<PaneMatch> PlainInPanes(const Bytes& left, const Bytes& right, const ValueQuery& query, std::int64_t from) {
  const int width = query.range.type.width;
  std::vector<PaneMatch> found;
  // The length check has to come first: the outer loop runs to the end of the longer pane, so an
  // offset may lie past the shorter one, and ReadValueBits needs `width` readable bytes. Alignment
  // is counted from the start of the pane, not from `from`.
  const auto holds = [&](const Bytes& pane, std::int64_t offset) {
    return offset + width <= std::ssize(pane) && (!query.aligned || offset % width == 0) &&
           InValueRange(ReadValueBits(pane.data() + offset, query.range.type), query.range);
  };
  for (std::int64_t offset = from; offset < std::max(std::ssize(left), std::ssize(right)); ++offset) {
    if (holds(left, offset)) found.push_back({offset, Pane::kLeft});
    if (holds(right, offset)) found.push_back({offset, Pane::kRight});
  }
  return found;
}

TEST(ValueFind, FindsPlantedValuesInTheFindOrder) {
  // 1000 as u16: E8 03 little-endian, 03 E8 big-endian.
  const Bytes left{0xE8, 0x03, 0x00, 0x03, 0xE8, 0x03, 0xE8, 0x03};
  const Bytes right{0x00, 0xE8, 0x03, 0xE8, 0x03};
  const ValueQuery u16 = QueryOf("1000", Whole(2, false));
  EXPECT_EQ(AllInPanes(left, right, u16, 0),
            (std::vector<PaneMatch>{
                {0, Pane::kLeft}, {1, Pane::kRight}, {3, Pane::kRight}, {4, Pane::kLeft}, {6, Pane::kLeft}}));
  // Alignment to 2 drops the right pane's matches at 1 and 3 and keeps the left pane's, which are
  // all at even offsets.
  EXPECT_EQ(AllInPanes(left, right, QueryOf("1000", Whole(2, false), true), 0),
            (std::vector<PaneMatch>{{0, Pane::kLeft}, {4, Pane::kLeft}, {6, Pane::kLeft}}));
  // The start is inclusive: the right pane's 03 E8 at offset 2 is found by a search from 2.
  EXPECT_EQ(AllInPanes(left, right, QueryOf("1000", Whole(2, false, kBe)), 2),
            (std::vector<PaneMatch>{{2, Pane::kRight}, {3, Pane::kLeft}, {5, Pane::kLeft}}));
  EXPECT_EQ(FirstValueInPanes(BufferOf(left), BufferOf(right), u16, 1), (PaneMatch{1, Pane::kRight}));
  // The backward search leaves its start out: the left pane matches at 4 itself, so the answer is
  // the right pane's match at 3.
  EXPECT_EQ(LastValueInPanes(BufferOf(left), BufferOf(right), u16, 4), (PaneMatch{3, Pane::kRight}));
  const Bytes both{0xE8, 0x03};
  // Both panes match at 0. Going backward the left pane still wins, so this is not the forward
  // order reversed, which would give the right pane first.
  EXPECT_EQ(LastValueInPanes(BufferOf(both), BufferOf(both), u16, 1), (PaneMatch{0, Pane::kLeft}));
  EXPECT_EQ(LastValueInPanes(BufferOf(left), BufferOf(right), u16, 0), std::nullopt);
  // -2..1 as s8 takes FE FF 00 01 and not 02 or 7F.
  const Bytes bytes{0xFE, 0x02, 0xFF, 0x7F, 0x00, 0x80, 0x01};
  EXPECT_EQ(AllInPanes(bytes, {}, QueryOf("-2..1", Whole(1, true)), 0),
            (std::vector<PaneMatch>{{0, Pane::kLeft}, {2, Pane::kLeft}, {4, Pane::kLeft}, {6, Pane::kLeft}}));
  // 1.5 as f32 (00 00 C0 3F), a NaN and -0 beside it; -0 is 0.
  const Bytes floats{0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0xC0, 0x7F, 0x00, 0x00, 0x00, 0x80};
  // Aligned, because the bytes between the planted floats also form values in the range: offset 1
  // reads 00 C0 3F 00, a tiny positive number that -1..2 would take.
  EXPECT_EQ(AllInPanes(floats, {}, QueryOf("-1..2", Float(4), true), 0),
            (std::vector<PaneMatch>{{0, Pane::kLeft}, {8, Pane::kLeft}}));
}

// One row of the random tests: `range` is text that QueryOf reads as `type`, and `name` goes into
// the trace of a failure.
struct SearchCase {
  std::string name;
  ValueType type;
  std::string range;
  bool aligned = false;
};

// Bytes from a few that make values at the edges: 0, 1, the sign bit, all ones, 1000 and 1.5 pieces.
Bytes RandomBytes(std::mt19937& random, std::size_t size) {
  // Zero is listed twice and so comes up twice as often as the other entries. About one byte in
  // four skips this table and may take any value.
  static constexpr std::uint8_t kBytes[] = {0x00, 0x00, 0x01, 0x03, 0x7F, 0x80, 0xC0, 0x3F, 0xE8, 0xFF, 0xF8};
  Bytes bytes(size);
  for (std::uint8_t& byte : bytes)
    byte = random() % 4 == 0 ? static_cast<std::uint8_t>(random()) : kBytes[random() % std::size(kBytes)];
  return bytes;
}

// The range's ends planted here and there, so that every case has matches.
void PlantEnds(std::mt19937& random, Bytes& bytes, const ValueRange& range) {
  const int width = range.type.width;
  // The condition also guards the subtraction below: with fewer bytes than one value the loop does
  // not start, so the unsigned size minus width cannot wrap. Even rounds write the high end and
  // odd ones the low end, and a later value may overwrite part of an earlier one.
  for (int i = 0; i + width <= std::ssize(bytes) && i < 6; ++i)
    WriteValueBits(bytes.data() + random() % (bytes.size() - width + 1), range.type, i % 2 ? range.low : range.high);
}

// Every width, signed or not, either byte order, floats, one value or a range,
// aligned or not, from several starts, over one pane and two: the value
// search, both kernels and the stream search agree with the plain loop.
TEST(ValueFind, AgreesWithThePlainLoop) {
  const SearchCase cases[] = {
      {"u8-value", Whole(1, false), "0x7F"},
      {"u8-range", Whole(1, false), "3..0x80"},
      {"s8-range", Whole(1, true), "-128..-1"},
      {"u16-value", Whole(2, false), "1000"},
      {"u16-aligned", Whole(2, false), "0..1000", true},
      {"s16-range", Whole(2, true), "-2..0x3FC0"},
      {"u16be-range", Whole(2, false, kBe), "0x03E8..0xE803"},
      {"s16be-value", Whole(2, true, kBe), "-24"},
      {"u32-range", Whole(4, false), "1..0x80000000"},
      {"s32-range", Whole(4, true), "-0x7F000000..1000", true},
      {"u32be-value", Whole(4, false, kBe), "0x3FC00000"},
      {"s32be-range", Whole(4, true, kBe), "-1..0x7FFFFFFF"},
      {"u64-range", Whole(8, false), "0x8000000000000000..0xFFFFFFFFFFFFFFFF"},
      {"s64-range", Whole(8, true), "-0x100..0x3F000000000000", true},
      {"u64be-value", Whole(8, false, kBe), "0"},
      {"s64be-range", Whole(8, true, kBe), "-0x8000000000000000..-1"},
      {"f32-value", Float(4), "1.5"},
      {"f32-range", Float(4), "-1e30..2"},
      {"f32be-range", Float(4, kBe), "0..1e-20", true},
      {"f64-range", Float(8), "-0..1e300"},
      {"f64be-value", Float(8, kBe), "-2"},
  };
  // Empty and tiny buffers, sizes just below, at and just above 64 and 80, and a few long ones, so
  // that values end at, before and after such edges.
  const std::size_t sizes[] = {0, 1, 7, 63, 64, 65, 79, 80, 81, 200, 4200, 9000};
  std::mt19937 random(37);
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ValueQuery query = QueryOf(c.range, c.type, c.aligned);
    for (const std::size_t size : sizes) {
      // The right pane gets 0 to size + 1 bytes, so it may be empty, shorter, equal or one byte
      // longer than the left.
      Bytes left = RandomBytes(random, size), right = RandomBytes(random, random() % (size + 2));
      PlantEnds(random, left, query.range);
      PlantEnds(random, right, query.range);
      // For the smallest sizes a start of 3 lies past the end of both panes, and the searches must
      // then find nothing.
      for (const std::int64_t from : {std::int64_t{0}, std::int64_t{3}, static_cast<std::int64_t>(size / 2)}) {
        SCOPED_TRACE("size " + std::to_string(size) + " from " + std::to_string(from));
        const std::vector<PaneMatch> expected = PlainInPanes(left, right, query, from);
        EXPECT_EQ(AllInPanes(left, right, query, from), expected);
        const std::optional<PaneMatch> first =
            expected.empty() ? std::nullopt : std::optional<PaneMatch>(expected.front());
        EXPECT_EQ(FirstValueInPanes(BufferOf(left), BufferOf(right), query, from), first);
        // Before `from`: the highest offset, the left pane's there if it has one.
        std::optional<PaneMatch> last;
        // The loop starts again from 0, since `expected` holds only matches at or after `from`.
        // The strict comparison keeps the left pane on a tie: with both panes matching at 3, the
        // left one comes first and the right one does not replace it.
        for (const PaneMatch& match : PlainInPanes(left, right, query, 0))
          if (match.offset < from && (!last || match.offset > last->offset)) last = match;
        EXPECT_EQ(LastValueInPanes(BufferOf(left), BufferOf(right), query, from), last);
        std::vector<std::int64_t> in_left;
        for (const PaneMatch& match : expected)
          if (match.pane == Pane::kLeft) in_left.push_back(match.offset);
        // The stream search covers only the left pane, hence the filtered list above. Both random
        // sizes start at 1, so neither is ever zero.
        const StreamReader read = ReaderOf(left, 1 + random() % 50);
        StreamValueMatches streamed(read, query, from, 1 + random() % 100);
        std::vector<std::int64_t> got;
        while (const auto match = streamed.Next()) got.push_back(*match);
        EXPECT_EQ(got, in_left) << "streamed";
      }
    }
  }
}

// Near misses of the range's ends: each with one byte changed, so that the
// byte the vector kernels sift by often still lets them through.
void PlantNearMisses(std::mt19937& random, Bytes& bytes, const ValueRange& range) {
  const auto width = static_cast<std::size_t>(range.type.width);
  // Up to 40 values are planted, and the bound again keeps the size minus width from wrapping.
  for (std::size_t i = 0; i + width <= bytes.size() && i < 40; ++i) {
    std::uint8_t* at = bytes.data() + random() % (bytes.size() - width + 1);
    WriteValueBits(at, range.type, i % 2 ? range.low : range.high);
    // The mask is 1 to 255 and never 0, so the byte really changes. In a wide range the changed
    // value may still be a match; the plain loop decides that, so the test does not depend on a
    // miss.
    at[random() % width] ^= static_cast<std::uint8_t>(1 + random() % 255);
  }
}

// The kernel of the path this process takes, and the portable one, give the
// plain loop's masks: for every type, ranges whose ends' top bytes differ by
// none, one and nearly all, over bytes where few offsets of a word pass the
// top byte (random ones) and where most do (zeros and a few byte values), from
// starts that are not aligned and with a tail past the last whole word.
TEST(ValueFind, KernelsGiveThePlainLoopsMasks) {
  // By top byte: "u32-value" has DE at both ends, "u32be-top" goes from 00 to 01, and "u32-wide"
  // from 00 to FF, where the top byte rules out nothing.
  const SearchCase cases[] = {
      {"u8", Whole(1, false), "0x10..0xF0"},
      {"s8", Whole(1, true), "-1..0"},
      {"u16", Whole(2, false), "0xFF..0x100"},
      {"s16be", Whole(2, true, kBe), "-0x8000..-0x7F00"},
      {"u32-value", Whole(4, false), "0xDEADBEEF"},
      {"u32-small", Whole(4, false), "1..1000"},
      {"u32-wide", Whole(4, false), "0x50..0xFFFFFF00"},
      {"s32-zero", Whole(4, true), "-0x100..0x100"},
      {"u32be-top", Whole(4, false, kBe), "0x00FFFFF0..0x01000010"},
      {"s32be-all", Whole(4, true, kBe), "-0x80000000..0x7FFFFFFF"},
      {"u64-value", Whole(8, false), "0xDEADBEEF00000001"},
      {"u64-small", Whole(8, false), "1..0xFFFFFFFF"},
      {"u64-high", Whole(8, false), "0x7F00000000000000..0xFFFFFFFFFFFFFFFE"},
      {"s64-zero", Whole(8, true), "-1000..1000"},
      {"s64be-wide", Whole(8, true, kBe), "-0x7000000000000000..0x7000000000000000"},
      {"u64be-top", Whole(8, false, kBe), "0x80FFFFFFFFFFFFF0..0x8100000000000010"},
      {"f32-zero", Float(4), "0..0"},
      {"f32-negative", Float(4), "-1e30..-1e-30"},
      {"f32-across", Float(4), "-2.5..1000"},
      {"f32be-all", Float(4, kBe), "-3.4028234e38..3.4028234e38"},
      {"f64-value", Float(8), "1.5"},
      {"f64-negative-zero", Float(8), "-0..1e-300"},
      {"f64be-across", Float(8, kBe), "-1e300..2"},
  };
  std::mt19937 random(4);
  for (const SearchCase& c : cases) {
    const ValueQuery query = QueryOf(c.range, c.type);
    const int width = c.type.width;
    Bytes uniform(5000), zeros(5000);
    for (std::uint8_t& byte : uniform) byte = static_cast<std::uint8_t>(random());
    Bytes alphabet = RandomBytes(random, 5000);
    // Pointers, because a list of the vectors themselves would hold copies and the planted values
    // would be lost. The near misses go in last and may overwrite some of the planted ends.
    for (Bytes* bytes : {&uniform, &zeros, &alphabet}) {
      PlantEnds(random, *bytes, query.range);
      PlantNearMisses(random, *bytes, query.range);
    }
    const RangeBounds bounds = BoundsOf(query.range);
    for (const Bytes* bytes : {&uniform, &zeros, &alphabet})
      for (const std::int64_t start : {0, 1, 5}) {
        SCOPED_TRACE(c.name + " from " + std::to_string(start));
        // The number of offsets where a whole value fits, not of bytes. With 5000 bytes, start 5
        // and width 8 it is 4988, which takes 78 words, the last using 60 of its bits.
        const std::int64_t count = std::ssize(*bytes) - start - width + 1;
        std::vector<std::uint64_t> fast(static_cast<std::size_t>((count + 63) / 64)), portable(fast.size()),
            plain(fast.size());
        // Bit i % 64 of word i / 64 stands for offset start + i, so i = 70 is bit 6 of word 1. The
        // bool is widened to 64 bits before the shift, which can be as much as 63.
        for (std::int64_t i = 0; i < count; ++i)
          plain[static_cast<std::size_t>(i / 64)] |=
              std::uint64_t{InValueRange(ReadValueBits(bytes->data() + start + i, c.type), query.range)} << (i % 64);
        // The last of the `count` values ends exactly at the end of the buffer. Whole words are
        // compared below, so a kernel must also leave the bits past `count` in the last word zero.
        RangeMaskKernelFor(c.type)(bytes->data() + start, count, bounds, fast.data());
        PortableRangeMaskKernelFor(c.type)(bytes->data() + start, count, bounds, portable.data());
        EXPECT_EQ(fast, plain);
        EXPECT_EQ(portable, plain);
      }
  }
}

struct RangeCase {
  std::string text;
  ValueType type;
  std::string fault;  // empty: read
};

TEST(ValueFind, ReadsRangesAndRefusesWhatDoesNotFit) {
  // The text is split at the first "..", so "1..2..3" leaves "2..3" as its second end, while the
  // single dots in "1.5..2.5" split nothing. A fault about one end quotes that end alone. Order is
  // judged in the type: -1..-2 is refused as signed, and the u64 range from 0x8000000000000000 up
  // is accepted.
  const RangeCase cases[] = {
      {"-5..-1", Whole(1, true), ""},
      {"0..255", Whole(1, false), ""},
      {"0..256", Whole(1, false), "'256' does not fit in u8"},
      {"-1", Whole(2, false), "'-1' does not fit in u16"},
      {"5..3", Whole(4, false), "the range's first value is above its last"},
      {"-1..-2", Whole(8, true), "the range's first value is above its last"},
      {"0x8000000000000000..0xFFFFFFFFFFFFFFFF", Whole(8, false), ""},
      {"1.5..2.5", Float(4), ""},
      {"2.5..1.5", Float(8), "the range's first value is above its last"},
      {"1.5", Whole(2, false), "'1.5' is not a whole number"},
      {"1..", Whole(2, false), "'' is not a number"},
      {"..1", Whole(2, false), "'' is not a number"},
      {"1..2..3", Float(4), "'2..3' is not a number"},
      {"1e39", Float(4), "'1e39' does not fit in f32"},
  };
  for (const RangeCase& c : cases) {
    const ValueRangeResult read = ReadValueRange(c.text, c.type);
    EXPECT_EQ(read.fault, c.fault) << c.text;
    EXPECT_EQ(read.range.has_value(), c.fault.empty()) << c.text;
  }
  // The ends are kept as bits of the type's own width: -2 as s16 is 0xFFFE, not sign-extended
  // further.
  EXPECT_EQ(ReadValueRange("-2..0x10", Whole(2, true)).range, (ValueRange{Whole(2, true), 0xFFFE, 0x10}));
}

}  // namespace
}  // namespace pkb
