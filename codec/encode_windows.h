// The encoder's whole windows, for the paths with byte shuffles; included by
// their kernel files (codec/kernels_sse41.cpp, kernels_avx2.cpp, kernels_simd128.cpp) only,
// which compile it for their instructions.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include <immintrin.h>

#include "codec/encode_core.h"
#include "codec/simd_path.h"

namespace pkb::encode_core {

// Whole windows written at once, with byte shuffles (SSSE3 and up): every
// image byte of a window gives its control byte, if a packet starts there,
// and then itself, if a run starts there (a literal's bytes are each a run;
// a repeat keeps its first). The controls come from each byte's distance to
// the next packet start, found in the vector; the pairs of control and byte
// are then packed, 8 at a time, by a table of shuffles.
namespace bulk {

constexpr std::int64_t kBlock = 16;
constexpr std::int64_t kBlocks = kWindowBits / kBlock;

// For each mask of 8 pair bytes to keep: where each kept byte comes from,
// for the low and the high 8 bytes of a vector, and how many there are.
struct PackTable {
  std::array<std::array<std::array<std::uint8_t, 8>, 256>, 2> from;
  std::array<std::uint8_t, 256> count;
};
inline constexpr PackTable kPack = [] {
  PackTable table{};
  for (std::size_t keep = 0; keep < 256; ++keep) {
    std::uint8_t kept = 0;
    for (std::uint8_t bit = 0; bit < 8; ++bit) {
      if (((keep >> bit) & 1U) == 0) continue;
      table.from[0][keep][kept] = bit;
      table.from[1][keep][kept] = static_cast<std::uint8_t>(bit + 8);
      ++kept;
    }
    table.count[keep] = kept;
  }
  return table;
}();

[[gnu::always_inline]] inline __m128i Load(const std::uint8_t* bytes) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

// Bytes first, first + 1, ... first + 15.
[[gnu::always_inline]] inline __m128i Lanes(std::int64_t first) {
  return _mm_add_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                      _mm_set1_epi8(static_cast<char>(first)));
}

// 0xFF in byte i where bit i of the 16 low bits of `mask` is set.
[[gnu::always_inline]] inline __m128i BitsToBytes(std::uint64_t mask) {
  const __m128i spread = _mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(mask & 0xFFFF)),
                                          _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1));
  const __m128i bits = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  return _mm_cmpeq_epi8(_mm_and_si128(spread, bits), bits);
}

// Bit i of the low 32 bits of `bits` to bit 2i.
[[gnu::always_inline]] inline std::uint64_t Spread(std::uint64_t bits) {
  bits &= 0xFFFFFFFF;
  bits = (bits | bits << 16) & 0x0000FFFF0000FFFF;
  bits = (bits | bits << 8) & 0x00FF00FF00FF00FF;
  bits = (bits | bits << 4) & 0x0F0F0F0F0F0F0F0F;
  bits = (bits | bits << 2) & 0x3333333333333333;
  return (bits | bits << 1) & 0x5555555555555555;
}

// Bit 2i of the result: bit i of `even`; bit 2i + 1: bit i of `odd`. With
// kCarryless, each spread is the carry-less product of the number and
// itself, one instruction of the AVX2 path.
template <bool kCarryless>
[[gnu::always_inline]] inline __m128i Interleave(std::uint64_t even, std::uint64_t odd) {
#if PKBRLE_HAVE_X86_PATHS
  if constexpr (kCarryless) {
    const __m128i numbers = _mm_set_epi64x(static_cast<long long>(odd), static_cast<long long>(even));
    const __m128i even_square = _mm_clmulepi64_si128(numbers, numbers, 0x00);
    const __m128i odd_square = _mm_clmulepi64_si128(numbers, numbers, 0x11);
    return _mm_or_si128(even_square, _mm_slli_epi64(odd_square, 1));
  } else
#endif
  {
    return _mm_set_epi64x(static_cast<long long>(Spread(even >> 32) | Spread(odd >> 32) << 1),
                          static_cast<long long>(Spread(even) | Spread(odd) << 1));
  }
}

// The minimum of each byte of `bytes` and the bytes after it, `after` standing
// for every byte past the vector.
[[gnu::always_inline]] inline __m128i MinimumFromHere(__m128i bytes, __m128i after) {
  bytes = _mm_min_epu8(bytes, _mm_alignr_epi8(after, bytes, 1));
  bytes = _mm_min_epu8(bytes, _mm_alignr_epi8(after, bytes, 2));
  bytes = _mm_min_epu8(bytes, _mm_alignr_epi8(after, bytes, 4));
  bytes = _mm_min_epu8(bytes, _mm_alignr_epi8(after, bytes, 8));
  // Byte 0 has seen the 16 bytes from itself, not yet what lies past them.
  return _mm_min_epu8(bytes, after);
}

// Writes the packets EmitWindow finds in the 64 bytes at `window` at `to`, and
// up to 8 bytes past them; returns the image bytes they hold (0 when the
// first packet is longer). Reads kWindowReads bytes.
template <bool kCarryless>
[[gnu::always_inline]] inline std::int64_t EncodeWindow(const std::uint8_t* window, std::uint8_t*& to) {
  __m128i bytes[kBlocks];
  __m128i repeats[kBlocks];  // 0xFF where the next byte is the same
  std::uint64_t equal = 0;
  for (std::int64_t block = 0; block < kBlocks; ++block) {
    bytes[block] = Load(window + block * kBlock);
    repeats[block] = _mm_cmpeq_epi8(Load(window + block * kBlock + 1), bytes[block]);
    equal |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(repeats[block]))} << (block * kBlock);
  }
  // As in EmitWindow.
  const std::uint64_t run_starts = ~equal << 1 | 1;
  const std::uint64_t starts = run_starts & (equal | ~(run_starts << 1));
  const std::int64_t end = 63 - std::countl_zero(starts);
  if (end == 0) return 0;
  const std::uint64_t before_end = (std::uint64_t{1} << end) - 1;
  const std::uint64_t packet_starts = starts & before_end;
  const std::uint64_t kept_bytes = run_starts & before_end;
  // Bit 2i: the control byte of image byte i is kept; bit 2i + 1: the byte.
  alignas(16) std::uint8_t keep[2 * kWindowBits / 8];
  _mm_store_si128(reinterpret_cast<__m128i*>(keep), Interleave<kCarryless>(packet_starts, kept_bytes));

  // From the last block to the first: the next packet start after each byte
  // (0xFF for none), and from it the control of a packet starting there.
  __m128i controls[kBlocks];
  __m128i following = _mm_set1_epi8(-1);   // the start places of the next block
  __m128i later = _mm_set1_epi8(-1);       // the first start after that block's first byte
  for (std::int64_t block = kBlocks - 1; block >= 0; --block) {
    const __m128i lanes = Lanes(block * kBlock);
    const __m128i places =
        _mm_or_si128(lanes, _mm_andnot_si128(BitsToBytes(starts >> (block * kBlock)), _mm_set1_epi8(-1)));
    const __m128i next_start = MinimumFromHere(_mm_alignr_epi8(following, places, 1), later);
    // A literal's control is its length - 1, a repeat's the same negated.
    const __m128i literal = _mm_sub_epi8(next_start, _mm_add_epi8(lanes, _mm_set1_epi8(1)));
    controls[block] = _mm_sub_epi8(_mm_xor_si128(literal, repeats[block]), repeats[block]);
    following = places;
    later = _mm_shuffle_epi8(next_start, _mm_setzero_si128());
  }

  for (std::int64_t block = 0; block < kBlocks; ++block) {
    const __m128i pairs[2] = {_mm_unpacklo_epi8(controls[block], bytes[block]),
                              _mm_unpackhi_epi8(controls[block], bytes[block])};
    for (std::int64_t eighth = 0; eighth < 4; ++eighth) {
      const std::size_t mask = keep[4 * block + eighth];
      const std::uint8_t* picks = kPack.from[static_cast<std::size_t>(eighth % 2)][mask].data();
      const __m128i from = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(picks));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_shuffle_epi8(pairs[eighth / 2], from));
      to += kPack.count[mask];
    }
  }
  return end;
}

// Whole windows from `read` while one can be read before `packets_end` and
// `to` is not past `stop`; stops at a packet of 64 bytes or more. Gives where
// it stopped.
template <bool kCarryless>
Place EncodeWindowsOn(const std::uint8_t* image, std::int64_t packets_end, Place at,
                                             const std::uint8_t* stop) {
  while (at.read + kWindowBits + kShortCopy <= packets_end && at.to <= stop) {
    const std::int64_t taken = EncodeWindow<kCarryless>(image + at.read, at.to);
    if (taken == 0) break;
    at.read += taken;
  }
  return at;
}

}  // namespace bulk

}  // namespace pkb::encode_core
