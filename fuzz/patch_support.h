// What the patch fuzz targets share: an input read as a source and a target.
#pragma once

#include <cstdint>

#include "base/byte_buffer.h"

namespace pkb::fuzz {

// The first byte says where the rest is cut: that share of 255 is the source.
struct FuzzPair {
  ByteBuffer source, target;
};

inline FuzzPair PairOf(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  const std::size_t rest = size - 1;
  const std::size_t cut = rest * data[0] / 255;
  return {ByteBuffer(data + 1, static_cast<std::int64_t>(cut)),
          ByteBuffer(data + 1 + cut, static_cast<std::int64_t>(rest - cut))};
}

// Bytes that a patch's copies can be told apart in.
inline ByteBuffer CountingSource(std::int64_t size) {
  ByteBuffer source;
  std::uint8_t* bytes = source.ResizeForOverwrite(size);
  for (std::int64_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
  return source;
}

}  // namespace pkb::fuzz
