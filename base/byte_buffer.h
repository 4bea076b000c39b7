// A growable in-memory byte sequence with a read/write position: the store of
// a pane and of the codec's working space. Its memory is one contiguous block,
// open to bulk access through data().
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pkb {

class InputFile;

class ByteBuffer {
 public:
  ByteBuffer() = default;
  ByteBuffer(const std::uint8_t* bytes, std::int64_t count);
  ByteBuffer(const ByteBuffer& other);
  ByteBuffer& operator=(const ByteBuffer& other);
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ~ByteBuffer();

  [[nodiscard]] std::int64_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] std::int64_t position() const { return position_; }
  [[nodiscard]] std::int64_t capacity() const { return capacity_; }
  [[nodiscard]] std::uint8_t* data() { return data_; }
  [[nodiscard]] const std::uint8_t* data() const { return data_; }
  [[nodiscard]] std::span<const std::uint8_t> bytes() const { return {data_, static_cast<std::size_t>(size_)}; }

  // Size and position 0; the memory is kept for the next use.
  void Clear();
  // Size and position 0, and the memory is given back.
  void Release();
  void Seek(std::int64_t position) { position_ = position; }

  // Reads up to `count` bytes at the position and moves past them; returns how
  // many were read. At or past the end nothing is read, `destination` keeps its
  // old content and the position stays where it was.
  std::int64_t Read(void* destination, std::int64_t count);
  // One byte; false (and `value` untouched) at or past the end.
  bool ReadByte(std::uint8_t& value) { return Read(&value, 1) == 1; }

  // Writes at the position and moves past the bytes. A write past the end
  // extends the buffer; a gap between the old end and the position is zero.
  void Write(const void* source, std::int64_t count);
  void WriteByte(std::uint8_t value) { Write(&value, 1); }

  // New size; bytes added at the end are zero. The position is unchanged.
  void Resize(std::int64_t size);
  // New size with the content left undefined, for code that fills every byte
  // itself; keeps the memory when it is large enough. Position 0.
  std::uint8_t* ResizeForOverwrite(std::int64_t size);
  // Room for `capacity` bytes without a new allocation.
  void Reserve(std::int64_t capacity);
  // Gives the memory past the size back; the content stays where it is
  // unless the system moves it.
  void ShrinkToFit();

  void Swap(ByteBuffer& other) noexcept;

  // Replaces the content with the whole file, read until its end; on failure
  // the buffer is unchanged. Only a regular file is opened: the error
  // "Cannot open file <path>" (with the reason) for anything else.
  void LoadFromFile(const std::string& path);
  // Replaces the content with the rest of `file`.
  void LoadFrom(InputFile& file);
  // Writes the whole content through OutputFile: a failure leaves an existing
  // file untouched and nothing behind. Throws "Cannot create file <path>" or
  // "Stream write error", with the reason. It never waits for the reader of a
  // FIFO or device (the window calls it): one that takes nothing fails.
  void SaveToFile(const std::string& path) const;

  friend bool operator==(const ByteBuffer& a, const ByteBuffer& b);

 private:
  void Grow(std::int64_t needed);

  std::uint8_t* data_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t capacity_ = 0;
  std::int64_t position_ = 0;
};

}  // namespace pkb
