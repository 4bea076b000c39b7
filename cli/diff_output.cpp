/*
 * Prints how two images differ, as text lines or JSON, and tells the caller whether they do.
 * PrintElementDiff scans the bytes before the element lists in the two fronts, takes the elements
 * from a comparison made beforehand, and reads the rest as streams that begin at each list's own
 * end. The order is fixed, since the sizes can be worked out only once both tails have been read.
 */
#include "cli/diff_output.h"

#include <iostream>
#include <algorithm>
#include <cstring>
#include <optional>

#include "base/hex_text.h"
#include "cli/record_output.h"
#include "hexview/scans.h"
#include "mapcheck/map_compare_records.h"

namespace pkb::cli {

// ImageParts binds its `rest` reference to this by default, so it has to be an object that lives
// as long as the program and not a temporary.
const StreamReader kNoMoreBytes = [](std::uint8_t*, std::int64_t) { return std::int64_t{0}; };

namespace {

// The stream from `offset` on, of which `front` holds the bytes before the
// stream's position.
StreamReader ReaderFrom(const ByteBuffer& front, std::int64_t offset, const StreamReader& rest) {
  // `front` and `rest` are held by reference and must outlive the reader, while `at` is its own
  // position. A read never spans the two: from offset 90 of a 100-byte front, a request for 64
  // bytes gives 10, and the next one goes to `rest`. An offset at or past the front's end goes
  // there at once.
  return [&front, &rest, at = offset](std::uint8_t* into, std::int64_t count) mutable {
    if (at >= front.size()) return rest(into, count);
    const std::int64_t n = std::min(count, front.size() - at);
    std::memcpy(into, front.data() + at, static_cast<std::size_t>(n));
    at += n;
    return n;
  };
}

// A run after the element lists: "START END" where it lies at the same
// offsets on both sides, else "START END -> START2 END2".
void PrintTailRun(const TailRun& run, bool json) {
  // Lists of different lengths shift one tail against the other: with list ends at 1000 and 1008,
  // a difference 5 bytes into the tails is at 1005 and 1013, and both places are printed.
  if (run.left == run.right) return PrintRun(run.left, json);
  if (json)
    PrintJson({{"start", run.left.first},
               {"end", run.left.last},
               {"right_start", run.right.first},
               {"right_end", run.right.last}});
  else
    std::cout << HexOffset(run.left.first) << ' ' << HexOffset(run.left.last) << " -> " << HexOffset(run.right.first)
              << ' ' << HexOffset(run.right.last) << '\n';
}

// The size of a file whose front is `front`, with `tail` bytes after its list's end.
std::int64_t SizeOf(const ByteBuffer& front, std::int64_t list_end, std::int64_t tail) {
  // A file shorter than the first element has an empty list that ends past it.
  return front.size() < list_end ? front.size() : list_end + tail;
}

// A line with `pair` for the two files when they differ; true then.
bool PrintPair(const std::string& first_name, const std::string& second_name, const std::string& what,
               const std::string& json_key, const std::string& unit, StreamLengths pair, bool json) {
  if (pair.first == pair.second) return false;
  if (json)
    PrintJson({{"file1", first_name}, {json_key + "1", pair.first}, {"file2", second_name}, {json_key + "2", pair.second}});
  else
    std::cout << what << ": " << first_name << " has " << pair.first << ' ' << unit << ", " << second_name << " has "
              << pair.second << ' ' << unit << '\n';
  return true;
}

void PrintElementCounts(const MapElementComparison& comparison, bool json) {
  if (json) {
    PrintJson(ElementCountsJson(comparison));
    return;
  }
  for (const std::string& line : ElementCountLines(comparison)) std::cout << line << '\n';
}

}  // namespace

void PrintRun(const ByteRun& run, bool json) {
  if (json)
    PrintJson(RunJson(run));
  else
    std::cout << HexOffset(run.first) << ' ' << HexOffset(run.last) << '\n';
}

bool PrintRuns(const ByteBuffer& first, const ByteBuffer& second, std::int64_t from, std::int64_t to, bool json) {
  bool any = false;
  ForEachDifferingRun(first, second, from, to, [&](const ByteRun& run) {
    PrintRun(run, json);
    // One assignment both notes that something differed and gives the scan the true it gets back
    // for each run.
    return any = true;
  });
  return any;
}

bool PrintSizes(const std::string& first_name, const std::string& second_name, StreamLengths sizes, bool json) {
  return PrintPair(first_name, second_name, "size", "size", "bytes", sizes, json);
}

Json RunJson(const ByteRun& run) { return JsonOf(ByteRunRecord(run)); }

Json ElementJson(const ElementDifference& difference) { return JsonOf(ElementDifferenceRecord(difference)); }

Json ElementCountsJson(const MapElementComparison& comparison) { return JsonOf(ElementCountsRecord(comparison)); }

bool PrintElementDiff(const ImageParts& first, const ImageParts& second, const MapElementComparison& comparison,
                      bool json) {
  bool differ = PrintRuns(first.front, second.front, 0, kFirstMapElementOffset, json);
  for (const ElementDifference& difference : comparison.elements) {
    if (json)
      PrintJson(ElementJson(difference));
    else
      std::cout << ElementDifferenceLine(difference) << '\n';
  }
  const StreamReader first_tail = ReaderFrom(first.front, comparison.left_list_end, first.rest);
  const StreamReader second_tail = ReaderFrom(second.front, comparison.right_list_end, second.rest);
  PulledStream first_stream(first_tail), second_stream(second_tail);
  const StreamLengths tails = ForEachTailRunOfStreams(
      first_stream, second_stream, comparison.left_list_end, comparison.right_list_end, [&](const TailRun& run) {
        PrintTailRun(run, json);
        return differ = true;
      });
  PrintPair(first.name, second.name, "after the element lists", "tail", "bytes", tails, json);
  // PrintSizes stands before the || because a `differ` already true would otherwise skip the call
  // and its output. The size is the list's end plus the tail counted above: an end of 1000 with 24
  // bytes after it makes 1024.
  differ = PrintSizes(first.name, second.name,
                      {SizeOf(first.front, comparison.left_list_end, tails.first),
                       SizeOf(second.front, comparison.right_list_end, tails.second)},
                      json) ||
           differ;
  // Left out under --json, where a line of plain text would break the stream of JSON documents.
  if (!comparison.fully_aligned && !json)
    std::cout << "note: too many elements added and removed to align them all; the rest are paired by position\n";
  PrintElementCounts(comparison, json);
  // The element loop does not touch `differ`, so differing elements are counted in here.
  return differ || !comparison.elements.empty();
}

}  // namespace pkb::cli
