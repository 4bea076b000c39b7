// The counting pass's steps on one path: the image size from the control
// bytes alone, runs of two-byte packets counted at once, and the guessed
// walks of the stretches (joined in codec/packet_split.cpp).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "codec/decode_packet.h"
#include "codec/group_walk.h"
#include "codec/kernels.h"
#include "codec/simd_path.h"
#include "codec/stretches.h"

#if PKBRLE_HAVE_SSE_INTRINSICS
#include <immintrin.h>
#endif

namespace pkb::decode_core {

#if PKBRLE_HAVE_SSE_INTRINSICS
namespace simd {

// The packets at in[0], in[2], ... in[30] while each is two input bytes long
// (a literal of one byte, control 00, or any repeat, 80 to FF): how many and
// the image bytes they give, found without following them one by one. Such a
// packet's image length is 1 - c as a byte: 1 for 00, 2 for FF, 129 for 80.
struct Pairs {
  std::int64_t packets;      // 0 to 16
  std::int64_t image_bytes;  // what they give
};

// 64 bytes set at the even places, then 64 clear ones: from KeptFront(count)
// on, for an even `count`, the even bytes of the first `count` are set, the
// mask of the control bytes of a counting step's packets.
alignas(32) inline constexpr std::array<std::uint8_t, 2 * kWideCountReads> kKeptBytes = [] {
  std::array<std::uint8_t, 2 * kWideCountReads> kept{};
  for (std::size_t i = 0; i < kWideCountReads; i += 2) kept[i] = 0xFF;
  return kept;
}();
[[gnu::always_inline]] inline const std::uint8_t* KeptFront(std::int64_t count) {
  return kKeptBytes.data() + kWideCountReads - count;
}

[[gnu::always_inline]] inline Pairs CountPairs(const std::uint8_t* in) {
  const __m128i low = Load(in);
  const __m128i high = Load(in + kShortPacket);
  const __m128i one = _mm_set1_epi8(1);
  // Two bytes long exactly when c, read as a signed byte, is 0 or below.
  const std::uint64_t pairs = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(one, low))) |
                              static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(one, high))) << kShortPacket;
  const std::int64_t packets = MarkedAtFront(pairs);
  const std::uint8_t* kept = KeptFront(2 * packets);
  const __m128i lengths_low = _mm_and_si128(_mm_sub_epi8(one, low), Load(kept));
  const __m128i lengths_high = _mm_and_si128(_mm_sub_epi8(one, high), Load(kept + kShortPacket));
  // Summed apart: a long repeat's 129 in both would pass a byte.
  return {packets, SumOfBytes(lengths_low, lengths_high)};
}

#if PKBRLE_HAVE_X86_PATHS
// CountPairs over the packets at in[0], in[2], ... in[62], on the AVX2 path:
// twice as many a step, so a run of two-byte packets takes fewer of the
// steps that wait on each other.
template <SimdPath kPath>
[[gnu::always_inline]] inline Pairs CountPairsWide(const std::uint8_t* in) {
  static_assert(kPath == SimdPath::kAvx2);
  const auto* wide = reinterpret_cast<const __m256i*>(in);
  const __m256i low = _mm256_loadu_si256(wide);
  const __m256i high = _mm256_loadu_si256(wide + 1);
  const __m256i ones = _mm256_set1_epi8(1);
  // Bit i set where byte i, as a signed byte, is 0 or below.
  const auto low_pairs = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(ones, low)));
  const auto high_pairs = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(ones, high)));
  const std::int64_t packets = MarkedAtFront(low_pairs | std::uint64_t{high_pairs} << kGroupReads);
  // The image lengths 1 - c of the first `packets` pairs, summed.
  const auto* kept = reinterpret_cast<const __m256i*>(KeptFront(2 * packets));
  const __m256i lengths_low = _mm256_and_si256(_mm256_sub_epi8(ones, low), _mm256_loadu_si256(kept));
  const __m256i lengths_high = _mm256_and_si256(_mm256_sub_epi8(ones, high), _mm256_loadu_si256(kept + 1));
  const __m256i sums = _mm256_add_epi64(_mm256_sad_epu8(lengths_low, _mm256_setzero_si256()),
                                        _mm256_sad_epu8(lengths_high, _mm256_setzero_si256()));
  return {packets, SumOfHalves(_mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1)))};
}
#endif

}  // namespace simd
#endif

// On x86 the two-byte packets that short runs are made of are counted 16 at
// a time (32 on the AVX2 path), then the packet after them, whatever it is;
// no step branches on the packet's kind. Reads up to kCountStepReads bytes
// past `at.read`. Runs of longer literals, where the branch is learnt, skip
// the group.
template <SimdPath kPath>
constexpr std::int64_t kCountStepReads =
    kPath == SimdPath::kAvx2 ? kWideCountReads : kGroups<kPath> ? kGroupReads : 0;

template <SimdPath kPath>
[[gnu::always_inline]] inline void CountStep(const std::uint8_t* in, Cursor& at) {
#if PKBRLE_HAVE_SSE_INTRINSICS
  if constexpr (kGroups<kPath>) {
    if (static_cast<std::int8_t>(in[at.read]) <= 0) {
      simd::Pairs pairs;
#if PKBRLE_HAVE_X86_PATHS
      if constexpr (kPath == SimdPath::kAvx2)
        pairs = simd::CountPairsWide<kPath>(in + at.read);
      else
#endif
        pairs = simd::CountPairs(in + at.read);
      at.read += 2 * pairs.packets;
      at.written += pairs.image_bytes;
    }
  }
#endif
  CountOne(in, at);
}

// The guessed walks of the stretches of `part`, stretch j from places[j] up
// to places[j + 1]; ends[j] is where stretch j's walk ended.
template <SimdPath kPath>
[[gnu::always_inline]] inline void CountStretchesOn(const std::uint8_t* in, const std::int64_t* places,
                                                    PartOfStretches part, Cursor* ends) {
  WalkStretches(
      part.count, [&](std::size_t i) { return Stretch{{places[part[i]], 0}, {places[part[i] + 1], 0}}; },
      [](const Cursor& walk, const Cursor& stop) { return walk.read < stop.read; },
      [&](Cursor& walk) { CountStep<kPath>(in, walk); },
      [&](std::size_t i, const Cursor& walk, const Cursor&) { ends[part[i]] = walk; });
}

// The true walk from `at` on to `stop`, with the path's faster steps.
template <SimdPath kPath>
[[gnu::always_inline]] inline void CountUpTo(const std::uint8_t* in, Cursor& at, std::int64_t stop) {
  while (at.read < stop) CountStep<kPath>(in, at);
}

}  // namespace pkb::decode_core
