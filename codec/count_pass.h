// The counting pass: the image size from the control bytes alone, and where
// the packets can be taken up in stretches.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "codec/codec.h"
#include "codec/decode_packet.h"
#include "codec/group_walk.h"
#include "codec/in_parts.h"
#include "codec/simd_path.h"
#include "codec/stretches.h"

#if PKBRLE_HAVE_X86_PATHS
#include <immintrin.h>
#endif

namespace pkb::decode_core {

#if PKBRLE_HAVE_X86_PATHS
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
inline const std::uint8_t* KeptFront(std::int64_t count) { return kKeptBytes.data() + kWideCountReads - count; }

inline Pairs CountPairs(const std::uint8_t* in) {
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
  const __m128i sums = _mm_add_epi64(_mm_sad_epu8(lengths_low, _mm_setzero_si128()),
                                     _mm_sad_epu8(lengths_high, _mm_setzero_si128()));
  return {packets, SumOfHalves(sums)};
}

// CountPairs over the packets at in[0], in[2], ... in[62], on the AVX2 path:
// twice as many a step, so a run of two-byte packets takes fewer of the
// steps that wait on each other. Written out in the path's instructions, as
// ShuffleBytes is, since the counting pass is compiled for SSE2 first.
inline Pairs CountPairsWide(const std::uint8_t* in) {
  // Bit i set where byte i, as a signed byte, is 0 or below.
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  asm("vmovdqa %[ones], %%ymm2\n\t"
      "vpcmpgtb (%[in]), %%ymm2, %%ymm0\n\t"
      "vpcmpgtb 32(%[in]), %%ymm2, %%ymm1\n\t"
      "vpmovmskb %%ymm0, %[low]\n\t"
      "vpmovmskb %%ymm1, %[high]"
      : [low] "=r"(low), [high] "=r"(high)
      : [in] "r"(in), [ones] "m"(kWide.ones), "m"(*reinterpret_cast<const std::uint8_t(*)[kWideCountReads]>(in))
      : "xmm0", "xmm1", "xmm2");
  const std::int64_t packets = MarkedAtFront(low | std::uint64_t{high} << kGroupReads);
  // The image lengths 1 - c of the first `packets` pairs, summed.
  const std::uint8_t* kept = KeptFront(2 * packets);
  std::int64_t image_bytes = 0;
  asm("vmovdqa %[ones], %%ymm2\n\t"
      "vpsubb (%[in]), %%ymm2, %%ymm0\n\t"
      "vpsubb 32(%[in]), %%ymm2, %%ymm1\n\t"
      "vpand (%[kept]), %%ymm0, %%ymm0\n\t"
      "vpand 32(%[kept]), %%ymm1, %%ymm1\n\t"
      "vpxor %%xmm2, %%xmm2, %%xmm2\n\t"
      "vpsadbw %%ymm2, %%ymm0, %%ymm0\n\t"
      "vpsadbw %%ymm2, %%ymm1, %%ymm1\n\t"
      "vpaddq %%ymm1, %%ymm0, %%ymm0\n\t"
      "vextracti128 $1, %%ymm0, %%xmm1\n\t"
      "vpaddq %%xmm1, %%xmm0, %%xmm0\n\t"
      "vpshufd $0x4E, %%xmm0, %%xmm1\n\t"
      "vpaddq %%xmm1, %%xmm0, %%xmm0\n\t"
      "vmovq %%xmm0, %[sum]"
      : [sum] "=r"(image_bytes)
      : [in] "r"(in), [kept] "r"(kept), [ones] "m"(kWide.ones),
        "m"(*reinterpret_cast<const std::uint8_t(*)[kWideCountReads]>(in)),
        "m"(*reinterpret_cast<const std::uint8_t(*)[kWideCountReads]>(kept))
      : "xmm0", "xmm1", "xmm2");
  return {packets, image_bytes};
}

}  // namespace simd
#endif

// Counting the image size walks the stretches in lanes too, each stretch but
// the first from a guessed place that may lie inside a packet. A walk from a
// wrong place soon lands on a control byte of the true walk, and from there
// both are the same; where the true walk, coming from the stretch before,
// meets the guessed one is found exactly, and where they do not meet soon the
// true walk goes on through the stretch by itself.
// The least input bytes in a stretch, and how far past its guessed place the
// meeting is looked for.
constexpr std::int64_t kLeastStretch = std::int64_t{1} << 16;
constexpr std::int64_t kMeetWithin = std::int64_t{1} << 14;

// Where the packets can be taken up in stretches: `starts[j]` is the first
// packet at or past stretch j's guessed place (starts[0] at the start), with
// the image bytes before it.
struct PacketSplit {
  std::size_t stretches = 1;
  std::size_t parts = 1;  // how many parts the stretches are counted and decoded in
  std::array<Cursor, kMaxStretches> starts{};
  std::int64_t image_size = 0;
};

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
#if PKBRLE_HAVE_X86_PATHS
  if constexpr (kGroups<kPath>) {
    if (static_cast<std::int8_t>(in[at.read]) <= 0) {
      const simd::Pairs pairs =
          kPath == SimdPath::kAvx2 ? simd::CountPairsWide(in + at.read) : simd::CountPairs(in + at.read);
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

#if PKBRLE_HAVE_X86_PATHS
__attribute__((target("avx2,bmi,bmi2"))) inline void CountStretchesAvx2(const std::uint8_t* in,
                                                                      const std::int64_t* places,
                                                                      PartOfStretches part, Cursor* ends) {
  CountStretchesOn<SimdPath::kAvx2>(in, places, part, ends);
  // The wide counting steps left the upper halves of the vector registers
  // set, unknown to the compiler; SSE code after them would pay for that.
  _mm256_zeroupper();
}
#endif

inline void CountStretches(const std::uint8_t* in, const std::int64_t* places, PartOfStretches part, Cursor* ends) {
  switch (ActiveSimdPath()) {
#if PKBRLE_HAVE_X86_PATHS
    case SimdPath::kAvx2:
      return CountStretchesAvx2(in, places, part, ends);
    case SimdPath::kSse41:
    case SimdPath::kSse2:
      return CountStretchesOn<SimdPath::kSse2>(in, places, part, ends);
#endif
    default:
      return CountStretchesOn<SimdPath::kPortable>(in, places, part, ends);
  }
}

// The packets of `in[0, size)` by DecodePackets' rules: every packet that
// starts below size - 4 counts whole, a literal cut short by the end included.
// Only the control bytes are read. The stretches' guessed walks run in
// `parts` parts side by side. `least_stretch` is for tests, which split small
// inputs.
template <SimdPath kPath>
[[gnu::always_inline]] inline PacketSplit SplitPacketsOn(const std::uint8_t* in, std::int64_t size,
                                                        std::int64_t least_stretch, std::size_t parts) {
  const std::int64_t packets_end = size - kTrailerSize;
  const std::int64_t step_end = packets_end - kCountStepReads<kPath>;
  // Every stretch starts well inside the decoder's fast part of the input.
  const std::int64_t span = size - 4 * kMaxPacketRead;
  PacketSplit split;
  if (span >= static_cast<std::int64_t>(kLanes) * least_stretch)
    split.stretches = static_cast<std::size_t>(std::min(static_cast<std::int64_t>(kMaxStretches), span / least_stretch));
  const auto stretches = static_cast<std::int64_t>(split.stretches);
  // Where each stretch's guessed walk starts, and where the last one stops.
  std::array<std::int64_t, kMaxStretches + 1> places{};
  for (std::int64_t j = 0; j < stretches; ++j) places[static_cast<std::size_t>(j)] = j * (span / stretches);
  places[split.stretches] = step_end;
  std::array<Cursor, kMaxStretches> ends{};
  split.parts = std::clamp<std::size_t>(parts, 1, split.stretches);
  RunInParts(split.parts, [&](std::size_t part) {
    CountStretches(in, places.data(), PartOf(part, split.parts, split.stretches), ends.data());
  });
  Cursor at = ends[0];
  for (std::size_t j = 1; j < split.stretches; ++j) {
    split.starts[j] = at;
    // The true walk and the guessed one, the one behind stepping on, until
    // they stand on the same control byte or pass where the guessed walk
    // ended.
    const Cursor guessed_end = ends[j];
    const std::int64_t limit = std::min({places[j] + kMeetWithin, guessed_end.read, packets_end});
    Cursor truth = at;
    Cursor guess = {places[j], 0};
    while (truth.read != guess.read) {
      Cursor& behind = truth.read < guess.read ? truth : guess;
      if (behind.read >= limit) break;
      CountOne(in, behind);
    }
    if (truth.read == guess.read) {
      at = {guessed_end.read, truth.written + guessed_end.written - guess.written};
    } else {
      // The true walk is exact wherever it stands; it goes on through the
      // stretch with the faster steps.
      at = truth;
      while (at.read < places[j + 1]) CountStep<kPath>(in, at);
    }
  }
  while (at.read < packets_end) CountOne(in, at);
  split.image_size = at.written;
  return split;
}

}  // namespace pkb::decode_core
