// Platform failures: a file that cannot be opened or written, memory exhausted.
// They travel as exceptions and carry the message the user is shown.
#pragma once

#include <stdexcept>
#include <string>

namespace pkb {

// what() is the message's first line, as it has always read; reason() is why
// the system refused (the text of an errno), or empty.
class PlatformError : public std::runtime_error {
 public:
  explicit PlatformError(const std::string& message, std::string reason = {})
      : std::runtime_error(message), reason_(std::move(reason)) {}
  [[nodiscard]] const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

// The text of an errno value ("No such file or directory").
[[nodiscard]] std::string ErrorText(int error);

// "Cannot open file <path>"
[[nodiscard]] PlatformError CannotOpenFile(const std::string& path, std::string reason = {});
// "Cannot create file <path>"
[[nodiscard]] PlatformError CannotCreateFile(const std::string& path, std::string reason = {});
// "Stream write error"
[[nodiscard]] PlatformError StreamWriteError(std::string reason = {});
// "Out of memory while expanding memory stream"
[[nodiscard]] PlatformError OutOfMemory();

// The message with its reason after `separator`: ": " on a command line, a
// line break in a message box.
[[nodiscard]] std::string MessageWithReason(const PlatformError& error, const std::string& separator);

}  // namespace pkb
