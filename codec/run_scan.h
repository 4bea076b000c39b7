// The encoder's two scans, 16 bytes at a time with SSE2 where the machine has
// it and 8 at a time in plain C++ everywhere (the tests run both):
//  - RunEnd: the first offset from `from` whose byte differs from `value`;
//  - FirstRepeat: the first offset q from `from` (1 or more) with
//    image[q] == image[q - 1].
// Both return at most `limit` and may read whole blocks up to `readable`.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "codec/words.h"

// Not in WebAssembly, whose SIMD128 build has the SSE2 intrinsics through
// emscripten's x86 headers: there the word loop measured faster (16 MiB of
// long runs encoded in 2.1 ms against 3.6).
#if defined(__SSE2__) && !defined(__EMSCRIPTEN__)
#include <emmintrin.h>
#define PKBRLE_HAVE_SSE2 1
#else
#define PKBRLE_HAVE_SSE2 0
#endif

namespace pkb::run_scan {

namespace portable {

using words::Word;
constexpr Word kHighBits = 0x8080808080808080;

inline std::int64_t FirstNonZeroByte(Word word) { return std::countr_zero(word) / 8; }

// The high bit of each zero byte; bytes above the first zero may be marked
// wrongly, which the search for the first one never sees.
inline Word ZeroBytes(Word word) { return (word - words::kEveryByte) & ~word & kHighBits; }

inline std::int64_t RunEnd(const std::uint8_t* image, std::uint8_t value, std::int64_t from, std::int64_t limit,
                           std::int64_t readable) {
  const Word pattern = words::Broadcast(value);
  std::int64_t offset = from;
  while (offset < limit && offset + words::kWordBytes <= readable) {
    const Word different = words::LoadWord(image + offset) ^ pattern;
    if (different != 0) return std::min(offset + FirstNonZeroByte(different), limit);
    offset += words::kWordBytes;
  }
  while (offset < limit && image[offset] == value) ++offset;
  return std::min(offset, limit);
}

inline std::int64_t FirstRepeat(const std::uint8_t* image, std::int64_t from, std::int64_t limit,
                                std::int64_t readable) {
  std::int64_t offset = from;
  while (offset < limit && offset + words::kWordBytes <= readable) {
    const Word equal = ZeroBytes(words::LoadWord(image + offset) ^ words::LoadWord(image + offset - 1));
    if (equal != 0) return std::min(offset + FirstNonZeroByte(equal), limit);
    offset += words::kWordBytes;
  }
  while (offset < limit && image[offset] != image[offset - 1]) ++offset;
  return std::min(offset, limit);
}

}  // namespace portable

#if PKBRLE_HAVE_SSE2
namespace sse2 {

constexpr std::int64_t kBlock = 16;
constexpr unsigned kAllEqual = 0xFFFF;
// RunEnd takes long runs two blocks at a time, one branch for both (four
// measured slower on a window's 2 MiB image).
constexpr std::int64_t kRunStride = 2 * kBlock;

inline __m128i Load(const std::uint8_t* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }

// Bit i set where byte i of a equals byte i of b.
inline unsigned EqualMask(__m128i a, __m128i b) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
}

inline std::int64_t RunEnd(const std::uint8_t* image, std::uint8_t value, std::int64_t from, std::int64_t limit,
                           std::int64_t readable) {
  const __m128i pattern = _mm_set1_epi8(static_cast<char>(value));
  std::int64_t offset = from;
  while (offset < limit && offset + kRunStride <= readable) {
    const __m128i all = _mm_and_si128(_mm_cmpeq_epi8(Load(image + offset), pattern),
                                      _mm_cmpeq_epi8(Load(image + offset + kBlock), pattern));
    if (static_cast<unsigned>(_mm_movemask_epi8(all)) != kAllEqual) break;
    offset += kRunStride;
  }
  // The blocks where the run ends, or those too near `readable`.
  while (offset < limit && offset + kBlock <= readable) {
    const unsigned equal = EqualMask(Load(image + offset), pattern);
    if (equal != kAllEqual) return std::min(offset + std::countr_one(equal), limit);
    offset += kBlock;
  }
  return portable::RunEnd(image, value, offset, limit, readable);
}

inline std::int64_t FirstRepeat(const std::uint8_t* image, std::int64_t from, std::int64_t limit,
                                std::int64_t readable) {
  std::int64_t offset = from;
  while (offset < limit && offset + kBlock <= readable) {
    const unsigned equal = EqualMask(Load(image + offset), Load(image + offset - 1));
    if (equal != 0) return std::min(offset + std::countr_zero(equal), limit);
    offset += kBlock;
  }
  return portable::FirstRepeat(image, offset, limit, readable);
}

}  // namespace sse2
#endif

// The scans the encoder uses.
#if PKBRLE_HAVE_SSE2
using sse2::FirstRepeat;
using sse2::RunEnd;
#else
using portable::FirstRepeat;
using portable::RunEnd;
#endif

}  // namespace pkb::run_scan
