#include "base/byte_buffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/errors.h"

namespace pkb {

namespace {

// Large blocks ask for 2 MiB pages: the first touch of a fresh page costs far
// more than copying it, and one large page takes the place of 512 small ones.
constexpr std::int64_t kLargePage = std::int64_t{2} << 20;

void AdviseLargePages(std::uint8_t* block, std::int64_t bytes) {
  if (bytes < 2 * kLargePage) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto first = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(block) + static_cast<std::uintptr_t>(bytes)) & ~(page - 1);
  // Only advice: where large pages are not to be had, small ones serve.
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// A block of at least `bytes`, or OutOfMemory.
std::uint8_t* Allocate(std::int64_t bytes) {
  if (bytes < 0 || static_cast<std::uint64_t>(bytes) > PTRDIFF_MAX) throw OutOfMemory();
  auto* block = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(std::max<std::int64_t>(bytes, 1))));
  if (block == nullptr) throw OutOfMemory();
  AdviseLargePages(block, bytes);
  return block;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::uint8_t* bytes, std::int64_t count) {
  while (count > 0) {
    const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 30));
    const ssize_t written = ::write(fd, bytes, chunk);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= written;
  }
  return true;
}

// Reads until end of file; false on a read error.
bool ReadAll(int fd, ByteBuffer& into) {
  constexpr std::int64_t kChunk = 1 << 20;
  for (;;) {
    if (into.capacity() - into.size() < kChunk) into.Reserve(std::max(into.capacity() * 2, into.size() + kChunk));
    const std::int64_t old_size = into.size();
    into.Resize(old_size + kChunk);
    const ssize_t got = ::read(fd, into.data() + old_size, kChunk);
    if (got < 0 && errno == EINTR) {
      into.Resize(old_size);
      continue;
    }
    into.Resize(old_size + std::max<ssize_t>(got, 0));
    if (got < 0) return false;
    if (got == 0) return true;
  }
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ByteBuffer::ByteBuffer(const std::uint8_t* bytes, std::int64_t count) { Write(bytes, count); }

ByteBuffer::ByteBuffer(const ByteBuffer& other) : ByteBuffer(other.data_, other.size_) { position_ = other.position_; }

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other) {
  if (this != &other) {
    ByteBuffer copy(other);
    Swap(copy);
  }
  return *this;
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept { Swap(other); }

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  ByteBuffer moved(std::move(other));
  Swap(moved);
  return *this;
}

ByteBuffer::~ByteBuffer() { std::free(data_); }

void ByteBuffer::Clear() {
  size_ = 0;
  position_ = 0;
}

void ByteBuffer::Release() {
  std::free(std::exchange(data_, nullptr));
  size_ = capacity_ = position_ = 0;
}

std::int64_t ByteBuffer::Read(void* destination, std::int64_t count) {
  if (position_ < 0 || position_ >= size_ || count <= 0) return 0;
  const std::int64_t n = std::min(count, size_ - position_);
  std::memcpy(destination, data_ + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

void ByteBuffer::Write(const void* source, std::int64_t count) {
  if (count <= 0 || position_ < 0) return;
  const std::int64_t end = position_ + count;
  if (end > size_) Resize(end);
  std::memcpy(data_ + position_, source, static_cast<std::size_t>(count));
  position_ = end;
}

void ByteBuffer::Resize(std::int64_t size) {
  if (size > capacity_) Grow(size);
  if (size > size_) std::memset(data_ + size_, 0, static_cast<std::size_t>(size - size_));
  size_ = std::max<std::int64_t>(size, 0);
}

std::uint8_t* ByteBuffer::ResizeForOverwrite(std::int64_t size) {
  if (size > capacity_) {
    // The old content is not wanted: a fresh block spares realloc's copy.
    std::uint8_t* block = Allocate(size);
    std::free(data_);
    data_ = block;
    capacity_ = size;
  }
  size_ = std::max<std::int64_t>(size, 0);
  position_ = 0;
  return data_;
}

void ByteBuffer::Reserve(std::int64_t capacity) {
  if (capacity <= capacity_) return;
  if (capacity < 0 || static_cast<std::uint64_t>(capacity) > PTRDIFF_MAX) throw OutOfMemory();
  auto* block = static_cast<std::uint8_t*>(std::realloc(data_, static_cast<std::size_t>(capacity)));
  if (block == nullptr) throw OutOfMemory();
  AdviseLargePages(block, capacity);
  data_ = block;
  capacity_ = capacity;
}

void ByteBuffer::ShrinkToFit() {
  if (size_ == 0) return Release();
  if (capacity_ == size_) return;
  // Shrinking in place cannot fail in practice; if it does, the old block stays.
  if (auto* block = static_cast<std::uint8_t*>(std::realloc(data_, static_cast<std::size_t>(size_)))) {
    data_ = block;
    capacity_ = size_;
  }
}

void ByteBuffer::Grow(std::int64_t needed) {
  // Growing by half again keeps repeated appends linear.
  Reserve(std::max(needed, capacity_ + capacity_ / 2));
}

void ByteBuffer::Swap(ByteBuffer& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(capacity_, other.capacity_);
  std::swap(position_, other.position_);
}

void ByteBuffer::LoadFromFile(const std::string& path) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || S_ISDIR(status.st_mode)) throw CannotOpenFile(path);
  ByteBuffer loaded;
  if (S_ISREG(status.st_mode)) {
    const std::int64_t expected = status.st_size;
    loaded.ResizeForOverwrite(expected);
    std::int64_t done = 0;
    while (done < expected) {
      const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(expected - done, 1 << 30));
      const ssize_t got = ::read(file.get(), loaded.data() + done, chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw CannotOpenFile(path);
      if (got == 0) break;  // the file shrank while we read it
      done += got;
    }
    loaded.size_ = done;
  } else if (!ReadAll(file.get(), loaded)) {
    throw CannotOpenFile(path);
  }
  Swap(loaded);
}

void ByteBuffer::LoadFromDescriptor(int descriptor, const std::string& name) {
  ByteBuffer loaded;
  if (!ReadAll(descriptor, loaded)) throw CannotOpenFile(name);
  Swap(loaded);
}

void ByteBuffer::SaveToFile(const std::string& path) const {
  // Write through a link to the file it names, as a plain write would.
  std::string target = path;
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }
  const bool exists = ::stat(target.c_str(), &status) == 0;
  if (exists && S_ISDIR(status.st_mode)) throw CannotCreateFile(path);

  const auto slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temporary = folder + "." + base + ".XXXXXX";
  Descriptor file(::mkstemp(temporary.data()));
  if (file.get() < 0) throw CannotCreateFile(path);

  const bool written = ::fchmod(file.get(), exists ? (status.st_mode & 07777) : NewFileMode()) == 0 &&
                       WriteAll(file.get(), data_, size_) && ::fsync(file.get()) == 0;
  const bool closed = ::close(file.Release()) == 0;
  if (!written || !closed) {
    ::unlink(temporary.c_str());
    throw StreamWriteError();
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    throw CannotCreateFile(path);
  }
}

void ByteBuffer::SaveToDescriptor(int descriptor) const {
  if (!WriteAll(descriptor, data_, size_)) throw StreamWriteError();
}

bool operator==(const ByteBuffer& a, const ByteBuffer& b) {
  return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data_, b.data_, static_cast<std::size_t>(a.size_)) == 0);
}

}  // namespace pkb
