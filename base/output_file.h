// The one way both programs write a file: bytes are handed over in blocks with
// Write and made final with Commit.
//
// Where the bytes go, by what `path` names:
// - a character or block device, a FIFO or a socket: opened and written
//   directly, never replaced;
// - a symbolic link: followed to its final target (a dangling link is created
//   through), the link stays a link;
// - a regular file the user may not write: refused with "Cannot create file";
// - a regular file with several hard links, or in a folder where no file can
//   be created: written in place, so that every name sees the new bytes. The
//   whole result goes to an unnamed temporary file first (in the target's
//   folder, else the system's temporary folder, else memory); at Commit the
//   target's new size is reserved, then the bytes past its old end are
//   written, then the rest over the old bytes, and the file is cut to its new
//   length. A failure before that last copy (bad input, a read error, a full
//   disk) leaves the old bytes as they were; only a hard end during the last
//   copy (SIGKILL, a crash, power loss) can leave the file partly rewritten.
//   SIGINT, SIGTERM and SIGHUP wait for the copy to end.
// - anything else: an unnamed temporary file in the target's folder (a short
//   random name where the file system has no unnamed files), synced to disk,
//   named and renamed over the target at Commit. A replaced file keeps its
//   mode and, where the process may set them, its owner and group; a new file
//   gets 0666 minus the umask.
// Destroyed without Commit (an error, an exception, SIGINT/SIGTERM/SIGHUP),
// an atomic write leaves the target as it was and no file behind.
//
// On Windows the same, in Windows' terms: NUL, CON and other devices are
// written directly; a file with the read-only attribute is refused; links and
// junctions are followed; the temporary file always has a name (`temporary`
// is not asked), is flushed and moved over the target with MoveFileExW, and
// keeps the replaced file's attributes and creation time; Ctrl+C, Ctrl+Break
// and closing the console remove it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

struct stat;

#include "base/descriptor.h"
#include "base/errors.h"

namespace pkb {

class InputFile;

class OutputFile {
 public:
  // How the temporary file of an atomic write is made: unnamed where the file
  // system allows it, or always under a short random name.
  enum class Temporary { kUnnamedFirst, kNamed };

  // Whether a device, FIFO or socket may keep the writer waiting for its other
  // end. The window must never wait: with kNever a FIFO that no process reads
  // is refused at once, and a write that makes no progress for
  // kLongestWriteStall milliseconds fails.
  enum class Waiting { kAllowed, kNever };
  static constexpr int kLongestWriteStall = 2000;

  // Throws PlatformError "Cannot create file <path>" with the reason.
  explicit OutputFile(const std::string& path, Temporary temporary = Temporary::kUnnamedFirst,
                      Waiting waiting = Waiting::kAllowed);
  // Writes to an open descriptor (standard output, say), which stays open.
  static OutputFile ToDescriptor(int descriptor);

  // The moved-from file has nothing left to discard.
  OutputFile(OutputFile&& other) noexcept
      : path_(std::move(other.path_)),
        target_(std::move(other.target_)),
        temporary_(std::exchange(other.temporary_, {})),
        kind_(std::exchange(other.kind_, Kind::kBorrowed)),
        file_(std::move(other.file_)),
        in_place_(std::move(other.in_place_)),
        written_(other.written_),
        committed_(other.committed_) {}
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { Discard(); }

  // Whether the bytes go straight into `input`'s file (a device, or a
  // borrowed descriptor), or end there by the last copy of an in-place write,
  // so that the output would overwrite what it is made from. A write through
  // a temporary file and a rename never does: the input keeps its bytes.
  [[nodiscard]] bool WritesInPlaceOver(const InputFile& input) const;

  // Appends `count` bytes; throws "Stream write error" with the reason.
  void Write(const void* bytes, std::int64_t count);
  // Makes the written bytes the target's content. Throws "Stream write error"
  // when they cannot be stored (a full disk for an in-place write's new
  // size), "Cannot create file <path>" when the file cannot be given its
  // name; either way the target keeps its old content.
  void Commit();

 private:
  enum class Kind { kDirect, kBorrowed, kInPlace, kUnnamed, kNamed };

  OutputFile() = default;
  void OpenTemporary(const std::string& folder, const struct stat* replaced, Temporary temporary);
  void OpenNamedTemporary(const std::string& folder);
  void OpenInPlace();
  void NameTemporary();
  void CopyIntoTarget();
  void Discard() noexcept;
  [[nodiscard]] PlatformError WriteError(int error) const;

  std::string path_;       // as the caller gave it, for messages
  std::string target_;     // the final name, links followed
  std::string temporary_;  // the temporary file's name once it has one
  Kind kind_ = Kind::kBorrowed;
  Descriptor file_;     // where Write puts the bytes
  Descriptor in_place_;  // an in-place write's target, which Commit copies them into
  std::int64_t written_ = 0;
  bool committed_ = false;
};

}  // namespace pkb
