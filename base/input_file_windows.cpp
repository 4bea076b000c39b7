#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "base/errors.h"
#include "base/input_file.h"
#include "base/windows_system.h"

namespace pkb {

namespace {

// ReadFile counts in 32 bits; a larger read gains nothing.
constexpr std::int64_t kLargestRead = 1 << 30;
const std::string kNotRegular = "Not a regular file";

}  // namespace

// Others may go on reading, writing, renaming or deleting the file meanwhile,
// as on Linux: this program's own output may then replace its input.
InputFile::InputFile(const std::string& path, Accept accept) : name_(path) {
  file_ = Descriptor(::CreateFileW(WideText(path).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file_.valid()) throw CannotOpenFile(path, SystemErrorText(::GetLastError()));
  if (::GetFileType(file_.get()) != FILE_TYPE_DISK) {
    if (accept == Accept::kRegularFiles) throw CannotOpenFile(path, kNotRegular);
    return;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(file_.get(), &information))
    throw CannotOpenFile(path, SystemErrorText(::GetLastError()));
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) throw CannotOpenFile(path, ErrorText(EISDIR));
  expected_size_ =
      static_cast<std::int64_t>((std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow);
}

InputFile InputFile::FromDescriptor(int descriptor, const std::string& name) {
  InputFile input;
  input.name_ = name;
  input.file_ = Descriptor(reinterpret_cast<Descriptor::Handle>(::_get_osfhandle(descriptor)));
  input.borrowed_ = true;
  return input;
}

// A file is its volume and its index there: the same for every name of it.
bool InputFile::SameFileAs(const std::string& path) const {
  const Descriptor named(::CreateFileW(WideText(path).c_str(), 0,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION mine{};
  BY_HANDLE_FILE_INFORMATION other{};
  return named.valid() && ::GetFileInformationByHandle(file_.get(), &mine) &&
         ::GetFileInformationByHandle(named.get(), &other) && mine.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
         mine.nFileIndexHigh == other.nFileIndexHigh && mine.nFileIndexLow == other.nFileIndexLow;
}

InputFile::~InputFile() {
  if (borrowed_) file_.Release();
}

std::int64_t InputFile::Read(void* destination, std::int64_t count) {
  DWORD got = 0;
  if (::ReadFile(file_.get(), destination, static_cast<DWORD>(std::clamp<std::int64_t>(count, 0, kLargestRead)), &got,
                 nullptr))
    return got;
  // A pipe whose writer has gone has ended.
  const DWORD error = ::GetLastError();
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
  throw CannotOpenFile(name_, SystemErrorText(error));
}

}  // namespace pkb
