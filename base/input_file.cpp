/*
 * Opens a path, or borrows an open descriptor, and reads either through the same loop. The type
 * and size checks ask the opened descriptor rather than the path, so they describe the very file
 * that will be read. A borrowed descriptor skips these checks and keeps an expected size of 0.
 */
#include "base/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/errors.h"

namespace pkb {

namespace {

// The most one read() returns on Linux; asking for more gains nothing.
constexpr std::int64_t kLargestRead = 0x7ffff000;
const std::string kNotRegular = "Not a regular file";

}  // namespace

InputFile::InputFile(const std::string& path, Accept accept) : name_(path) {
  // Opening a FIFO waits for a writer: only the command line should wait.
  const int nonblocking = accept == Accept::kRegularFiles ? O_NONBLOCK : 0;
  file_ = Descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | nonblocking));
  struct stat status {};
  if (!file_.valid() || ::fstat(file_.get(), &status) != 0) throw CannotOpenFile(path, ErrorText(errno));
  if (S_ISDIR(status.st_mode)) throw CannotOpenFile(path, ErrorText(EISDIR));
  if (!S_ISREG(status.st_mode) && accept == Accept::kRegularFiles) throw CannotOpenFile(path, kNotRegular);
  if (S_ISREG(status.st_mode)) expected_size_ = status.st_size;
  // Not waiting was wanted for the open alone; the other status flags are kept.
  if (nonblocking != 0) ::fcntl(file_.get(), F_SETFL, ::fcntl(file_.get(), F_GETFL) & ~O_NONBLOCK);
}

InputFile InputFile::FromDescriptor(int descriptor, const std::string& name) {
  InputFile input;
  input.name_ = name;
  input.file_ = Descriptor(descriptor);
  input.borrowed_ = true;
  return input;
}

bool InputFile::SameFileAs(const std::string& path) const {
  struct stat mine {};
  struct stat named {};
  // Inode numbers are unique only within one device, so both must agree.
  return ::fstat(file_.get(), &mine) == 0 && ::stat(path.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
         mine.st_ino == named.st_ino;
}

InputFile::~InputFile() {
  if (borrowed_) file_.Release();
}

std::int64_t InputFile::Read(void* destination, std::int64_t count) {
  for (;;) {
    const ssize_t got =
        ::read(file_.get(), destination, static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, kLargestRead)));
    if (got >= 0) return got;
    // A signal that arrives before any byte was read is no failure: read again.
    if (errno != EINTR) throw CannotOpenFile(name_, ErrorText(errno));
  }
}

}  // namespace pkb
