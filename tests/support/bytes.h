// Bytes as the tests write them, and the buffers the program holds them in.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/byte_buffer.h"

namespace pkb::testing {

using Bytes = std::vector<std::uint8_t>;

inline ByteBuffer BufferOf(const Bytes& bytes) { return ByteBuffer(bytes.data(), std::ssize(bytes)); }

inline Bytes BytesOf(const ByteBuffer& buffer) { return Bytes(buffer.data(), buffer.data() + buffer.size()); }

// The characters of `text` as bytes.
inline ByteBuffer Text(const std::string& text) {
  return ByteBuffer(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::int64_t>(text.size()));
}

// `size` bytes, each `value`.
inline ByteBuffer Filled(std::int64_t size, std::uint8_t value) {
  ByteBuffer buffer;
  buffer.Resize(size);
  std::fill(buffer.data(), buffer.data() + size, value);
  return buffer;
}

inline ByteBuffer Zeros(std::int64_t size) { return Filled(size, 0); }

// `size` bytes drawn from `random`, each one of the first `alphabet` byte values.
inline Bytes RandomBytes(std::mt19937& random, std::int64_t size, unsigned alphabet) {
  Bytes bytes(static_cast<std::size_t>(size));
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random() % alphabet);
  return bytes;
}

// A map: `header` (16 bytes unless told) followed by the elements.
inline Bytes MapOf(const std::vector<Bytes>& elements, const Bytes& header = Bytes(16, 0xAB)) {
  Bytes bytes = header;
  for (const Bytes& element : elements) bytes.insert(bytes.end(), element.begin(), element.end());
  return bytes;
}

}  // namespace pkb::testing
