#include "watch/snapshot_history.h"

#include <algorithm>
#include <limits>

#include "codec/codec.h"
#include "codec/trailer_verdict.h"

namespace pkb {

VersionChanges CompareVersions(const ByteBuffer& before, const ByteBuffer& after) {
  VersionChanges changes{{}, CompareMapElements(before, after), before.size(), after.size()};
  ForEachDifferingRun(before, after, 0, std::numeric_limits<std::int64_t>::max(), [&](const ByteRun& run) {
    changes.runs.push_back(run);
    return true;
  });
  return changes;
}

FileImage ImageOfFile(ByteBuffer file) {
  const bool trailer_checks = CheckTrailer(file).ok;
  return ImageOfFile(std::move(file), trailer_checks);
}

FileImage ImageOfFile(ByteBuffer file, bool trailer_checks) {
  if (!trailer_checks) return {std::move(file), false};
  FileImage decoded{{}, true};
  DecodeInto(file.data(), file.size(), decoded.image);
  return decoded;
}

std::optional<std::int64_t> FirstChange(const Snapshot& before, const Snapshot& after) {
  const std::int64_t common = std::min(before.image.size(), after.image.size());
  const bool known = after.changes && after.number == before.number + 1;
  const std::int64_t first = !known                        ? FirstDifference(before.image, after.image, 0, common)
                             : after.changes->runs.empty() ? common
                                                           : after.changes->runs.front().first;
  if (first == common && before.image.size() == after.image.size()) return std::nullopt;
  return first;
}

std::string VersionFileName(const std::string& path, const Snapshot& snapshot) {
  return snapshot.was_packed ? DecodedName(path) : path;
}

// The floor of one means that Latest() has a snapshot to return after the first Add, and the next
// Add one to compare with.
SnapshotHistory::SnapshotHistory(std::size_t kept) : kept_(std::max<std::size_t>(kept, 1)) {}

std::vector<std::string> SnapshotHistory::Add(ByteBuffer file, SnapshotClock::time_point taken) {
  return Add(ImageOfFile(std::move(file)), taken);
}

std::vector<std::string> SnapshotHistory::Add(FileImage image, SnapshotClock::time_point taken) {
  Snapshot snapshot{next_number_, taken, image.was_packed, std::move(image.image), std::nullopt};
  // Must run before the push, while Latest() is still the previous version. The number advances
  // only afterwards, so a comparison that throws uses none up.
  if (!snapshots_.empty()) snapshot.changes = CompareVersions(Latest().image, snapshot.image);
  ++next_number_;
  snapshots_.push_back(std::move(snapshot));
  return DropOldest();
}

std::vector<std::string> SnapshotHistory::SetKept(std::size_t kept) {
  kept_ = std::max<std::size_t>(kept, 1);
  return DropOldest();
}

std::vector<std::string> SnapshotHistory::DropOldest() {
  std::vector<std::string> notes;
  while (snapshots_.size() > kept_) {
    notes.push_back("version " + std::to_string(snapshots_.front().number) + " dropped: only the last " +
                    std::to_string(kept_) + " versions are kept");
    // The snapshot now in front keeps its changes, though the version they were measured against
    // is gone.
    snapshots_.pop_front();
  }
  return notes;
}

const Snapshot* SnapshotHistory::Find(std::int64_t number) const {
  const auto found = std::find_if(snapshots_.begin(), snapshots_.end(),
                                  [number](const Snapshot& snapshot) { return snapshot.number == number; });
  return found == snapshots_.end() ? nullptr : &*found;
}

}  // namespace pkb
