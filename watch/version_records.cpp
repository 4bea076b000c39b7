#include "watch/version_records.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "mapcheck/map_compare_records.h"

namespace pkb {

namespace {

// The runs `bytes` asks for, or those outside the element lists.
JsonValue RunsRecord(const Snapshot& before, const Snapshot& after, bool bytes) {
  JsonValue runs = JsonArray();
  const auto add = [&runs](const ByteRun& run) {
    runs.items.push_back(ByteRunRecord(run));
    return true;
  };
  if (bytes)
    for (const ByteRun& run : after.changes->runs) add(run);
  else
    ForEachRunOutsideLists(before.image, after.image, after.changes->elements, add);
  return runs;
}

}  // namespace

std::string ClockText(SnapshotClock::time_point time) {
  const std::time_t seconds = SnapshotClock::to_time_t(time);
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
  std::tm local{};
#ifdef _WIN32
  ::localtime_s(&local, &seconds);
#else
  ::localtime_r(&seconds, &local);
#endif
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(milliseconds));
  return text;
}

JsonValue VersionRecord(const Snapshot* before, const Snapshot& after, bool bytes) {
  JsonValue version = JsonObject();
  Add(version, "version", JsonNumber(after.number));
  Add(version, "time", JsonString(ClockText(after.taken)));
  Add(version, "size", JsonNumber(after.image.size()));
  Add(version, "packed", JsonBoolean(after.was_packed));
  if (!before || !after.changes) return version;
  Add(version, "previous_size", JsonNumber(before->image.size()));
  Add(version, "runs", RunsRecord(*before, after, bytes));
  if (bytes) return version;
  JsonValue elements = JsonArray();
  for (const ElementDifference& difference : after.changes->elements.elements)
    elements.items.push_back(ElementDifferenceRecord(difference));
  Add(version, "elements", std::move(elements));
  Add(version, "counts", ElementCountsRecord(after.changes->elements));
  return version;
}

std::string VersionsText(const SnapshotHistory& history, RecordFormat format) {
  RecordWriter writer(format);
  std::string text;
  const Snapshot* before = nullptr;
  for (const Snapshot& snapshot : history.snapshots()) {
    text += writer.Next(VersionRecord(before, snapshot, false));
    before = &snapshot;
  }
  return text;
}

}  // namespace pkb
