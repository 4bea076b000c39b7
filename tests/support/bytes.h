// Bytes as the tests write them, and the buffers the program holds them in.
#pragma once

#include <cstdint>
#include <vector>

#include "base/byte_buffer.h"

namespace pkb::testing {

using Bytes = std::vector<std::uint8_t>;

inline ByteBuffer BufferOf(const Bytes& bytes) { return ByteBuffer(bytes.data(), std::ssize(bytes)); }

inline Bytes BytesOf(const ByteBuffer& buffer) { return Bytes(buffer.data(), buffer.data() + buffer.size()); }

}  // namespace pkb::testing
