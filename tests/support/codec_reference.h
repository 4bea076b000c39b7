// The codec as the format describes it, one byte at a time, with no regard for
// speed: the yardstick the tests and fuzz targets hold the real codec to.
#pragma once

#include <cstdint>
#include <vector>

#include "base/byte_buffer.h"
#include "support/bytes.h"

namespace pkb::testing {

inline std::uint32_t ReferenceChecksum(const std::uint8_t* bytes, std::size_t count) {
  std::uint32_t checksum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    checksum = (checksum & 0xFFFFFF00) | ((checksum + bytes[i]) & 0xFF);
    checksum = checksum << 3 | checksum >> 29;
  }
  return checksum;
}

// The decoder loop: a read at the end of the buffer delivers nothing and
// leaves the last byte read in place.
inline Bytes ReferenceDecode(const std::uint8_t* packed, std::size_t size) {
  ByteBuffer in(packed, static_cast<std::int64_t>(size));
  in.Seek(0);
  Bytes image;
  std::uint8_t byte = 0;
  while (in.position() < static_cast<std::int64_t>(size) - 4) {
    std::uint8_t control = 0;
    in.ReadByte(control);
    if (control < 0x80) {
      for (int i = 0; i <= control; ++i) {
        in.ReadByte(byte);
        image.push_back(byte);
      }
    } else {
      in.ReadByte(byte);
      image.insert(image.end(), static_cast<std::size_t>(1 - static_cast<std::int8_t>(control)), byte);
    }
  }
  return image;
}

// The encoder's three-state table, then the trailer.
inline Bytes ReferenceEncode(const std::uint8_t* image, std::size_t size, bool track_design) {
  enum { kStart, kRun, kLiteral } state = kStart;
  std::uint8_t pending[125];
  int len = 0;
  int count = 0;
  Bytes out;
  const auto emit = [&](int type, int n) {
    if (type == 1) {
      out.insert(out.end(), {static_cast<std::uint8_t>(1 - n), pending[0]});
    } else {
      out.push_back(static_cast<std::uint8_t>(n - 1));
      out.insert(out.end(), pending, pending + n);
    }
  };
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = image[i];
    if (state == kStart && len == 0) {
      pending[0] = b, len = 1, count = 1;
    } else if (state == kStart && b == pending[0]) {
      count += 1, state = kRun;
    } else if (state == kStart) {
      pending[len++] = b, state = kLiteral;
    } else if (state == kRun && b == pending[0] && count + 1 < 125) {
      count += 1;
    } else if (state == kRun && b == pending[0]) {
      emit(1, 125), len = 0, count = 0, state = kStart;
    } else if (state == kRun) {
      emit(1, count), pending[0] = b, len = 1, count = 1, state = kStart;
    } else if (b == pending[len - 1]) {
      len -= 1, emit(2, len), pending[0] = b, len = 1, count = 2, state = kRun;
    } else if (len + 1 < 125) {
      pending[len++] = b;
    } else {
      pending[len++] = b, emit(2, 125), len = 0, count = 0, state = kStart;
    }
  }
  if (state == kRun) emit(1, count);
  if (state == kLiteral) emit(2, len);
  if (state == kStart && len == 1) emit(0, 1);
  std::uint32_t trailer = ReferenceChecksum(out.data(), out.size()) + (track_design ? -0x1A67Cu : 0x1A67Cu);
  for (int i = 0; i < 4; ++i, trailer >>= 8) out.push_back(static_cast<std::uint8_t>(trailer));
  return out;
}

}  // namespace pkb::testing
