#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <random>
#include <vector>

#include "base/errors.h"
#include "base/input_file.h"
#include "base/output_file.h"
#include "base/same_file.h"
#include "base/windows_system.h"

namespace pkb {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr int kNameAttempts = 100;
// WriteFile counts in 32 bits.
constexpr std::int64_t kLargestWrite = 1 << 30;

// --- temporary files, removed when Ctrl+C, Ctrl+Break or closing the console
// ends the program ---------------------------------------------------------------

// The console handler runs on a thread of its own while the program goes on,
// so a lock is all it needs.
struct PendingNames {
  std::mutex mutex;
  std::vector<std::wstring> names;
  bool handler_installed = false;
};

PendingNames& Pending() {
  static PendingNames pending;
  return pending;
}

// Marks each temporary file for deletion (they were opened to allow it): the
// system removes it when the process's handle closes as the program ends.
BOOL WINAPI RemovePendingNames(DWORD /*event*/) {
  PendingNames& pending = Pending();
  const std::lock_guard lock(pending.mutex);
  for (const std::wstring& name : pending.names) ::DeleteFileW(name.c_str());
  return FALSE;  // the next handler, in the end the system's, ends the program
}

void AddPending(const std::wstring& name) {
  PendingNames& pending = Pending();
  const std::lock_guard lock(pending.mutex);
  if (!pending.handler_installed) pending.handler_installed = ::SetConsoleCtrlHandler(RemovePendingNames, TRUE) != 0;
  pending.names.push_back(name);
}

void RemovePending(const std::wstring& name) {
  PendingNames& pending = Pending();
  const std::lock_guard lock(pending.mutex);
  std::erase(pending.names, name);
}

// Ctrl+C, Ctrl+Break and closing the console wait while one is held: their
// handler takes the same lock before it lets the program end.
class ConsoleEndsHeld {
 public:
  ConsoleEndsHeld() : lock_(Pending().mutex) {
    PendingNames& pending = Pending();
    if (!pending.handler_installed) pending.handler_installed = ::SetConsoleCtrlHandler(RemovePendingNames, TRUE) != 0;
  }

 private:
  std::unique_lock<std::mutex> lock_;
};

// --- names -------------------------------------------------------------------

// The folder part of `name` with its separator (or a drive's colon), or "".
std::string FolderOf(const std::string& name) {
  const auto separator = name.find_last_of("\\/:");
  return separator == std::string::npos ? std::string() : name.substr(0, separator + 1);
}

std::string RandomName(const std::string& folder) {
  thread_local std::mt19937 generator(std::random_device{}());
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name = folder + ".pkb";
  for (std::uint32_t bits = generator(), i = 0; i < 8; ++i, bits >>= 4) name += kDigits[bits & 15];
  return name;
}

// Where a write through a symbolic link or junction lands.
std::string FinalName(const Descriptor& file, const std::string& path) {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFinalPathNameByHandleW(file.get(), name.data(), static_cast<DWORD>(name.size()),
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) throw CannotCreateFile(path, SystemErrorText(::GetLastError()));
    if (length < name.size()) return Utf8Text(std::wstring_view(name.data(), length));
    name.resize(length);
  }
}

Descriptor OpenForWriting(const std::string& name) {
  return Descriptor(::CreateFileW(WideText(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
}

// A replaced file keeps its attributes (hidden, say) and its creation time.
void TakeOverAttributes(const Descriptor& file, const BY_HANDLE_FILE_INFORMATION& replaced) {
  FILE_BASIC_INFO basic{};
  basic.CreationTime.LowPart = replaced.ftCreationTime.dwLowDateTime;
  basic.CreationTime.HighPart = static_cast<LONG>(replaced.ftCreationTime.dwHighDateTime);
  basic.FileAttributes = replaced.dwFileAttributes & ~DWORD{FILE_ATTRIBUTE_REPARSE_POINT};
  (void)::SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic);
}

// Marked, the file goes when its last handle closes, however the program ends.
bool DeleteOnClose(const Descriptor& file, bool marked) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = marked ? TRUE : FALSE;
  return ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

bool CannotCreateIn(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT; }

// --- the last copy of an in-place write ----------------------------------------

constexpr std::int64_t kCopyBlock = std::int64_t{256} << 10;

// A scratch file to read back, beside the target or else in the system's
// temporary folder; the system deletes it when its handle closes, however
// the program ends.
Descriptor Scratch(const std::string& folder) {
  std::wstring system_temporary(MAX_PATH + 1, L'\0');
  system_temporary.resize(::GetTempPathW(static_cast<DWORD>(system_temporary.size()), system_temporary.data()));
  for (const std::string& place : {folder, Utf8Text(system_temporary)}) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      Descriptor scratch(::CreateFileW(WideText(RandomName(place)).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
      if (scratch.valid()) return scratch;
      if (::GetLastError() != ERROR_FILE_EXISTS) break;
    }
  }
  return Descriptor();
}

// Makes sure the disk holds `size` bytes for `file` without changing a byte
// or its length. False only for a full disk: where the space cannot be
// reserved, the bytes past the old end are written before any old byte.
bool Reserve(const Descriptor& file, std::int64_t size) {
  FILE_STANDARD_INFO standard{};
  if (!::GetFileInformationByHandleEx(file.get(), FileStandardInfo, &standard, sizeof standard) ||
      size <= standard.AllocationSize.QuadPart)
    return true;
  FILE_ALLOCATION_INFO allocation{};
  allocation.AllocationSize.QuadPart = size;
  if (::SetFileInformationByHandle(file.get(), FileAllocationInfo, &allocation, sizeof allocation)) return true;
  const DWORD error = ::GetLastError();
  return error != ERROR_DISK_FULL && error != ERROR_HANDLE_DISK_FULL;
}

bool SetLength(const Descriptor& file, std::int64_t length) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = length;
  return ::SetFileInformationByHandle(file.get(), FileEndOfFileInfo, &end, sizeof end) != 0;
}

OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(offset);
  place.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return place;
}

// Copies bytes [first, end) of `from` to the same places in `to`.
bool CopyRange(const Descriptor& from, const Descriptor& to, std::int64_t first, std::int64_t end,
               std::vector<std::uint8_t>& block) {
  for (std::int64_t at = first; at < end;) {
    const auto want = static_cast<DWORD>(std::min<std::int64_t>(end - at, std::ssize(block)));
    DWORD got = 0;
    OVERLAPPED from_place = At(at);
    if (!::ReadFile(from.get(), block.data(), want, &got, &from_place)) return false;
    if (got == 0) {
      ::SetLastError(ERROR_HANDLE_EOF);
      return false;
    }
    for (DWORD put = 0; put < got;) {
      DWORD written = 0;
      OVERLAPPED to_place = At(at + put);
      if (!::WriteFile(to.get(), block.data() + put, got - put, &written, &to_place)) return false;
      if (written == 0) {
        ::SetLastError(ERROR_WRITE_FAULT);
        return false;
      }
      put += written;
    }
    at += got;
  }
  return true;
}

}  // namespace

// The existing file is opened for its attributes alone: that opens devices
// such as NUL without touching them, and a read-only file without a refusal.
// Nothing here waits for another end: a pipe is never opened by name.
OutputFile::OutputFile(const std::string& path, Temporary /*temporary*/, Waiting /*waiting*/)
    : path_(path), target_(path) {
  const Descriptor existing(::CreateFileW(WideText(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION information{};
  if (!existing.valid()) {
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) throw CannotCreateFile(path_, SystemErrorText(::GetLastError()));
    OpenNamedTemporary(FolderOf(target_));
  } else if (::GetFileType(existing.get()) != FILE_TYPE_DISK) {
    kind_ = Kind::kDirect;
    file_ = OpenForWriting(path);
  } else if (!::GetFileInformationByHandle(existing.get(), &information)) {
    throw CannotCreateFile(path_, SystemErrorText(::GetLastError()));
  } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    throw CannotCreateFile(path_, ErrorText(EISDIR));
  } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    throw CannotCreateFile(path_, ErrorText(EACCES));
  } else {
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) target_ = FinalName(existing, path);
    if (information.nNumberOfLinks == 1) OpenNamedTemporary(FolderOf(target_));
    // Every name of a file with several sees the new bytes; a folder that
    // takes no new file still lets a file in it be written.
    if (information.nNumberOfLinks > 1 || (!file_.valid() && CannotCreateIn(::GetLastError()))) OpenInPlace();
    if (file_.valid() && kind_ == Kind::kNamed) TakeOverAttributes(file_, information);
  }
  if (!file_.valid()) throw CannotCreateFile(path_, SystemErrorText(::GetLastError()));
}

// The target is opened now, so that a file that cannot be written is refused
// before a byte is made; the bytes go to the scratch file until Commit.
void OutputFile::OpenInPlace() {
  kind_ = Kind::kInPlace;
  in_place_ = OpenForWriting(target_);
  if (!in_place_.valid()) throw CannotCreateFile(path_, SystemErrorText(::GetLastError()));
  file_ = Scratch(FolderOf(target_));
}

// Others may delete it (the console handler does) but not open it. Its name
// is pending before the file exists, so Ctrl+C finds no file without one; and
// until Commit the system deletes it when the program ends in any other way.
void OutputFile::OpenNamedTemporary(const std::string& folder) {
  kind_ = Kind::kNamed;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = RandomName(folder);
    const std::wstring wide = WideText(name);
    AddPending(wide);
    file_ = Descriptor(::CreateFileW(wide.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file_.valid()) {
      (void)DeleteOnClose(file_, true);  // where the file system cannot, the handler still can
      temporary_ = std::move(name);
      return;
    }
    const DWORD error = ::GetLastError();
    RemovePending(wide);
    ::SetLastError(error);
    if (error != ERROR_FILE_EXISTS) return;
  }
}

OutputFile OutputFile::ToDescriptor(int descriptor) {
  OutputFile output;
  output.path_ = "-";
  output.target_ = "-";
  output.kind_ = Kind::kBorrowed;
  output.file_ = Descriptor(reinterpret_cast<Descriptor::Handle>(::_get_osfhandle(descriptor)));
  return output;
}

void OutputFile::Discard() noexcept {
  if (kind_ == Kind::kBorrowed) file_.Release();
  if (temporary_.empty()) return;
  file_.Close();
  const std::wstring wide = WideText(temporary_);
  ::DeleteFileW(wide.c_str());
  RemovePending(wide);
  temporary_.clear();
}

void OutputFile::Write(const void* bytes, std::int64_t count) {
  const auto* next = static_cast<const std::uint8_t*>(bytes);
  for (std::int64_t left = count; left > 0;) {
    DWORD written = 0;
    if (!::WriteFile(file_.get(), next, static_cast<DWORD>(std::min(left, kLargestWrite)), &written, nullptr))
      throw StreamWriteError(SystemErrorText(::GetLastError()));
    if (written == 0) throw StreamWriteError(ErrorText(EIO));
    next += written;
    left -= written;
  }
  written_ += count;
}

void OutputFile::Commit() {
  if (committed_) return;
  committed_ = true;
  switch (kind_) {
    case Kind::kBorrowed:
      return;
    case Kind::kDirect:
      if (!file_.Close()) throw StreamWriteError(SystemErrorText(::GetLastError()));
      return;
    case Kind::kInPlace:
      CopyIntoTarget();
      return;
    case Kind::kUnnamed:
    case Kind::kNamed:
      if (!::FlushFileBuffers(file_.get()) || !DeleteOnClose(file_, false))
        throw StreamWriteError(SystemErrorText(::GetLastError()));
      if (!file_.Close()) throw StreamWriteError(SystemErrorText(::GetLastError()));
      if (!::MoveFileExW(WideText(temporary_).c_str(), WideText(target_).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw CannotCreateFile(path_, SystemErrorText(::GetLastError()));
      RemovePending(WideText(temporary_));
      temporary_.clear();
      return;
  }
}

// Every step that can fail for a foreseeable reason comes before the first
// old byte is written: the block, the space, the bytes past the old end (the
// length goes back when they fail).
void OutputFile::CopyIntoTarget() {
  LARGE_INTEGER old_length{};
  if (!::GetFileSizeEx(in_place_.get(), &old_length)) throw StreamWriteError(SystemErrorText(::GetLastError()));
  const std::int64_t old_size = old_length.QuadPart;
  std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min(std::max<std::int64_t>(written_, 1), kCopyBlock)));
  if (!Reserve(in_place_, written_)) throw StreamWriteError(SystemErrorText(::GetLastError()));
  const ConsoleEndsHeld held;
  if (written_ > old_size && !CopyRange(file_, in_place_, old_size, written_, block)) {
    const DWORD error = ::GetLastError();
    (void)SetLength(in_place_, old_size);
    throw StreamWriteError(SystemErrorText(error));
  }
  if (!CopyRange(file_, in_place_, 0, std::min(old_size, written_), block) || !SetLength(in_place_, written_) ||
      !::FlushFileBuffers(in_place_.get()) || !in_place_.Close())
    throw StreamWriteError(SystemErrorText(::GetLastError()));
}

bool OutputFile::WritesInPlaceOver(const InputFile& input) const {
  // A replaced file is moved over at the end, which Windows refuses while the
  // input is open; only what is written straight, or copied in, can meet the input.
  if (kind_ == Kind::kNamed || kind_ == Kind::kUnnamed) return false;
  return IsSameStoredFile(kind_ == Kind::kInPlace ? in_place_.get() : file_.get(), input.descriptor());
}

}  // namespace pkb
