// Any bytes as two panes: the element comparison lists every element that is
// not matched, the elements it leaves out pair up equal in order, the runs
// before the lists differ at equal offsets and those after them from each
// list's end.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/require.h"
#include "mapcheck/map_compare.h"

namespace {

using pkb::fuzz::Require;

constexpr std::int64_t kElement = pkb::kMapElementBytes;

// The offsets of the elements of one side that the comparison does not list.
std::vector<std::int64_t> Unlisted(const std::vector<bool>& listed) {
  std::vector<std::int64_t> offsets;
  for (std::size_t i = 0; i < listed.size(); ++i)
    if (!listed[i]) offsets.push_back(pkb::kFirstMapElementOffset + static_cast<std::int64_t>(i) * kElement);
  return offsets;
}

void CheckElements(const pkb::ByteBuffer& left, const pkb::ByteBuffer& right,
                   const pkb::MapElementComparison& comparison) {
  std::vector<bool> left_listed(static_cast<std::size_t>(pkb::MapElementIndex(comparison.left_list_end)));
  std::vector<bool> right_listed(static_cast<std::size_t>(pkb::MapElementIndex(comparison.right_list_end)));
  std::int64_t last_left = 0, last_right = 0;
  for (const pkb::ElementDifference& d : comparison.elements) {
    Require(d.left_offset >= last_left && d.right_offset >= last_right, "elements in list order");
    Require(d.left_offset <= comparison.left_list_end && d.right_offset <= comparison.right_list_end, "inside lists");
    last_left = d.left_offset;
    last_right = d.right_offset;
    if (d.change != pkb::ElementChange::kAdded)
      left_listed[static_cast<std::size_t>(pkb::MapElementIndex(d.left_offset))] = true;
    if (d.change != pkb::ElementChange::kRemoved)
      right_listed[static_cast<std::size_t>(pkb::MapElementIndex(d.right_offset))] = true;
    if (d.change != pkb::ElementChange::kChanged) continue;
    for (std::int64_t byte = 0; byte < kElement; ++byte)
      Require(((d.differing_bytes >> byte) & 1) ==
                  (left.data()[d.left_offset + byte] != right.data()[d.right_offset + byte]),
              "differing bytes");
    Require(d.differing_bytes != 0, "a changed element differs");
  }
  const std::vector<std::int64_t> left_kept = Unlisted(left_listed), right_kept = Unlisted(right_listed);
  Require(left_kept.size() == right_kept.size(), "unlisted elements pair up");
  for (std::size_t i = 0; i < left_kept.size(); ++i)
    Require(std::memcmp(left.data() + left_kept[i], right.data() + right_kept[i], kElement) == 0,
            "unlisted elements are equal");
}

// The tails after the lists are compared from each list's end: a position
// of both tails is in a run exactly when its bytes differ.
void CheckTailRuns(const pkb::ByteBuffer& left, const pkb::ByteBuffer& right,
                   const pkb::MapElementComparison& comparison, std::vector<pkb::ByteRun>& left_runs) {
  const std::int64_t left_end = comparison.left_list_end, right_end = comparison.right_list_end;
  Require(comparison.left_tail_bytes == std::max<std::int64_t>(left.size() - left_end, 0) &&
              comparison.right_tail_bytes == std::max<std::int64_t>(right.size() - right_end, 0),
          "tail lengths");
  const std::int64_t common = std::min(comparison.left_tail_bytes, comparison.right_tail_bytes);
  std::vector<bool> in_run(static_cast<std::size_t>(common));
  std::int64_t next = 0;
  pkb::ForEachTailRun(left, right, comparison, [&](const pkb::TailRun& run) {
    const std::int64_t first = run.left.first - left_end, last = run.left.last - left_end;
    Require(run.right.first - right_end == first && run.right.last - right_end == last, "from each list's end");
    Require(first >= next && first <= last && last < common, "tail runs in order, inside both tails");
    for (std::int64_t at = first; at <= last; ++at) in_run[static_cast<std::size_t>(at)] = true;
    next = last + 2;  // runs are separated by at least one equal byte
    left_runs.push_back(run.left);
    return true;
  });
  for (std::int64_t at = 0; at < common; ++at)
    Require(in_run[static_cast<std::size_t>(at)] == (left.data()[left_end + at] != right.data()[right_end + at]),
            "tail runs cover the differing bytes");
}

// The runs outside the lists: those before the first element at equal
// offsets, then the tail runs in the left buffer's offsets.
void CheckRuns(const pkb::ByteBuffer& left, const pkb::ByteBuffer& right, const pkb::MapElementComparison& comparison) {
  std::vector<pkb::ByteRun> tail_runs, outside;
  CheckTailRuns(left, right, comparison, tail_runs);
  pkb::ForEachRunOutsideLists(left, right, comparison, [&](const pkb::ByteRun& run) {
    outside.push_back(run);
    return true;
  });
  std::size_t header = 0;
  for (; header < outside.size() && outside[header].last < pkb::kFirstMapElementOffset; ++header)
    for (std::int64_t at = outside[header].first; at <= outside[header].last; ++at)
      Require(left.data()[at] != right.data()[at], "header run differs");
  Require(std::equal(outside.begin() + static_cast<std::ptrdiff_t>(header), outside.end(), tail_runs.begin(),
                     tail_runs.end()),
          "the tail runs follow the header runs");
}

// Small limits, so that every input is quick and small ones reach a list
// that stops before the buffer's end and an alignment that gives up: bits 0
// to 2 of byte 0 give a surface limit of 1 to 7 (7: the real one, so lists
// may run to the buffer's end), bits 3 to 6 allow 1 to 16 edits, with a work
// bound of 8 per edit.
pkb::MapCompareLimits LimitsOf(std::uint8_t byte) {
  const std::int64_t surfaces = (byte & 7) == 7 ? pkb::kSurfaceLimit : 1 + (byte & 7);
  const std::int64_t edits = 1 + ((byte >> 3) & 15);
  return {surfaces, edits, 8 * edits};
}

}  // namespace

// Byte 0 picks the limits, the next three give the left pane's size, low byte
// first; the right pane is the rest.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kSizeBytes = 3;
  if (size < 1 + kSizeBytes) return 0;
  const pkb::MapCompareLimits limits = LimitsOf(data[0]);
  ++data;
  --size;
  const std::size_t left_size =
      std::min<std::size_t>(data[0] | std::size_t{data[1]} << 8 | std::size_t{data[2]} << 16, size - kSizeBytes);
  const pkb::ByteBuffer left(data + kSizeBytes, static_cast<std::int64_t>(left_size));
  const pkb::ByteBuffer right(data + kSizeBytes + left_size, static_cast<std::int64_t>(size - kSizeBytes - left_size));
  const pkb::MapElementComparison comparison = pkb::CompareMapElements(left, right, limits);
  Require(comparison.left_list_end == pkb::MapListEnd(left, limits) &&
              comparison.right_list_end == pkb::MapListEnd(right, limits),
          "list ends");
  CheckElements(left, right, comparison);
  CheckRuns(left, right, comparison);
  // One line of each kind of change is enough to reach every branch of the
  // text; a line for every element would cost most of the run.
  bool lined[3] = {};
  for (const pkb::ElementDifference& d : comparison.elements) {
    bool& seen = lined[static_cast<int>(d.change)];
    if (seen) continue;
    seen = true;
    Require(!pkb::ElementDifferenceLine(d).empty(), "line");
  }
  return 0;
}
