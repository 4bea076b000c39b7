// The first byte of a value fuzz input picks the type: bits 0-1 the width
// (1, 2, 4, 8), bit 2 signed, bit 3 big-endian, bit 4 a float (4 or 8 bytes).
#pragma once

#include <cstdint>

#include "base/value_type.h"

namespace pkb::fuzz {

inline ValueType ValueTypeOfByte(std::uint8_t byte) {
  static constexpr int kWidths[] = {1, 2, 4, 8};
  ValueType type{kWidths[byte & 3], (byte & 4) != 0, (byte & 8) != 0 ? ByteOrder::kBig : ByteOrder::kLittle,
                 (byte & 16) != 0};
  if (type.is_float) {
    type.is_signed = false;
    if (type.width < 4) type.width = 4;
  }
  return type;
}

}  // namespace pkb::fuzz
