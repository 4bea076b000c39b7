/*
 * Keeps bytes in one malloc block, of which the first size_ are content and the rest, up to
 * capacity_, is room to grow. Writes past the end go through Resize, Grow and Reserve, which may
 * move the block, so pointers from data() do not outlast them. Copy assignment and loading fill a
 * second buffer and swap it in, so a failure on the way leaves the old content whole.
 */
#include "base/byte_buffer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/errors.h"
#include "base/input_file.h"
#include "base/large_pages.h"
#include "base/output_file.h"

namespace pkb {

namespace {

// A block of at least `bytes`, or OutOfMemory.
std::uint8_t* Allocate(std::int64_t bytes) {
  if (bytes < 0 || static_cast<std::uint64_t>(bytes) > PTRDIFF_MAX) throw OutOfMemory();
  // malloc may answer a request for 0 bytes with null, which would pass for exhausted memory; at
  // least one byte is asked for.
  auto* block = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(std::max<std::int64_t>(bytes, 1))));
  if (block == nullptr) throw OutOfMemory();
  AdviseLargePages(block, bytes);
  return block;
}

// The first block for a file whose size is not known in advance.
constexpr std::int64_t kFirstBlock = 64 << 10;

}  // namespace

ByteBuffer::ByteBuffer(const std::uint8_t* bytes, std::int64_t count) { Write(bytes, count); }

// Copies the content and the position, not the spare capacity.
ByteBuffer::ByteBuffer(const ByteBuffer& other) : ByteBuffer(other.data_, other.size_) { position_ = other.position_; }

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other) {
  if (this != &other) {
    ByteBuffer copy(other);
    Swap(copy);
  }
  return *this;
}

// The members start out empty, so the swap leaves `other` an empty buffer that can be used again.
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
  // Seek takes any value, so a position below zero or past the end is caught here.
  if (position_ < 0 || position_ >= size_ || count <= 0) return 0;
  const std::int64_t n = std::min(count, size_ - position_);
  std::memcpy(destination, data_ + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

void ByteBuffer::Write(const void* source, std::int64_t count) {
  if (count <= 0 || position_ < 0) return;
  const std::int64_t end = position_ + count;
  // With size 10, position 15 and 4 bytes to write, the end is 19: Resize zeroes bytes 10 to 18,
  // and the copy then fills 15 to 18.
  if (end > size_) Resize(end);
  std::memcpy(data_ + position_, source, static_cast<std::size_t>(count));
  position_ = end;
}

void ByteBuffer::Resize(std::int64_t size) {
  if (size > capacity_) Grow(size);
  // Spare room can hold old bytes, for instance after Clear, so it is zeroed whenever it becomes
  // content.
  if (size > size_) std::memset(data_ + size_, 0, static_cast<std::size_t>(size - size_));
  size_ = std::max<std::int64_t>(size, 0);
}

std::uint8_t* ByteBuffer::ResizeForOverwrite(std::int64_t size) {
  if (size > capacity_) {
    // The old content is not wanted: a fresh block spares realloc's copy.
    std::uint8_t* block = Allocate(size);
    // Freed only after Allocate has succeeded; when that throws, the old block and its content
    // remain.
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
  // A failed realloc leaves the old block valid, and data_ still points to it because the result
  // is stored only below.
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

// With capacity 64 and 65 needed, 96 is reserved; from an empty buffer it is exactly what is
// needed.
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
  InputFile file(path, InputFile::Accept::kRegularFiles);
  LoadFrom(file);
}

void ByteBuffer::LoadFrom(InputFile& file) {
  ByteBuffer loaded;
  // One byte more than announced, so the read that meets the end of file
  // needs no larger block; a fresh block is touched only by read() itself.
  loaded.Reserve(std::max(file.expected_size() + 1, kFirstBlock));
  for (;;) {
    // Reached when the file yields more than it announced, so the read below always has room and a
    // result of 0 can only mean the end.
    if (loaded.size_ == loaded.capacity_) loaded.Reserve(loaded.capacity_ * 2);
    const std::int64_t got = file.Read(loaded.data_ + loaded.size_, loaded.capacity_ - loaded.size_);
    if (got == 0) break;
    loaded.size_ += got;
  }
  Swap(loaded);
}

void ByteBuffer::SaveToFile(const std::string& path) const {
  OutputFile file(path, OutputFile::Temporary::kUnnamedFirst, OutputFile::Waiting::kNever);
  file.Write(data_, size_);
  file.Commit();
}

bool operator==(const ByteBuffer& a, const ByteBuffer& b) {
  // Position and capacity do not count. Empty buffers skip memcmp, as their data_ may be null.
  return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data_, b.data_, static_cast<std::size_t>(a.size_)) == 0);
}

}  // namespace pkb
