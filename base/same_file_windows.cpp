#include <windows.h>

#include "base/same_file.h"

namespace pkb {

// A file is its volume and its index there, whatever name opened it. Only
// files on disk count: a pipe or the console is never overwritten by a read.
bool IsSameStoredFile(FileHandle first, FileHandle second) {
  if (::GetFileType(first) != FILE_TYPE_DISK || ::GetFileType(second) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  return ::GetFileInformationByHandle(first, &a) && ::GetFileInformationByHandle(second, &b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace pkb
