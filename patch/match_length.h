// How far two byte ranges agree, eight bytes a step.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace pkb::patch_detail {

inline std::uint64_t Load64(const std::uint8_t* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// Of the first differing 64-bit words, how many bytes agree at the start
// (the low addresses) or at the end (the high ones).
inline int EqualLowBytes(std::uint64_t difference) {
  return (std::endian::native == std::endian::little ? std::countr_zero(difference) : std::countl_zero(difference)) /
         8;
}
inline int EqualHighBytes(std::uint64_t difference) {
  return (std::endian::native == std::endian::little ? std::countl_zero(difference) : std::countr_zero(difference)) /
         8;
}

// How many bytes from `a` and `b` on are equal, at most `limit`.
inline std::int64_t ForwardMatch(const std::uint8_t* a, const std::uint8_t* b, std::int64_t limit) {
  std::int64_t n = 0;
  for (; n + 8 <= limit; n += 8)
    if (const std::uint64_t difference = Load64(a + n) ^ Load64(b + n)) return n + EqualLowBytes(difference);
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

// How many bytes just before `a` and `b` are equal, at most `limit`.
inline std::int64_t BackwardMatch(const std::uint8_t* a, const std::uint8_t* b, std::int64_t limit) {
  std::int64_t n = 0;
  for (; n + 8 <= limit; n += 8)
    if (const std::uint64_t difference = Load64(a - n - 8) ^ Load64(b - n - 8)) return n + EqualHighBytes(difference);
  while (n < limit && a[-n - 1] == b[-n - 1]) ++n;
  return n;
}

}  // namespace pkb::patch_detail
