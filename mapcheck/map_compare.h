// Which map elements changed between two decoded saved games: the two element
// lists aligned record by record, as a line diff aligns lines, so that an
// element built or removed in the game shows as one added or removed element
// and not as every later element changed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_buffer.h"
#include "hexview/scans.h"
#include "hexview/stream_scans.h"
#include "mapcheck/map_element.h"
#include "mapcheck/map_walk.h"

namespace pkb {

// The alignment gives up after this many inserted or removed elements, or
// after about this much work, whichever comes first.
constexpr std::int64_t kMaxAlignedEdits = 2048;
constexpr std::int64_t kMaxAlignmentWork = std::int64_t{1} << 26;

// Where a list ends and how far the alignment goes: the walk's and the
// alignment's own limits unless a caller (the fuzz target, which reaches every
// limit with small inputs) asks for smaller ones.
struct MapCompareLimits {
  std::int64_t surface_limit = kSurfaceLimit;
  std::int64_t max_aligned_edits = kMaxAlignedEdits;
  std::int64_t max_alignment_work = kMaxAlignmentWork;
};

// The element list of one side, [kFirstMapElementOffset, end): the elements
// the map inspection walks, without stopping at a fault, and only those that
// lie whole inside the buffer. It ends after the element that brings the
// surface count to 16384, at the walk's offset limit, or where the buffer can
// no longer hold a whole element.
[[nodiscard]] std::int64_t MapListEnd(const ByteBuffer& buffer, const MapCompareLimits& limits = {});

// The element's index in the list: 0 for the element at offset 16.
[[nodiscard]] std::int64_t MapElementIndex(std::int64_t offset);

enum class ElementChange { kChanged, kAdded, kRemoved };

struct ElementDifference {
  ElementChange change = ElementChange::kChanged;
  // Where the element lies on each side. On the side that lacks an added or
  // removed element: where it would lie, the offset of that side's next element.
  std::int64_t left_offset = 0;
  std::int64_t right_offset = 0;
  // Nothing on the side that lacks the element.
  std::optional<MapElementKind> left_kind;
  std::optional<MapElementKind> right_kind;
  // Bit n set: byte n differs. Changed elements only.
  std::uint8_t differing_bytes = 0;

  friend bool operator==(const ElementDifference&, const ElementDifference&) = default;
};

struct MapElementComparison {
  std::vector<ElementDifference> elements;  // in list order
  std::int64_t left_list_end = 0;
  std::int64_t right_list_end = 0;
  // False when the lists were too far apart to align within the work bound:
  // the elements up to where the alignment got are aligned, and the rest of
  // both lists is paired by position (changed, then added or removed).
  bool fully_aligned = true;
  // The bytes after each list, to the buffer's end.
  std::int64_t left_tail_bytes = 0;
  std::int64_t right_tail_bytes = 0;

  // The end of the longer list.
  [[nodiscard]] std::int64_t TrailingStart() const;

  friend bool operator==(const MapElementComparison&, const MapElementComparison&) = default;
};

// Compares the element lists of two decoded saved games. Equal elements at
// the start and end of the lists are skipped in bulk; only the elements
// between are aligned (Myers' greedy algorithm on 8-byte records). Neither
// buffer's content or read position changes.
[[nodiscard]] MapElementComparison CompareMapElements(const ByteBuffer& left, const ByteBuffer& right,
                                                      const MapCompareLimits& limits = {});

// A run of differing bytes after the lists, where the bytes after each list
// are compared from that list's end: where the run lies on each side.
struct TailRun {
  ByteRun left;
  ByteRun right;

  friend bool operator==(const TailRun&, const TailRun&) = default;
};

// Hands each run of differing bytes after the two lists to `handler`, in
// order, until it returns false. The tails are compared from each list's end,
// so an element added or removed does not turn every later byte into a
// difference; bytes past the shorter tail are not runs.
void ForEachTailRun(const ByteBuffer& left, const ByteBuffer& right, const MapElementComparison& comparison,
                    const std::function<bool(const TailRun&)>& handler);

// The same over streams that stand at the lists' ends, `left_end` and
// `right_end`; both are read to their ends (unless the handler stops), and
// their lengths are returned.
StreamLengths ForEachTailRunOfStreams(PulledStream& left, PulledStream& right, std::int64_t left_end,
                                      std::int64_t right_end, const std::function<bool(const TailRun&)>& handler);

// The runs before the first element, in offset order, then the runs after
// the lists (as ForEachTailRun, in the left buffer's offsets): the bytes of
// each buffer that lie outside the element lists.
void ForEachRunOutsideLists(const ByteBuffer& left, const ByteBuffer& right, const MapElementComparison& comparison,
                            const std::function<bool(const ByteRun&)>& handler);

// One line per element: "000A38 #325 track -> track bytes 4,5" in place,
// "000A38 #325 path -> 000A40 #326 path bytes 6" when later elements moved,
// "000A40 #326 none -> path added", "000A40 #326 path -> none removed".
[[nodiscard]] std::string ElementDifferenceLine(const ElementDifference& difference);

// The same as the columns of a list: offset, index, kinds, bytes. Both sides'
// offset and index when they differ ("000A38 -> 000A40", "#325 -> #326");
// the bytes column says "added" or "removed" for those.
constexpr int kElementDifferenceColumns = 4;
[[nodiscard]] std::array<std::string, kElementDifferenceColumns> ElementDifferenceColumns(
    const ElementDifference& difference);

// The columns of a run of differing bytes outside the element lists, in the
// same list: "000004 - 00000B", "header" (or "after list"), "", "8 bytes".
[[nodiscard]] std::array<std::string, kElementDifferenceColumns> ByteRunColumns(const ByteRun& run);

// How many of `runs` (in offset order) lie in the header, before the first
// element: the list shows them first, then the elements, then the rest.
[[nodiscard]] std::size_t HeaderRunCount(const std::vector<ByteRun>& runs);

// "4,5": the numbers of the differing bytes.
[[nodiscard]] std::string DifferingBytesText(std::uint8_t differing_bytes);

struct ElementChangeCounts {
  std::int64_t changed = 0;
  std::int64_t added = 0;
  std::int64_t removed = 0;

  [[nodiscard]] bool Any() const { return changed + added + removed > 0; }
  friend bool operator==(const ElementChangeCounts&, const ElementChangeCounts&) = default;
};

constexpr std::size_t kMapElementKinds = static_cast<std::size_t>(MapElementKind::Unknown) + 1;

struct ElementCounts {
  ElementChangeCounts all;
  // By MapElementKind; a changed element counts under its kind on the left.
  std::array<ElementChangeCounts, kMapElementKinds> by_kind{};
};

[[nodiscard]] ElementCounts CountElementChanges(const MapElementComparison& comparison);

// The line above the counts when the lists were not fully aligned.
inline constexpr char kNotFullyAlignedLine[] =
    "Too many elements added and removed to align them all; the rest are paired by position.";

// The counts: "map elements: C changed, A added, R removed" for all, then
// the same for each kind with any.
[[nodiscard]] std::vector<std::string> ElementCountLines(const MapElementComparison& comparison);

}  // namespace pkb
