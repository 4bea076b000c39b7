// Eight bytes at a time, the first of them in the low bits on every platform.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace pkb::words {

using Word = std::uint64_t;
constexpr std::int64_t kWordBytes = sizeof(Word);
constexpr Word kEveryByte = 0x0101010101010101;

[[nodiscard]] inline Word LoadWord(const std::uint8_t* bytes) {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

inline void StoreWord(std::uint8_t* bytes, Word word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(bytes, &word, sizeof word);
}

// The word with every byte set to `value`.
[[nodiscard]] constexpr Word Broadcast(std::uint8_t value) { return kEveryByte * value; }

}  // namespace pkb::words
