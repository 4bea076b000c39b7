#include "cli/diff_output.h"

#include <iostream>
#include <optional>

#include "base/hex_text.h"
#include "hexview/scans.h"

namespace pkb::cli {

namespace {

Json KindJson(const std::optional<MapElementKind>& kind) {
  return kind ? Json(MapElementKindWord(*kind)) : Json(nullptr);
}

Json CountsJson(const ElementChangeCounts& counts) {
  return {{"changed", counts.changed}, {"added", counts.added}, {"removed", counts.removed}};
}

void PrintElementCounts(const MapElementComparison& comparison, bool json) {
  if (json) {
    PrintJson(ElementCountsJson(comparison));
    return;
  }
  for (const std::string& line : ElementCountLines(comparison)) std::cout << line << '\n';
}

}  // namespace

Json RunJson(const ByteRun& run) { return {{"start", run.first}, {"end", run.last}}; }

bool PrintRuns(const ByteBuffer& first, const ByteBuffer& second, std::int64_t from, std::int64_t to, bool json) {
  bool any = false;
  ForEachDifferingRun(first, second, from, to, [&](const ByteRun& run) {
    if (json)
      PrintJson(RunJson(run));
    else
      std::cout << HexOffset(run.first) << ' ' << HexOffset(run.last) << '\n';
    return any = true;
  });
  return any;
}

bool PrintSizes(const NamedImage& first, const NamedImage& second, bool json) {
  if (first.bytes.size() == second.bytes.size()) return false;
  if (json)
    PrintJson(
        {{"file1", first.name}, {"size1", first.bytes.size()}, {"file2", second.name}, {"size2", second.bytes.size()}});
  else
    std::cout << "size: " << first.name << " has " << first.bytes.size() << " bytes, " << second.name << " has "
              << second.bytes.size() << " bytes\n";
  return true;
}

Json ElementJson(const ElementDifference& difference) {
  static const char* const kChanges[] = {"changed", "added", "removed"};
  Json bytes = Json::array();
  for (std::int64_t byte = 0; byte < kMapElementBytes; ++byte)
    if ((difference.differing_bytes >> byte) & 1) bytes.push_back(byte);
  return {{"change", kChanges[static_cast<std::size_t>(difference.change)]},
          {"left_offset", difference.left_offset},
          {"left_index", MapElementIndex(difference.left_offset)},
          {"left_kind", KindJson(difference.left_kind)},
          {"right_offset", difference.right_offset},
          {"right_index", MapElementIndex(difference.right_offset)},
          {"right_kind", KindJson(difference.right_kind)},
          {"bytes", std::move(bytes)}};
}

Json ElementCountsJson(const MapElementComparison& comparison) {
  const ElementCounts counts = CountElementChanges(comparison);
  Json by_kind = Json::object();
  for (std::size_t kind = 0; kind < kMapElementKinds; ++kind)
    if (counts.by_kind[kind].Any())
      by_kind[MapElementKindWord(static_cast<MapElementKind>(kind))] = CountsJson(counts.by_kind[kind]);
  return {{"elements", CountsJson(counts.all)},
          {"by_kind", std::move(by_kind)},
          {"fully_aligned", comparison.fully_aligned}};
}

bool PrintElementDiff(const NamedImage& first, const NamedImage& second, const MapElementComparison& comparison,
                      bool json) {
  bool differ = PrintRuns(first.bytes, second.bytes, 0, kFirstMapElementOffset, json);
  for (const ElementDifference& difference : comparison.elements) {
    if (json)
      PrintJson(ElementJson(difference));
    else
      std::cout << ElementDifferenceLine(difference) << '\n';
  }
  differ = PrintRuns(first.bytes, second.bytes, comparison.TrailingStart(), kToTheEnd, json) || differ;
  differ = PrintSizes(first, second, json) || differ;
  if (!comparison.fully_aligned && !json)
    std::cout << "note: too many elements added and removed to align them all; the rest are paired by position\n";
  PrintElementCounts(comparison, json);
  return differ || !comparison.elements.empty();
}

}  // namespace pkb::cli
