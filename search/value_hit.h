// One offset of the value search tested alone: the portable loop, and the
// test the vector kernels fall back on for a few offsets or a word's tail.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "search/value_kernels.h"

namespace pkb::value_hit {

constexpr std::int64_t kWordBits = 64;

template <int W>
using Bits = std::conditional_t<
    W == 1, std::uint8_t,
    std::conditional_t<W == 2, std::uint16_t, std::conditional_t<W == 4, std::uint32_t, std::uint64_t>>>;

// The W bytes at `bytes` as a number in the byte order asked (the host is little-endian, as for the codec).
template <int W, bool Big>
inline Bits<W> LoadBits(const std::uint8_t* bytes) {
  Bits<W> value;
  std::memcpy(&value, bytes, W);
  if constexpr (Big && W == 2) value = __builtin_bswap16(value);
  if constexpr (Big && W == 4) value = __builtin_bswap32(value);
  if constexpr (Big && W == 8) value = __builtin_bswap64(value);
  return value;
}

template <int W, bool Big, bool Float>
inline bool Hit(const std::uint8_t* bytes, const RangeBounds& bounds) {
  const Bits<W> value = LoadBits<W, Big>(bytes);
  if constexpr (Float && W == 4) {
    const float real = BitsAs<float>(value);
    return real >= bounds.low_float && real <= bounds.high_float;
  } else if constexpr (Float) {
    const double real = BitsAs<double>(value);
    return real >= bounds.low_real && real <= bounds.high_real;
  } else {
    // One unsigned compare: the key minus the lowest wraps past the span when below it.
    const auto key = static_cast<Bits<W>>(value ^ bounds.bias);
    const auto above_low = static_cast<Bits<W>>(key - static_cast<Bits<W>>(bounds.low));
    return std::uint64_t{above_low} <= bounds.span;
  }
}

template <int W, bool Big, bool Float>
void MasksPortable(const std::uint8_t* bytes, std::int64_t count, const RangeBounds& bounds, std::uint64_t* masks) {
  for (std::int64_t first = 0; first < count; first += kWordBits) {
    const std::int64_t n = std::min(kWordBits, count - first);
    std::uint64_t mask = 0;
    for (std::int64_t i = 0; i < n; ++i) mask |= std::uint64_t{Hit<W, Big, Float>(bytes + first + i, bounds)} << i;
    *masks++ = mask;
  }
}

}  // namespace pkb::value_hit
