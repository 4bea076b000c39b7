// The kept versions of a watched file as the records of a list: each
// version's number, time, size and whether it was packed, and what changed
// since the version before it, as `watch --json` prints them.
#pragma once

#include <string>

#include "records/record_table.h"
#include "watch/snapshot_history.h"

namespace pkb {

// "12:34:56.789", local time.
[[nodiscard]] std::string ClockText(SnapshotClock::time_point time);

// {"version", "time", "size", "packed"}, and with a version before it
// "previous_size", "runs" and, unless `bytes` asks for the runs of all bytes,
// the runs outside the element lists, "elements" and "counts".
[[nodiscard]] JsonValue VersionRecord(const Snapshot* before, const Snapshot& after, bool bytes);

// Every kept version, each after the one kept before it, as `format` writes them.
[[nodiscard]] std::string VersionsText(const SnapshotHistory& history, RecordFormat format);

}  // namespace pkb
