// Byte fixtures shared by the codec tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_buffer.h"
#include "support/codec_reference.h"

namespace pkb::testing {

inline ByteBuffer ToBuffer(const Bytes& bytes) { return ByteBuffer(bytes.data(), std::ssize(bytes)); }

inline Bytes ToBytes(const ByteBuffer& buffer) { return Bytes(buffer.data(), buffer.data() + buffer.size()); }

inline Bytes Repeated(std::uint8_t value, std::size_t count) { return Bytes(count, value); }

// 0, 1, 2, ...: `count` bytes with no two equal neighbours.
inline Bytes Distinct(std::size_t count) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace pkb::testing
