// The versions of one file as it is rewritten: each version's plain image,
// when it was taken, and what changed since the version before, as byte runs
// and as map elements. Only the last few versions are kept.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_buffer.h"
#include "hexview/scans.h"
#include "mapcheck/map_compare.h"

namespace pkb {

using SnapshotClock = std::chrono::system_clock;

struct VersionChanges {
  std::vector<ByteRun> runs;  // differing bytes at equal offsets, over the common length
  MapElementComparison elements;
  std::int64_t before_size = 0;
  std::int64_t after_size = 0;

  [[nodiscard]] bool Any() const { return !runs.empty() || before_size != after_size; }
};

// Both images compared byte by byte and element by element.
[[nodiscard]] VersionChanges CompareVersions(const ByteBuffer& before, const ByteBuffer& after);

struct FileImage {
  ByteBuffer image;
  bool was_packed = false;
};

// A packed file, told by a trailer that checks, decoded; any other file as it is.
// Throws OutOfMemory.
[[nodiscard]] FileImage ImageOfFile(ByteBuffer file);
// The same, for a caller that has checked the trailer already.
[[nodiscard]] FileImage ImageOfFile(ByteBuffer file, bool trailer_checks);

struct Snapshot {
  std::int64_t number = 0;  // 1 for the first version taken
  SnapshotClock::time_point taken;
  bool was_packed = false;
  ByteBuffer image;
  std::optional<VersionChanges> changes;  // since the version before; nothing for the first
};

// Where `after`'s image first differs from `before`'s, a longer image's extra
// bytes included: read from the changes taken with `after` when `before` is
// the version just before it, found by a scan otherwise; nothing when both
// images are the same.
[[nodiscard]] std::optional<std::int64_t> FirstChange(const Snapshot& before, const Snapshot& after);

// The name a version of the file at `path` takes in a pane: a decoded one's
// is the name Decode gives.
[[nodiscard]] std::string VersionFileName(const std::string& path, const Snapshot& snapshot);

class SnapshotHistory {
 public:
  static constexpr std::size_t kDefaultKept = 16;

  // Keeps the last `kept` versions (at least one).
  explicit SnapshotHistory(std::size_t kept = kDefaultKept);

  // Takes the file's bytes as the next version and compares it with the one
  // before. Returns a note for each version dropped to make room.
  std::vector<std::string> Add(ByteBuffer file, SnapshotClock::time_point taken);
  std::vector<std::string> Add(FileImage image, SnapshotClock::time_point taken);
  // Changes how many versions are kept; notes as for Add.
  std::vector<std::string> SetKept(std::size_t kept);

  [[nodiscard]] std::size_t kept() const { return kept_; }
  [[nodiscard]] bool empty() const { return snapshots_.empty(); }
  // Oldest first.
  [[nodiscard]] const std::deque<Snapshot>& snapshots() const { return snapshots_; }
  [[nodiscard]] const Snapshot& Latest() const { return snapshots_.back(); }
  // The version kept before the latest, or the latest when it is the only one.
  [[nodiscard]] const Snapshot& BeforeLatest() const {
    return snapshots_.size() > 1 ? snapshots_[snapshots_.size() - 2] : snapshots_.back();
  }
  // Nothing when the version was dropped or never taken.
  [[nodiscard]] const Snapshot* Find(std::int64_t number) const;

 private:
  std::vector<std::string> DropOldest();

  std::size_t kept_;
  std::int64_t next_number_ = 1;
  std::deque<Snapshot> snapshots_;
};

}  // namespace pkb
