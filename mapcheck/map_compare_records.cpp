/*
 * Turns a comparison into JSON records: one for each byte run, one for each differing element and
 * a closing one with the counts. ElementComparisonRecords sets the order and calls the
 * single-record builders, which keep no state. The counts record is added even when nothing
 * differs, so the list is never empty.
 */
#include "mapcheck/map_compare_records.h"

#include <algorithm>

namespace pkb {

namespace {

JsonValue KindValue(const std::optional<MapElementKind>& kind) {
  return kind ? JsonString(MapElementKindWord(*kind)) : JsonValue{};
}

JsonValue CountsRecord(const ElementChangeCounts& counts) {
  JsonValue record = JsonObject();
  Add(record, "changed", JsonNumber(counts.changed));
  Add(record, "added", JsonNumber(counts.added));
  Add(record, "removed", JsonNumber(counts.removed));
  return record;
}

}  // namespace

JsonValue ByteRunRecord(const ByteRun& run) {
  JsonValue record = JsonObject();
  Add(record, "start", JsonNumber(run.first));
  Add(record, "end", JsonNumber(run.last));
  return record;
}

JsonValue ElementDifferenceRecord(const ElementDifference& difference) {
  // Indexed by the numeric value of the change, so the words must stay in the order of that enum.
  static const char* const kChanges[] = {"changed", "added", "removed"};
  std::vector<JsonValue> bytes;
  // Bit n of the mask stands for byte n of the element: a mask of 0x12 gives the list 1, 4.
  for (std::int64_t byte = 0; byte < kMapElementBytes; ++byte)
    if ((difference.differing_bytes >> byte) & 1) bytes.push_back(JsonNumber(byte));
  JsonValue record = JsonObject();
  Add(record, "change", JsonString(kChanges[static_cast<std::size_t>(difference.change)]));
  // Offsets and indexes are written for both sides even when one kind is null, so a reader must
  // look at the kind to learn whether the element exists there.
  Add(record, "left_offset", JsonNumber(difference.left_offset));
  Add(record, "left_index", JsonNumber(MapElementIndex(difference.left_offset)));
  Add(record, "left_kind", KindValue(difference.left_kind));
  Add(record, "right_offset", JsonNumber(difference.right_offset));
  Add(record, "right_index", JsonNumber(MapElementIndex(difference.right_offset)));
  Add(record, "right_kind", KindValue(difference.right_kind));
  Add(record, "bytes", JsonArray(std::move(bytes)));
  return record;
}

JsonValue ElementCountsRecord(const MapElementComparison& comparison) {
  const ElementCounts counts = CountElementChanges(comparison);
  JsonValue by_kind = JsonObject();
  for (std::size_t kind = 0; kind < kMapElementKinds; ++kind)
    if (counts.by_kind[kind].Any())
      Add(by_kind, MapElementKindWord(static_cast<MapElementKind>(kind)), CountsRecord(counts.by_kind[kind]));
  JsonValue record = JsonObject();
  Add(record, "elements", CountsRecord(counts.all));
  Add(record, "by_kind", std::move(by_kind));
  Add(record, "fully_aligned", JsonBoolean(comparison.fully_aligned));
  return record;
}

std::vector<JsonValue> ElementComparisonRecords(const MapElementComparison& comparison,
                                                std::span<const ByteRun> runs) {
  // Splits at the first run that starts at or past the first element. A run that starts earlier
  // but reaches into the elements still counts as one before them. The search relies on offset
  // order.
  const auto tail =
      std::find_if(runs.begin(), runs.end(), [](const ByteRun& run) { return run.first >= kFirstMapElementOffset; });
  std::vector<JsonValue> records;
  for (auto run = runs.begin(); run != tail; ++run) records.push_back(ByteRunRecord(*run));
  for (const ElementDifference& difference : comparison.elements) records.push_back(ElementDifferenceRecord(difference));
  for (auto run = tail; run != runs.end(); ++run) records.push_back(ByteRunRecord(*run));
  records.push_back(ElementCountsRecord(comparison));
  return records;
}

}  // namespace pkb
