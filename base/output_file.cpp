#include "base/output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <random>
#include <vector>

#include "base/errors.h"
#include "base/input_file.h"
#include "base/same_file.h"

namespace pkb {

namespace {

constexpr int kMostLinksFollowed = 40;  // the kernel's own limit
constexpr int kNameAttempts = 100;
constexpr std::array kCleanupSignals{SIGINT, SIGTERM, SIGHUP};

// --- names of temporary files, removed when a signal ends the program -------

// A fixed table that a signal handler may read: a slot holds a name while its
// `used` flag is set.
struct PendingNames {
  static constexpr int kSlots = 8;
  std::array<std::array<char, PATH_MAX>, kSlots> names{};
  std::array<std::atomic<bool>, kSlots> used{};
  std::array<struct sigaction, kCleanupSignals.size()> previous{};
  std::mutex mutex;  // for Add and Remove; the handler only reads
  int count = 0;
};

PendingNames& Pending() {
  static PendingNames pending;
  return pending;
}

extern "C" void RemovePendingAndReraise(int signal_number) {
  PendingNames& pending = Pending();
  for (int slot = 0; slot < PendingNames::kSlots; ++slot)
    if (pending.used[static_cast<std::size_t>(slot)].load())
      ::unlink(pending.names[static_cast<std::size_t>(slot)].data());
  for (std::size_t i = 0; i < kCleanupSignals.size(); ++i)
    if (kCleanupSignals[i] == signal_number) ::sigaction(signal_number, &pending.previous[i], nullptr);
  ::raise(signal_number);
}

void InstallHandlers(PendingNames& pending) {
  struct sigaction action {};
  action.sa_handler = RemovePendingAndReraise;
  ::sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kCleanupSignals.size(); ++i) {
    ::sigaction(kCleanupSignals[i], nullptr, &pending.previous[i]);
    // A signal the program ignores does not end it: nothing to clean up then.
    if (pending.previous[i].sa_handler != SIG_IGN) ::sigaction(kCleanupSignals[i], &action, nullptr);
  }
}

void RestoreHandlers(const PendingNames& pending) {
  for (std::size_t i = 0; i < kCleanupSignals.size(); ++i)
    ::sigaction(kCleanupSignals[i], &pending.previous[i], nullptr);
}

// Keeps the cleanup signals away for its lifetime, so a file is never created
// without its name in the table, nor the table without the file.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    ::sigemptyset(&held);
    for (const int signal_number : kCleanupSignals) ::sigaddset(&held, signal_number);
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_{};
};

// False when the table is full or the name too long: the file is then only
// removed by normal cleanup.
bool AddPending(const std::string& name) {
  PendingNames& pending = Pending();
  const std::lock_guard lock(pending.mutex);
  if (name.size() >= PATH_MAX) return false;
  for (std::size_t slot = 0; slot < PendingNames::kSlots; ++slot) {
    if (pending.used[slot].load()) continue;
    std::memcpy(pending.names[slot].data(), name.c_str(), name.size() + 1);
    if (pending.count++ == 0) InstallHandlers(pending);
    pending.used[slot].store(true);
    return true;
  }
  return false;
}

void RemovePending(const std::string& name) {
  PendingNames& pending = Pending();
  const std::lock_guard lock(pending.mutex);
  for (std::size_t slot = 0; slot < PendingNames::kSlots; ++slot) {
    if (!pending.used[slot].load() || name != pending.names[slot].data()) continue;
    pending.used[slot].store(false);
    if (--pending.count == 0) RestoreHandlers(pending);
    return;
  }
}

// --- names -------------------------------------------------------------------

// The folder part of `name` with its trailing slash, or "" for a bare name.
std::string FolderOf(const std::string& name) {
  const auto slash = name.find_last_of('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// Where a write to `path` lands: symbolic links followed to their end, which
// may not exist yet. Throws with ELOOP's text for a loop.
std::string FinalName(const std::string& path) {
  std::string name = path;
  for (int links = 0;; ++links) {
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return name;
    std::array<char, PATH_MAX> target{};
    const ssize_t length = ::readlink(name.c_str(), target.data(), target.size());
    if (links == kMostLinksFollowed || length < 0 || length == static_cast<ssize_t>(target.size()))
      throw CannotCreateFile(path, ErrorText(links == kMostLinksFollowed ? ELOOP : errno));
    const std::string next(target.data(), static_cast<std::size_t>(length));
    name = next.front() == '/' ? next : FolderOf(name) + next;
  }
}

// A short name, so that a target of NAME_MAX bytes still leaves room for it.
std::string RandomName(const std::string& folder) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::minstd_rand generator(std::random_device{}());
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  std::string name = folder + ".pkb";
  for (int i = 0; i < 8; ++i) name += kLetters[letter(generator)];
  return name;
}

// The folder argument of an open(): "." for a bare name.
std::string OpenableFolder(const std::string& folder) { return folder.empty() ? std::string(".") : folder; }

bool WriteAll(int fd, const std::uint8_t* bytes, std::int64_t count) {
  while (count > 0) {
    const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 30));
    const ssize_t written = ::write(fd, bytes, chunk);
    if (written < 0 && errno == EINTR) continue;
    // Only a descriptor opened not to wait says so: give its reader a little time.
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{.fd = fd, .events = POLLOUT, .revents = 0};
      if (::poll(&ready, 1, OutputFile::kLongestWriteStall) > 0) continue;
      errno = EAGAIN;
      return false;
    }
    if (written == 0) errno = EIO;
    if (written <= 0) return false;
    bytes += written;
    count -= written;
  }
  return true;
}

// The creating process may not own a file it could write: keep what can be kept.
void TakeOverOwnerAndMode(int fd, const struct stat& replaced) {
  if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
  (void)::fchmod(fd, replaced.st_mode & 07777);
}

bool CannotCreateIn(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// --- the last copy of an in-place write ----------------------------------------

constexpr std::int64_t kCopyBlock = std::int64_t{256} << 10;

// An unnamed file to read back: beside the target, else in the system's
// temporary folder, else in memory. Nothing of it is ever left behind.
Descriptor UnnamedScratch(const std::string& folder) {
  Descriptor scratch(::open(OpenableFolder(folder).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (scratch.valid()) return scratch;
  const char* system_temporary = std::getenv("TMPDIR");
  scratch = Descriptor(::open(system_temporary != nullptr && *system_temporary != '\0' ? system_temporary : "/tmp",
                              O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (scratch.valid()) return scratch;
#ifdef __linux__
  return Descriptor(::memfd_create("pkbrle-output", MFD_CLOEXEC));
#else
  return scratch;
#endif
}

// Makes sure the file system holds `size` bytes for `fd` without changing a
// byte or the size. False (errno set) only when it cannot: a file system
// that cannot reserve space says nothing, and the bytes past the old end are
// written before any old byte then.
bool Reserve(int fd, std::int64_t size) {
#ifdef __linux__
  if (size == 0) return true;
  int result = 0;
  do {
    result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size);
  } while (result != 0 && errno == EINTR);
  return result == 0 || errno == EOPNOTSUPP || errno == ENOSYS;
#else
  (void)fd;
  (void)size;
  return true;
#endif
}

// Copies bytes [first, end) of `from` to the same places in `to`.
bool CopyRange(int from, int to, std::int64_t first, std::int64_t end, std::vector<std::uint8_t>& block) {
  for (std::int64_t at = first; at < end;) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(end - at, std::ssize(block)));
    const ssize_t got = ::pread(from, block.data(), want, at);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) errno = EIO;
    if (got <= 0) return false;
    for (ssize_t put = 0; put < got;) {
      const ssize_t written = ::pwrite(to, block.data() + put, static_cast<std::size_t>(got - put), at + put);
      if (written < 0 && errno == EINTR) continue;
      if (written == 0) errno = EIO;
      if (written <= 0) return false;
      put += written;
    }
    at += got;
  }
  return true;
}

}  // namespace

OutputFile::OutputFile(const std::string& path, Temporary temporary, Waiting waiting)
    : path_(path), target_(FinalName(path)) {
  struct stat status {};
  if (::stat(target_.c_str(), &status) != 0) {
    if (errno != ENOENT) throw CannotCreateFile(path_, ErrorText(errno));
    OpenTemporary(FolderOf(target_), nullptr, temporary);
  } else if (S_ISDIR(status.st_mode)) {
    throw CannotCreateFile(path_, ErrorText(EISDIR));
  } else if (!S_ISREG(status.st_mode)) {
    kind_ = Kind::kDirect;
    const int no_wait = waiting == Waiting::kNever ? O_NONBLOCK : 0;
    file_ = Descriptor(::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | no_wait));
    if (!file_.valid() && errno == ENXIO && S_ISFIFO(status.st_mode))
      throw CannotCreateFile(path_, "No process is reading from it");
  } else if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
    throw CannotCreateFile(path_, ErrorText(errno));
  } else if (status.st_nlink > 1) {
    kind_ = Kind::kInPlace;
  } else {
    OpenTemporary(FolderOf(target_), &status, temporary);
  }
  if (kind_ == Kind::kInPlace) OpenInPlace();
  if (!file_.valid()) throw CannotCreateFile(path_, ErrorText(errno));
}

// The target is opened now, so that a file that cannot be written is refused
// before a byte is made; the bytes go to the scratch file until Commit.
void OutputFile::OpenInPlace() {
  in_place_ = Descriptor(::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (!in_place_.valid()) throw CannotCreateFile(path_, ErrorText(errno));
  file_ = UnnamedScratch(FolderOf(target_));
}

// A folder where no file may be created still lets a writable file in it be
// written in place; the caller opens it then.
void OutputFile::OpenTemporary(const std::string& folder, const struct stat* replaced, Temporary temporary) {
  kind_ = Kind::kUnnamed;
  if (temporary == Temporary::kUnnamedFirst)
    file_ = Descriptor(::open(OpenableFolder(folder).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  // Without unnamed files in this file system (or by request), a named one.
  if (!file_.valid() && (temporary == Temporary::kNamed || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
    OpenNamedTemporary(folder);
  if (!file_.valid() && replaced != nullptr && CannotCreateIn(errno)) {
    kind_ = Kind::kInPlace;
    return;
  }
  if (file_.valid() && replaced != nullptr) TakeOverOwnerAndMode(file_.get(), *replaced);
}

void OutputFile::OpenNamedTemporary(const std::string& folder) {
  kind_ = Kind::kNamed;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const SignalsHeld held;
    std::string name = RandomName(folder);
    file_ = Descriptor(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file_.valid()) {
      AddPending(name);
      temporary_ = std::move(name);
      return;
    }
    if (errno != EEXIST) return;
  }
}

PlatformError OutputFile::WriteError(int error) const { return StreamWriteError(ErrorText(error), path_); }

bool OutputFile::WritesInPlaceOver(const InputFile& input) const {
  if (kind_ == Kind::kUnnamed || kind_ == Kind::kNamed) return false;
  return IsSameStoredFile(kind_ == Kind::kInPlace ? in_place_.get() : file_.get(), input.descriptor());
}

OutputFile OutputFile::ToDescriptor(int descriptor) {
  OutputFile output;
  output.path_ = output.target_ = "-";
  output.kind_ = Kind::kBorrowed;
  output.file_ = Descriptor(descriptor);
  return output;
}

void OutputFile::Discard() noexcept {
  if (kind_ == Kind::kBorrowed) file_.Release();
  if (temporary_.empty()) return;
  ::unlink(temporary_.c_str());
  RemovePending(temporary_);
  temporary_.clear();
}

void OutputFile::Write(const void* bytes, std::int64_t count) {
  if (!WriteAll(file_.get(), static_cast<const std::uint8_t*>(bytes), count)) throw WriteError(errno);
  written_ += count;
}

void OutputFile::Commit() {
  if (committed_) return;
  committed_ = true;
  switch (kind_) {
    case Kind::kBorrowed:
      return;
    case Kind::kDirect:
      if (!file_.Close()) throw WriteError(errno);
      return;
    case Kind::kInPlace:
      CopyIntoTarget();
      return;
    case Kind::kUnnamed:
    case Kind::kNamed:
      if (::fsync(file_.get()) != 0) throw WriteError(errno);
      if (kind_ == Kind::kUnnamed) NameTemporary();
      if (!file_.Close()) throw WriteError(errno);
      if (::rename(temporary_.c_str(), target_.c_str()) != 0) throw CannotCreateFile(path_, ErrorText(errno));
      RemovePending(temporary_);
      temporary_.clear();
      // The rename itself reaches the disk with the folder.
      if (const Descriptor folder(
              ::open(OpenableFolder(FolderOf(target_)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
          folder.valid())
        (void)::fsync(folder.get());
      return;
  }
}

// Every step that can fail for a foreseeable reason comes before the first
// old byte is written: the block, the space, the bytes past the old end (the
// size goes back when they fail). The signals that end the program politely
// wait for the copy.
void OutputFile::CopyIntoTarget() {
  struct stat status {};
  if (::fstat(in_place_.get(), &status) != 0) throw WriteError(errno);
  const std::int64_t old_size = status.st_size;
  std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min(std::max<std::int64_t>(written_, 1), kCopyBlock)));
  if (!Reserve(in_place_.get(), written_)) {
    const int error = errno;
    (void)!::ftruncate(in_place_.get(), old_size);  // gives back what was reserved
    throw WriteError(error);
  }
  const SignalsHeld held;
  if (written_ > old_size && !CopyRange(file_.get(), in_place_.get(), old_size, written_, block)) {
    const int error = errno;
    (void)!::ftruncate(in_place_.get(), old_size);
    throw WriteError(error);
  }
  if (!CopyRange(file_.get(), in_place_.get(), 0, std::min(old_size, written_), block) ||
      ::ftruncate(in_place_.get(), written_) != 0 || ::fsync(in_place_.get()) != 0 || !in_place_.Close())
    throw WriteError(errno);
}

// An unnamed file gets a short random name beside the target first: rename
// is what replaces a file atomically, and link cannot replace.
void OutputFile::NameTemporary() {
  const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const SignalsHeld held;
    std::string name = RandomName(FolderOf(target_));
    // Without /proc, linking the descriptor itself needs more rights, but may be allowed.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        (errno == ENOENT && ::linkat(file_.get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)) {
      AddPending(name);
      temporary_ = std::move(name);
      return;
    }
    if (errno != EEXIST) break;
  }
  throw CannotCreateFile(path_, ErrorText(errno));
}

}  // namespace pkb
