// A small file system of its own for a test: a tmpfs of a few KiB mounted
// on a fresh folder, unmounted when the test ends. Mounting needs root (CI
// runs as root); elsewhere `mounted()` is false and `why_not()` says why, for
// the test to skip with.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "support/temp_folder.h"

namespace pkb::testing {

class SmallFileSystem {
 public:
  explicit SmallFileSystem(std::int64_t kib) {
    const std::string options = "size=" + std::to_string(kib) + "k,mode=0777";
    if (::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, options.c_str()) == 0)
      mounted_ = true;
    else
      why_not_ = std::string("cannot mount a small tmpfs (needs root): ") + std::strerror(errno);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  ~SmallFileSystem() {
    if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
  }

  [[nodiscard]] bool mounted() const { return mounted_; }
  [[nodiscard]] const std::string& why_not() const { return why_not_; }
  [[nodiscard]] const TempFolder& folder() const { return folder_; }
  [[nodiscard]] std::string File(const std::string& name) const { return folder_.File(name); }

 private:
  TempFolder folder_;
  bool mounted_ = false;
  std::string why_not_;
};

}  // namespace pkb::testing
