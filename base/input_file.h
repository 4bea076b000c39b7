// The one way both programs read a file: in blocks, until the end of file,
// whatever size the system reports for it (files under /proc report 0).
#pragma once

#include <cstdint>
#include <string>

#include "base/descriptor.h"

namespace pkb {

class InputFile {
 public:
  // The window opens regular files only: a FIFO would block it and a device
  // may never end. The command line reads any stream.
  enum class Accept { kRegularFiles, kAnyStream };

  // Throws PlatformError "Cannot open file <path>" with the reason (a folder
  // is refused as well).
  InputFile(const std::string& path, Accept accept);
  // Reads an open descriptor (standard input, say), which stays open; `name`
  // appears in messages.
  static InputFile FromDescriptor(int descriptor, const std::string& name);

  InputFile(InputFile&& other) noexcept = default;
  InputFile& operator=(InputFile&&) = delete;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Up to `count` bytes into `destination`; 0 only at the end of the file.
  // Throws "Cannot open file <name>" with the reason on a read error.
  std::int64_t Read(void* destination, std::int64_t count);

  // True when `path` names the file this reads, by this name or another (a
  // link, a second hard link); false for another file or none.
  [[nodiscard]] bool SameFileAs(const std::string& path) const;

  // What the system says a regular file holds, else 0: a hint for the first
  // allocation, never a limit.
  [[nodiscard]] std::int64_t expected_size() const { return expected_size_; }
  // For the file layer's own checks (is this the file being written?).
  [[nodiscard]] auto descriptor() const { return file_.get(); }

 private:
  InputFile() = default;

  std::string name_;
  Descriptor file_;
  std::int64_t expected_size_ = 0;
  bool borrowed_ = false;
};

}  // namespace pkb
