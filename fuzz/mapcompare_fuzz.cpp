// Any bytes as two panes: the element comparison lists every element that is
// not matched, the elements it leaves out pair up equal in order, and the
// plain runs lie outside the lists.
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

void CheckRuns(const pkb::ByteBuffer& left, const pkb::ByteBuffer& right, const pkb::MapElementComparison& comparison) {
  std::int64_t next = 0;
  pkb::ForEachRunOutsideLists(left, right, comparison, [&](const pkb::ByteRun& run) {
    Require(run.first >= next && run.first <= run.last, "runs in order");
    Require(run.last < pkb::kFirstMapElementOffset || run.first >= comparison.TrailingStart(), "runs outside lists");
    Require(run.last < std::min(left.size(), right.size()), "runs inside both panes");
    for (std::int64_t at = run.first; at <= run.last; ++at) Require(left.data()[at] != right.data()[at], "run differs");
    next = run.last + 2;  // runs are separated by at least one equal byte
    return true;
  });
}

}  // namespace

// The first three bytes give the left pane's size, low byte first; the right
// pane is the rest.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kSizeBytes = 3;
  if (size < kSizeBytes) return 0;
  const std::size_t left_size =
      std::min<std::size_t>(data[0] | std::size_t{data[1]} << 8 | std::size_t{data[2]} << 16, size - kSizeBytes);
  const pkb::ByteBuffer left(data + kSizeBytes, static_cast<std::int64_t>(left_size));
  const pkb::ByteBuffer right(data + kSizeBytes + left_size, static_cast<std::int64_t>(size - kSizeBytes - left_size));
  const pkb::MapElementComparison comparison = pkb::CompareMapElements(left, right);
  Require(comparison.left_list_end == pkb::MapListEnd(left) && comparison.right_list_end == pkb::MapListEnd(right),
          "list ends");
  CheckElements(left, right, comparison);
  CheckRuns(left, right, comparison);
  for (const pkb::ElementDifference& d : comparison.elements) Require(!pkb::ElementDifferenceLine(d).empty(), "line");
  return 0;
}
