// When a watched file holds a new complete version. A writer may replace the
// file (a new file renamed over it) or rewrite it in place, quickly or slowly
// in pieces; a version is taken only when it is whole: a packed file whose
// trailer checks, or any file that has stopped changing for a while.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/byte_buffer.h"

namespace pkb {

// What the window (and the page) says when the watched file is gone for good.
[[nodiscard]] inline std::string WatchDeletedText(std::string_view name) {
  return std::string(name) + " was deleted: watching stopped";
}

// What the system says about the file at a path (links followed). Any change
// of a writer, in place or by rename, changes one of these. A missing file's
// stamp holds its folder's times instead, which change with every name made
// or removed there: a file deleted and made anew between two looks is not one
// long absence, however often that happens.
struct FileStamp {
  bool exists = false;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

[[nodiscard]] FileStamp StampOf(const std::string& path);

struct WatchEvent {
  enum class Kind { kNone, kVersion, kDeleted };
  Kind kind = Kind::kNone;
  ByteBuffer bytes;             // the whole file, for kVersion
  bool trailer_checks = false;  // a packed file's, for kVersion
};

class FileWatch {
 public:
  // Unchanged for this long, a file counts as written even if its trailer
  // does not check.
  static constexpr std::int64_t kSettleMilliseconds = 300;
  // How often the programs look.
  static constexpr std::int64_t kPollMilliseconds = 20;

  explicit FileWatch(std::string path, std::int64_t settle_milliseconds = kSettleMilliseconds);

  // Looks at the file once; `now` in milliseconds of a steady clock. The
  // first version is the file as it is when first seen whole. The file gone
  // for the settle time ends the watch: kDeleted once, then nothing.
  [[nodiscard]] WatchEvent Poll(std::int64_t now);

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] bool ended() const { return ended_; }

 private:
  [[nodiscard]] std::optional<ByteBuffer> ReadWhole(const FileStamp& stamp);
  [[nodiscard]] WatchEvent Take(ByteBuffer bytes, bool trailer_checks);

  std::string path_;
  std::int64_t settle_;
  FileStamp seen_;                          // at the last poll
  std::optional<std::int64_t> changed_at_;  // when seen_ was first seen
  std::optional<FileStamp> read_;           // the state last read while the write went on
  bool pending_ = true;                     // a write may be going on
  std::optional<ByteBuffer> taken_;         // the version taken during this write
  bool ended_ = false;
};

}  // namespace pkb
