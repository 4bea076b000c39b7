// Platform failures: a file that cannot be opened or written, memory exhausted.
// They travel as exceptions and carry the message the user is shown.
#pragma once

#include <stdexcept>
#include <string>

namespace pkb {

class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "Cannot open file <path>"
[[nodiscard]] PlatformError CannotOpenFile(const std::string& path);
// "Cannot create file <path>"
[[nodiscard]] PlatformError CannotCreateFile(const std::string& path);
// "Stream write error"
[[nodiscard]] PlatformError StreamWriteError();
// "Out of memory while expanding memory stream"
[[nodiscard]] PlatformError OutOfMemory();

}  // namespace pkb
