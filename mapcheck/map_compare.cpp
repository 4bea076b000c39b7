/*
 * Finds which map elements were changed, added or removed between two buffers, and turns the
 * result into lines, list columns and counts. CompareMapElements finds where each list ends, sets
 * aside the equal elements at both ends, lets RecordAligner match what lies between, and has
 * DifferenceLister turn the gaps between matches into differences. Bytes outside the lists are
 * compared separately, as runs; those after the lists start from the ends stored in the
 * comparison, so that has to be made first. Offsets count bytes from a buffer's start, indices
 * count elements from the first one.
 */
#include "mapcheck/map_compare.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>

#include "base/counted_words.h"
#include "base/hex_text.h"

namespace pkb {

namespace {

// An element's 8 bytes as one value, so two elements compare in one step.
using Record = std::uint64_t;

// With 8-byte elements, one memcmp of the suffix scan covers 4096 bytes.
constexpr std::int64_t kSuffixBlockRecords = 512;

// The buffer's bytes from `from` on, read as a stream.
StreamReader BufferReader(const ByteBuffer& buffer, std::int64_t from) {
  // The reader keeps its own position but refers to the buffer, which has to outlive it.
  return [&buffer, at = from](std::uint8_t* into, std::int64_t count) mutable {
    // A list end can lie past a short buffer's end: with 10 bytes and a start at 16 the difference
    // is -6, which the clamp turns into 0 bytes read.
    const std::int64_t n = std::clamp<std::int64_t>(buffer.size() - at, 0, count);
    if (n > 0) std::memcpy(into, buffer.data() + at, static_cast<std::size_t>(n));
    at += n;
    return n;
  };
}

// With the first element at 16, index 325 lies at 16 + 325 * 8 = 2616, which is 0xA38.
std::int64_t OffsetOfIndex(std::int64_t index) { return kFirstMapElementOffset + index * kMapElementBytes; }

// The records are compared for equality and not by size, so the machine's byte order does not
// matter. `count` must not be negative; with 0 the source offset may lie past the buffer, so
// nothing is copied.
std::vector<Record> RecordsOf(const ByteBuffer& buffer, std::int64_t first_index, std::int64_t count) {
  std::vector<Record> records(static_cast<std::size_t>(count));
  if (count > 0)
    std::memcpy(records.data(), buffer.data() + OffsetOfIndex(first_index),
                static_cast<std::size_t>(count * kMapElementBytes));
  return records;
}

// How many elements before the ends of both lists are equal, up to `limit`:
// whole blocks with memcmp, then element by element.
std::int64_t CommonSuffixRecords(const ByteBuffer& left, std::int64_t left_end, const ByteBuffer& right,
                                 std::int64_t right_end, std::int64_t limit) {
  // Compares `count` elements that start `from_end` elements before each list's end.
  const auto equal = [&](std::int64_t from_end, std::int64_t count) {
    const std::int64_t back = from_end * kMapElementBytes;
    return std::memcmp(left.data() + (left_end - back), right.data() + (right_end - back),
                       static_cast<std::size_t>(count * kMapElementBytes)) == 0;
  };
  std::int64_t count = 0;
  // A block that differs somewhere is left to the single steps, which find the exact element. With
  // 1000 equal elements before a difference, one block counts 512 and the single steps the other
  // 488.
  while (count + kSuffixBlockRecords <= limit && equal(count + kSuffixBlockRecords, kSuffixBlockRecords))
    count += kSuffixBlockRecords;
  while (count < limit && equal(count + 1, 1)) ++count;
  return count;
}

// left[left, left + length) equals right[right, right + length).
struct RecordMatch {
  // Positions count from the start of the two spans given to the aligner, so CompareMapElements
  // adds the prefix length to get list indices.
  std::int64_t left = 0;
  std::int64_t right = 0;
  std::int64_t length = 0;
};

// The default value, no matches and complete, is the right answer when one of the lists is empty.
struct Alignment {
  std::vector<RecordMatch> matches;  // in order
  bool complete = true;              // false: the matches reach only part of the way
};

// Myers' greedy forward search for the shortest edit script. The furthest
// point of every diagonal is kept for each step, to walk the path back.
class RecordAligner {
 public:
  // No script needs more than n + m edits, so a larger limit is cut to that. The array covers
  // diagonals -max_steps_ - 1 to max_steps_ + 1, one spare on each side for the neighbours that
  // are read. The spans own nothing: the records have to outlive the aligner.
  RecordAligner(std::span<const Record> left, std::span<const Record> right, const MapCompareLimits& limits)
      : left_(left),
        right_(right),
        n_(static_cast<std::int64_t>(left.size())),
        m_(static_cast<std::int64_t>(right.size())),
        max_steps_(std::min(n_ + m_, limits.max_aligned_edits)),
        max_work_(limits.max_alignment_work),
        furthest_(static_cast<std::size_t>(2 * max_steps_ + 3)) {}

  // x counts records taken from the left, y = x - k those from the right. Each step allows one
  // more edit, then runs along equal records for free. For ABC against AC, step 0 matches A; step
  // 1 on diagonal 1 removes B, matches C and reaches the end. Call it once per object, since it
  // relies on `furthest_` being zero and `trace_` empty: step 0 starts from At(1), which is 0.
  Alignment Align() {
    std::int64_t work = 0;
    for (std::int64_t d = 0; d <= max_steps_; ++d) {
      // After d edits k is odd or even as d is. The neighbours k - 1 and k + 1 therefore still
      // hold the values of step d - 1, and one array serves both steps.
      for (std::int64_t k = -d; k <= d; k += 2) {
        std::int64_t x =
            GoesDown(d, k, [&](std::int64_t diagonal) { return At(diagonal); }) ? At(k + 1) : At(k - 1) + 1;
        const std::int64_t snake_start = x;
        while (x < n_ && x - k < m_ && left_[Index(x)] == right_[Index(x - k)]) ++x;
        // One unit for each diagonal visited and one for each record matched, so long equal
        // stretches count towards the limit as well.
        work += 1 + x - snake_start;
        At(k) = x;
        // The walk back reads steps up to d - 1, so step d need not have been kept.
        if (x >= n_ && x - k >= m_) return {WalkBack(d, n_, m_), true};
        // Step d is unfinished and not in the trace here, so the last whole step is used. At d = 0
        // there is none, and the search goes on to keep that step first.
        if (work > max_work_ && d > 0) return GiveUp(d - 1);
      }
      KeepStep(d);
    }
    return GiveUp(max_steps_);
  }

 private:
  static std::size_t Index(std::int64_t i) { return static_cast<std::size_t>(i); }

  // Whether the step onto diagonal k at step d comes from diagonal k + 1 (a
  // record of the right inserted) rather than k - 1 (one of the left removed).
  template <typename Furthest>
  static bool GoesDown(std::int64_t d, std::int64_t k, const Furthest& previous) {
    // On the outermost diagonals just one neighbour exists, and these tests come first so that the
    // other is not read. A tie goes to the removal, which ends one further along the left. Align
    // and WalkBack must choose alike, or the path walked back would not be the one taken.
    return k == -d || (k != d && previous(k - 1) < previous(k + 1));
  }

  // Diagonals can be negative; the shift puts -max_steps_ - 1 at index 0.
  std::int64_t& At(std::int64_t k) { return furthest_[Index(k + max_steps_ + 1)]; }

  // The rows of steps 0 to d - 1 take d * d entries.
  void KeepStep(std::int64_t d) {
    // Every second entry is a leftover of the step before and is not read back. At the default
    // limit of 2048 edits the trace grows to 2049 * 2049 entries of 4 bytes, about 17 MB.
    for (std::int64_t k = -d; k <= d; ++k) trace_.push_back(static_cast<std::int32_t>(At(k)));
  }
  // Row d starts at d * d and its diagonal -d comes first: step 2, diagonal 0 is entry 4 + 0 + 2 =
  // 6. `k` must lie within -d to d, or the entry belongs to another row.
  [[nodiscard]] std::int64_t Kept(std::int64_t d, std::int64_t k) const { return trace_[Index(d * d + k + d)]; }

  // The matches on the path that ends at (x, x - k) after step d, in order.
  [[nodiscard]] std::vector<RecordMatch> WalkBack(std::int64_t d, std::int64_t x, std::int64_t y) const {
    // Undoes one step at a time: finds the diagonal it came from, takes the equal records after
    // the edit as a match, and goes on from the point before the edit. For ABC against AC this
    // gives {2, 1, 1}, then {0, 0, 1}, and the reversal puts them in order.
    std::vector<RecordMatch> matches;
    for (; d > 0; --d) {
      const std::int64_t k = x - y;
      const bool down = GoesDown(d, k, [&](std::int64_t diagonal) { return Kept(d - 1, diagonal); });
      const std::int64_t previous_k = down ? k + 1 : k - 1;
      const std::int64_t previous_x = Kept(d - 1, previous_k);
      const std::int64_t snake_x = down ? previous_x : previous_x + 1;
      if (x > snake_x) matches.push_back({snake_x, snake_x - k, x - snake_x});
      x = previous_x;
      y = previous_x - previous_k;
    }
    // Step 0 has no edit, so what is left is the run from the start on diagonal 0, where x and y
    // are equal.
    if (x > 0) matches.push_back({0, 0, x});
    std::reverse(matches.begin(), matches.end());
    return matches;
  }

  // The path that got furthest by step d; the caller pairs the rest by position.
  [[nodiscard]] Alignment GiveUp(std::int64_t d) const {
    // The furthest point is the one with most records of both lists behind it, x + y.
    std::int64_t best_x = 0, best_y = 0;
    for (std::int64_t k = -d; k <= d; k += 2) {
      const std::int64_t x = Kept(d, k), y = x - k;
      // An edit moves x or y on without testing the list's end, so points outside the lists occur
      // and are passed over.
      if (x <= n_ && y >= 0 && y <= m_ && x + y > best_x + best_y) best_x = x, best_y = y;
    }
    return {WalkBack(d, best_x, best_y), false};
  }

  // Members are initialised in the order declared here: n_ and m_ have to stand before max_steps_,
  // and that before furthest_, whose size comes from it.
  std::span<const Record> left_;
  std::span<const Record> right_;
  std::int64_t n_;
  std::int64_t m_;
  std::int64_t max_steps_;
  std::int64_t max_work_;
  std::vector<std::int64_t> furthest_;  // by diagonal, from -max_steps_ - 1
  std::vector<std::int32_t> trace_;     // lists hold fewer than 2^31 elements
};

// Turns the stretches between matched elements into differences.
class DifferenceLister {
 public:
  DifferenceLister(const ByteBuffer& left, const ByteBuffer& right, std::vector<ElementDifference>& out)
      : left_(left), right_(right), out_(out) {}

  // Left elements [left, left_end) against right elements [right, right_end):
  // paired by position as changed, the rest removed or added.
  void ListStretch(std::int64_t left, std::int64_t left_end, std::int64_t right, std::int64_t right_end) {
    // Three left elements against two right ones give two pairs and one removed. For that one
    // `right + paired` equals right_end, the place of the right side's next element. An empty
    // stretch lists nothing.
    const std::int64_t paired = std::min(left_end - left, right_end - right);
    for (std::int64_t i = 0; i < paired; ++i) ListPair(OffsetOfIndex(left + i), OffsetOfIndex(right + i));
    for (std::int64_t i = left + paired; i < left_end; ++i)
      out_.push_back({ElementChange::kRemoved, OffsetOfIndex(i), OffsetOfIndex(right + paired),
                      KindAt(left_, OffsetOfIndex(i)), std::nullopt, 0});
    for (std::int64_t i = right + paired; i < right_end; ++i)
      out_.push_back({ElementChange::kAdded, OffsetOfIndex(left + paired), OffsetOfIndex(i), std::nullopt,
                      KindAt(right_, OffsetOfIndex(i)), 0});
  }

 private:
  static MapElementKind KindAt(const ByteBuffer& buffer, std::int64_t offset) {
    return KindOfFirstByte(buffer.data()[offset]);
  }

  void ListPair(std::int64_t left_offset, std::int64_t right_offset) {
    // Bit n stands for byte n, so elements that differ in bytes 4 and 5 give 0x30.
    std::uint8_t differing = 0;
    for (int byte = 0; byte < kMapElementBytes; ++byte)
      if (left_.data()[left_offset + byte] != right_.data()[right_offset + byte])
        differing = static_cast<std::uint8_t>(differing | 1U << byte);
    if (differing == 0) return;  // pairing by position can meet equal elements
    out_.push_back({ElementChange::kChanged, left_offset, right_offset, KindAt(left_, left_offset),
                    KindAt(right_, right_offset), differing});
  }

  const ByteBuffer& left_;
  const ByteBuffer& right_;
  std::vector<ElementDifference>& out_;
};

void Add(ElementChangeCounts& counts, ElementChange change) {
  // The conditional picks the counter itself, not a copy, so the increment reaches `counts`.
  ++(change == ElementChange::kChanged ? counts.changed
     : change == ElementChange::kAdded ? counts.added
                                       : counts.removed);
}

std::string CountLine(const std::string& what, const ElementChangeCounts& counts) {
  return what + ": " + std::to_string(counts.changed) + " changed, " + std::to_string(counts.added) + " added, " +
         std::to_string(counts.removed) + " removed";
}

std::string IndexText(std::int64_t offset) { return '#' + std::to_string(MapElementIndex(offset)); }

std::string Place(std::int64_t offset) { return HexOffset(offset) + ' ' + IndexText(offset); }

std::string KindText(const std::optional<MapElementKind>& kind) { return kind ? MapElementKindWord(*kind) : "none"; }

std::string ChangeText(const ElementDifference& difference) {
  switch (difference.change) {
    case ElementChange::kAdded:
      return "added";
    case ElementChange::kRemoved:
      return "removed";
    case ElementChange::kChanged:
      break;
  }
  return "bytes " + DifferingBytesText(difference.differing_bytes);
}

}  // namespace

// The result can lie past the buffer: one too short for any element still gives
// kFirstMapElementOffset, which makes an empty list.
std::int64_t MapListEnd(const ByteBuffer& buffer, const MapCompareLimits& limits) {
  const std::int64_t size = buffer.size();
  std::int64_t surfaces = 0;
  std::int64_t offset = kFirstMapElementOffset;
  for (; offset + kMapElementBytes <= size && offset < kMapOffsetLimit; offset += kMapElementBytes)
    if (KindOfFirstByte(buffer.data()[offset]) == MapElementKind::Surface && ++surfaces == limits.surface_limit)
      return offset + kMapElementBytes;
  return offset;
}

// Rounds down, so an offset inside an element gives that element's index.
std::int64_t MapElementIndex(std::int64_t offset) { return (offset - kFirstMapElementOffset) / kMapElementBytes; }

std::int64_t MapElementComparison::TrailingStart() const { return std::max(left_list_end, right_list_end); }

MapElementComparison CompareMapElements(const ByteBuffer& left, const ByteBuffer& right,
                                        const MapCompareLimits& limits) {
  MapElementComparison result;
  result.left_list_end = MapListEnd(left, limits);
  result.right_list_end = MapListEnd(right, limits);
  // The index a list's end would have is its number of elements.
  const std::int64_t left_count = MapElementIndex(result.left_list_end);
  const std::int64_t right_count = MapElementIndex(result.right_list_end);
  const std::int64_t common_count = std::min(left_count, right_count);
  const std::int64_t first_difference =
      FirstDifference(left, right, kFirstMapElementOffset, OffsetOfIndex(common_count));
  // The first differing byte may lie inside an element: at 2620 the index is (2620 - 16) / 8 =
  // 325, and element 325 is left to the alignment.
  const std::int64_t prefix = MapElementIndex(first_difference);
  // The limit keeps the suffix off the elements already in the prefix. For AA against AAA the
  // prefix is 2 and the limit 0, leaving one A added; without it the suffix would take both again
  // and the middle's length would go negative.
  const std::int64_t suffix =
      CommonSuffixRecords(left, result.left_list_end, right, result.right_list_end, common_count - prefix);
  const std::vector<Record> left_middle = RecordsOf(left, prefix, left_count - suffix - prefix);
  const std::vector<Record> right_middle = RecordsOf(right, prefix, right_count - suffix - prefix);
  // With nothing between on one side, every element of the other was added or removed.
  const Alignment alignment =
      left_middle.empty() || right_middle.empty() ? Alignment{} : RecordAligner(left_middle, right_middle, limits).Align();
  result.fully_aligned = alignment.complete;

  DifferenceLister lister(left, right, result.elements);
  // Both mark the first element not yet accounted for, as list indices. Each match closes the
  // stretch before it and moves them past itself.
  std::int64_t left_at = prefix, right_at = prefix;
  for (const RecordMatch& match : alignment.matches) {
    lister.ListStretch(left_at, prefix + match.left, right_at, prefix + match.right);
    left_at = prefix + match.left + match.length;
    right_at = prefix + match.right + match.length;
  }
  // The stretch after the last match. When the alignment gave up, it holds the whole unaligned
  // rest, which is paired by position here.
  lister.ListStretch(left_at, left_count - suffix, right_at, right_count - suffix);
  // A buffer shorter than the first element has an empty list past its end.
  result.left_tail_bytes = std::max<std::int64_t>(left.size() - result.left_list_end, 0);
  result.right_tail_bytes = std::max<std::int64_t>(right.size() - result.right_list_end, 0);
  return result;
}

// The streams count from their own start, so each side's list end is added to get buffer offsets.
// With ends at 100 and 108, a run from 4 to 6 becomes 104 to 106 and 112 to 114.
StreamLengths ForEachTailRunOfStreams(PulledStream& left, PulledStream& right, std::int64_t left_end,
                                      std::int64_t right_end, const std::function<bool(const TailRun&)>& handler) {
  return ForEachDifferingRunOfStreams(left, right, [&](const ByteRun& run) {
    return handler({{left_end + run.first, left_end + run.last}, {right_end + run.first, right_end + run.last}});
  });
}

void ForEachTailRun(const ByteBuffer& left, const ByteBuffer& right, const MapElementComparison& comparison,
                    const std::function<bool(const TailRun&)>& handler) {
  const StreamReader left_tail = BufferReader(left, comparison.left_list_end);
  const StreamReader right_tail = BufferReader(right, comparison.right_list_end);
  // Blocks no larger than the tails: small buffers are compared without a large block each.
  const std::int64_t block =
      std::clamp<std::int64_t>(std::max(comparison.left_tail_bytes, comparison.right_tail_bytes), 1, kStreamBlockBytes);
  // The lower bound of 1 keeps the block size above zero when both tails are empty.
  PulledStream left_stream(left_tail, block), right_stream(right_tail, block);
  ForEachTailRunOfStreams(left_stream, right_stream, comparison.left_list_end, comparison.right_list_end, handler);
}

void ForEachRunOutsideLists(const ByteBuffer& left, const ByteBuffer& right, const MapElementComparison& comparison,
                            const std::function<bool(const ByteRun&)>& handler) {
  // Remembers a stop asked for in the header, so that the tails are not started after it.
  bool go_on = true;
  ForEachDifferingRun(left, right, 0, kFirstMapElementOffset, [&](const ByteRun& run) { return go_on = handler(run); });
  if (go_on) ForEachTailRun(left, right, comparison, [&](const TailRun& run) { return handler(run.left); });
}

// `last` is part of the run, hence the + 1: 4 to 11 is 8 bytes.
std::array<std::string, kElementDifferenceColumns> ByteRunColumns(const ByteRun& run) {
  return {HexOffset(run.first) + " - " + HexOffset(run.last),
          run.first < kFirstMapElementOffset ? "header" : "after list", "",
          CountedWords(run.last - run.first + 1, "byte", "bytes")};
}

// Relies on the order of the runs: the position of the first one at or past the first element is
// the count before it, or all of them if there is none.
std::size_t HeaderRunCount(const std::vector<ByteRun>& runs) {
  return static_cast<std::size_t>(
      std::find_if(runs.begin(), runs.end(), [](const ByteRun& run) { return run.first >= kFirstMapElementOffset; }) -
      runs.begin());
}

std::string DifferingBytesText(std::uint8_t differing_bytes) {
  std::string text;
  for (int byte = 0; byte < kMapElementBytes; ++byte)
    if (differing_bytes >> byte & 1) text += (text.empty() ? "" : ",") + std::to_string(byte);
  return text;
}

std::string ElementDifferenceLine(const ElementDifference& difference) {
  std::string line = Place(difference.left_offset) + ' ' + KindText(difference.left_kind) + " -> ";
  if (difference.right_offset != difference.left_offset) line += Place(difference.right_offset) + ' ';
  return line + KindText(difference.right_kind) + ' ' + ChangeText(difference);
}

std::array<std::string, kElementDifferenceColumns> ElementDifferenceColumns(const ElementDifference& difference) {
  // Equal offsets mean equal indices, so one test serves both columns.
  const auto both = [&](const std::string& left, const std::string& right) {
    return difference.left_offset == difference.right_offset ? left : left + " -> " + right;
  };
  return {both(HexOffset(difference.left_offset), HexOffset(difference.right_offset)),
          both(IndexText(difference.left_offset), IndexText(difference.right_offset)),
          KindText(difference.left_kind) + " -> " + KindText(difference.right_kind),
          difference.change == ElementChange::kChanged ? DifferingBytesText(difference.differing_bytes)
                                                       : ChangeText(difference)};
}

ElementCounts CountElementChanges(const MapElementComparison& comparison) {
  ElementCounts counts;
  for (const ElementDifference& difference : comparison.elements) {
    Add(counts.all, difference.change);
    // An added element has no left kind and counts under its right one; a track that became a path
    // counts as a track.
    const MapElementKind kind = difference.left_kind.value_or(difference.right_kind.value_or(MapElementKind::Unknown));
    Add(counts.by_kind[static_cast<std::size_t>(kind)], difference.change);
  }
  return counts;
}

// The line for all elements is there even when nothing changed; kinds without changes are left
// out.
std::vector<std::string> ElementCountLines(const MapElementComparison& comparison) {
  const ElementCounts counts = CountElementChanges(comparison);
  std::vector<std::string> lines{CountLine("map elements", counts.all)};
  for (std::size_t kind = 0; kind < kMapElementKinds; ++kind)
    if (counts.by_kind[kind].Any())
      lines.push_back(
          CountLine(MapElementKindWord(static_cast<MapElementKind>(kind)) + " elements", counts.by_kind[kind]));
  return lines;
}

}  // namespace pkb
