#include "watch/file_watch.h"

#include <sys/stat.h>

#include "base/errors.h"
#include "codec/trailer_verdict.h"

namespace pkb {

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

#ifdef _WIN32
// Windows' stat has whole seconds and no status-change time; the size and
// the second still tell a rewrite apart from the previous version's.
std::int64_t ModifiedTime(const struct stat& status) { return status.st_mtime * kNanosecondsPerSecond; }
std::int64_t ChangedTime(const struct stat& status) { return status.st_ctime * kNanosecondsPerSecond; }
#else
std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * kNanosecondsPerSecond + time.tv_nsec;
}
std::int64_t ModifiedTime(const struct stat& status) { return Nanoseconds(status.st_mtim); }
std::int64_t ChangedTime(const struct stat& status) { return Nanoseconds(status.st_ctim); }
#endif

// The folder a path's file lies in, as stat takes it: without a trailing
// separator (Windows' stat refuses one) but for a root ("/", "C:\\").
std::string FolderOf(const std::string& path) {
#ifdef _WIN32
  const auto separator = path.find_last_of("\\/:");
#else
  const auto separator = path.find_last_of('/');
#endif
  if (separator == std::string::npos) return ".";
  const bool root = separator == 0 || path[separator] == ':' || path[separator - 1] == ':';
  return path.substr(0, root ? separator + 1 : separator);
}

}  // namespace

FileStamp StampOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    FileStamp missing;
    if (::stat(FolderOf(path).c_str(), &status) == 0) {
      missing.modified_ns = ModifiedTime(status);
      missing.changed_ns = ChangedTime(status);
    }
    return missing;
  }
  return {true,
          static_cast<std::int64_t>(status.st_size),
          ModifiedTime(status),
          ChangedTime(status),
          static_cast<std::uint64_t>(status.st_dev),
          static_cast<std::uint64_t>(status.st_ino)};
}

FileWatch::FileWatch(std::string path, std::int64_t settle_milliseconds)
    : path_(std::move(path)), settle_(settle_milliseconds) {}

// The bytes, unless the file changed while they were read or could not be read.
std::optional<ByteBuffer> FileWatch::ReadWhole(const FileStamp& stamp) {
  ByteBuffer bytes;
  try {
    bytes.LoadFromFile(path_);
  } catch (const PlatformError&) {
    return std::nullopt;
  }
  if (StampOf(path_) != stamp || bytes.size() != stamp.size) return std::nullopt;
  read_ = stamp;
  return bytes;
}

WatchEvent FileWatch::Take(ByteBuffer bytes, bool trailer_checks) {
  taken_ = bytes;
  return {WatchEvent::Kind::kVersion, std::move(bytes), trailer_checks};
}

WatchEvent FileWatch::Poll(std::int64_t now) {
  if (ended_) return {};
  const FileStamp stamp = StampOf(path_);
  if (stamp != seen_ || !changed_at_) {
    if (!pending_) taken_.reset();
    seen_ = stamp;
    changed_at_ = now;
    pending_ = true;
  }
  if (!pending_) return {};
  const bool settled = now - *changed_at_ >= settle_;
  if (!stamp.exists) {
    if (!settled) return {};
    ended_ = true;
    return {WatchEvent::Kind::kDeleted, {}};
  }
  // A state already read and found incomplete is read again only once settled.
  if (read_ == stamp && !settled) return {};
  std::optional<ByteBuffer> bytes = ReadWhole(stamp);
  if (!bytes) return {};
  if (settled) pending_ = false;
  // One version per write; a later read in the same write counts only if the
  // bytes differ (a second write within the timestamps' resolution).
  if (taken_ && *taken_ == *bytes) return {};
  const bool trailer_checks = CheckTrailer(*bytes).ok;
  if (!settled && !trailer_checks) return {};
  return Take(std::move(*bytes), trailer_checks);
}

}  // namespace pkb
