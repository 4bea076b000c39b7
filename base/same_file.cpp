#include "base/same_file.h"

#include <sys/stat.h>

namespace pkb {

namespace {

bool IsStorage(const struct stat& status) { return S_ISREG(status.st_mode) || S_ISBLK(status.st_mode); }

}  // namespace

bool IsSameStoredFile(FileHandle first, FileHandle second) {
  struct stat a {}, b {};
  if (::fstat(first, &a) != 0 || ::fstat(second, &b) != 0 || !IsStorage(a)) return false;
  // A block device is known by the device it stands for, a file by its inode.
  if (S_ISBLK(a.st_mode)) return S_ISBLK(b.st_mode) && a.st_rdev == b.st_rdev;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace pkb
