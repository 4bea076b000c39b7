// The C library's tmpfile() makes its file in the drive's root folder, where
// a user often may not write: the file goes in the user's temporary folder,
// marked to be deleted when it is closed.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "cli/temporary_file.h"

namespace pkb::cli {

std::FILE* OpenTemporaryFile() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) {
    errno = ENOENT;
    return nullptr;
  }
  const std::wstring stem = L"pkbrle-" + std::to_wstring(::_getpid()) + L"-";
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::filesystem::path name = folder / (stem + std::to_wstring(attempt) + L".tmp");
    const int descriptor =
        ::_wopen(name.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      return nullptr;
    }
    std::FILE* file = ::_fdopen(descriptor, "w+b");
    if (file == nullptr) ::_close(descriptor);
    return file;
  }
  errno = EEXIST;
  return nullptr;
}

}  // namespace pkb::cli
