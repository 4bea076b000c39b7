// Platform failures: a file that cannot be opened or written, memory exhausted.
// They travel as exceptions and carry the message the user is shown.
#pragma once

#include <stdexcept>
#include <string>

namespace pkb {

// what() is the message's first line, as it has always read; reason() is why
// the system refused (the text of an errno), or empty; file() is the file a
// write failed on, where the message does not name it ("-" for standard
// output), or empty.
class PlatformError : public std::runtime_error {
 public:
  explicit PlatformError(const std::string& message, std::string reason = {}, std::string file = {})
      : std::runtime_error(message), reason_(std::move(reason)), file_(std::move(file)) {}
  [[nodiscard]] const std::string& reason() const { return reason_; }
  [[nodiscard]] const std::string& file() const { return file_; }

 private:
  std::string reason_;
  std::string file_;
};

// Memory exhausted: told apart so that the command line can say so in its own words.
class OutOfMemoryError : public PlatformError {
 public:
  using PlatformError::PlatformError;
};

// The text of an errno value ("No such file or directory").
[[nodiscard]] std::string ErrorText(int error);

// "Cannot open file <path>"
[[nodiscard]] PlatformError CannotOpenFile(const std::string& path, std::string reason = {});
// "Cannot create file <path>"
[[nodiscard]] PlatformError CannotCreateFile(const std::string& path, std::string reason = {});
// "Stream write error", while writing `file`
[[nodiscard]] PlatformError StreamWriteError(std::string reason = {}, std::string file = {});
// "Out of memory while expanding memory stream"
[[nodiscard]] OutOfMemoryError OutOfMemory();

// The message with its reason after `separator`: ": " on a command line, a
// line break in a message box.
[[nodiscard]] std::string MessageWithReason(const PlatformError& error, const std::string& separator);

}  // namespace pkb
