// The packet loop shared by the whole-buffer decoder and the stream decoder.
// A packet of up to 16 image bytes is written as 16 bytes at once, picked
// without a branch between the literal's bytes and the repeat's value; longer
// packets take another, well-predicted path. Short-run images are
// nearly all short packets whose kind changes at random, where a branch per
// packet would miss half the time; on x86 a run of them is placed as a group
// (see simd::DecodeGroup), in the instructions the processor offers.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "codec/codec.h"
#include "codec/in_parts.h"
#include "codec/packets.h"
#include "codec/simd_path.h"
#include "codec/words.h"

#if PKBRLE_HAVE_X86_PATHS
#include <immintrin.h>
#endif

namespace pkb::decode_core {

// Input bytes a packet may read after its control byte, and image bytes it may
// write: the longest literal (0x7F) and the longest repeat (0x80).
constexpr std::int64_t kMaxPacketRead = 1 + 128;
constexpr std::int64_t kMaxPacketWrite = 129;
constexpr std::int64_t kShortPacket = 2 * words::kWordBytes;

// Image bytes written by the packet of each control byte, looked up rather
// than chosen by a branch that would miss on mixed packet kinds.
inline constexpr std::array<std::uint8_t, 256> kPacketLengths = [] {
  std::array<std::uint8_t, 256> lengths{};
  for (std::size_t control = 0; control < lengths.size(); ++control) {
    const auto byte = static_cast<std::uint8_t>(control);
    lengths[control] = static_cast<std::uint8_t>(packets::IsLiteral(byte) ? packets::LiteralLength(byte)
                                                                          : packets::RepeatLength(byte));
  }
  return lengths;
}();

// A packet longer than kShortPacket: a fixed-size copy or fill of the
// longest packet of its kind, which the compiler turns into a few wide stores
// with no loop; writes up to kMaxPacketWrite bytes.
[[gnu::always_inline]] inline void WriteLongPacket(std::uint8_t* to, const std::uint8_t* data, bool literal) {
  if (literal)
    std::memcpy(to, data, packets::LiteralLength(0x7F));
  else
    std::memset(to, data[0], packets::RepeatLength(packets::kFirstRepeatControl));
}

// A group of two-byte packets: how many at most, the input bytes it reads
// and the image bytes it may write.
constexpr std::int64_t kGroupPackets = 16;
constexpr std::int64_t kGroupReads = 2 * kGroupPackets;
// The input bytes the AVX2 path's counting step reads: twice a group's.
constexpr std::int64_t kWideCountReads = 2 * kGroupReads;
constexpr std::int64_t kGroupWrites = kGroupPackets * kShortPacket;
// A tiny group (simd::DecodeTinyGroup) takes twice as many packets.
constexpr std::int64_t kTinyGroupPackets = 2 * kGroupPackets;
constexpr std::int64_t kTinyGroupReads = 2 * kTinyGroupPackets;

// Bytes the packet loop may write past its write stop.
constexpr std::int64_t kOverwrite = kMaxPacketWrite + kShortPacket;

struct Cursor {
  std::int64_t read = 0;     // offset of the next control byte
  std::int64_t written = 0;  // image bytes written
};

#if PKBRLE_HAVE_X86_PATHS
namespace simd {

inline __m128i Load(const std::uint8_t* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }
inline void Store(std::uint8_t* to, __m128i bytes) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes); }

// 16 copies of `value`. Without SSSE3 a byte takes four shuffles to spread
// over a vector; two word stores cost less.
template <SimdPath kPath>
[[gnu::always_inline]] inline void StoreRun(std::uint8_t* to, std::uint8_t value) {
  if constexpr (kPath == SimdPath::kSse2) {
    const words::Word word = words::Broadcast(value);
    words::StoreWord(to, word);
    words::StoreWord(to + words::kWordBytes, word);
  } else {
    Store(to, _mm_set1_epi8(static_cast<char>(value)));
  }
}

// A group: the packets at in[0], in[2], ... in[30] while each is two input
// bytes long and gives at most 15 image bytes (a literal of one byte, control
// 00, or a repeat of up to 15, F2 to FF), which is what short runs are made
// of. Their controls are checked all at once and their places in the image
// summed in the vector, so no packet waits for the one before; 16 of them
// give at most 240 bytes, so every place fits in a byte.
constexpr std::uint8_t kLongestShortRepeat = 15;

// 1 - c, the image length of a literal of one byte (c = 0) and of a repeat
// (257 - c), lies in 1..longest exactly when -c lies in 0..longest - 1.
[[nodiscard]] constexpr bool IsShortControl(std::uint8_t control,
                                            std::uint8_t longest = kLongestShortRepeat) {
  return static_cast<std::uint8_t>(0 - control) < longest;
}

// Bit i set where byte i, read as a control byte, is that of a two-byte
// packet of 1 to `longest` image bytes. The step lies on the chain from one
// group to the next, so it is two instructions: c + longest - 1 lies in
// 0..longest - 1 exactly then, and moved by 0x80 (ShortMove) it is a signed
// byte below longest - 128 (ShortBound).
[[nodiscard]] constexpr std::uint8_t ShortMove(std::uint8_t longest) {
  return static_cast<std::uint8_t>(longest - 1 + 0x80);
}
[[nodiscard]] constexpr std::uint8_t ShortBound(std::uint8_t longest) {
  return static_cast<std::uint8_t>(longest - 0x80);
}

inline std::uint64_t ShortControls(__m128i bytes, std::uint8_t longest = kLongestShortRepeat) {
  const __m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(ShortMove(longest))));
  const __m128i bound = _mm_set1_epi8(static_cast<char>(ShortBound(longest)));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(bound, moved)));
}

// How many packets in a row from in[0] have bit 2i set in `marks` for the
// packet at in[2i]: the first even bit clear ends them. Marks of 32 bytes end
// at bit 32 at the latest, which is clear; marks of 64 at bit 64, which
// countr_zero gives.
[[nodiscard]] constexpr std::int64_t MarkedAtFront(std::uint64_t marks) {
  return std::countr_zero(~marks & 0x5555555555555555) / 2;
}

// How many of the packets at in[0], in[2], ... in[30] (seen as `low` and
// `high`) in a row are two-byte packets of 1 to `longest` image bytes.
inline std::int64_t ShortPacketsAtFront(__m128i low, __m128i high, std::uint8_t longest) {
  return MarkedAtFront(ShortControls(low, longest) | ShortControls(high, longest) << kShortPacket);
}

// The bytes of `lengths` before byte `count`, the rest cleared (all of them
// for a count of 0 or below).
inline __m128i FirstBytes(__m128i lengths, std::int64_t count) {
  const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm_and_si128(lengths, _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(count)), lanes));
}

// The sum of the two 64-bit halves of `sums`.
inline std::int64_t SumOfHalves(__m128i sums) {
  return _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
}

// The sum of the bytes of `bytes`.
inline std::int64_t SumOfBytes(__m128i bytes) { return SumOfHalves(_mm_sad_epu8(bytes, _mm_setzero_si128())); }

// The even bytes of `low`, then those of `high`.
inline __m128i EvenBytes(__m128i low, __m128i high) {
  const __m128i even = _mm_set1_epi16(0x00FF);
  return _mm_packus_epi16(_mm_and_si128(low, even), _mm_and_si128(high, even));
}

struct Group {
  std::int64_t packets;      // 0 to 16
  std::int64_t image_bytes;  // what they wrote
};

// Writes the group's bytes at `out`, and up to kGroupWrites bytes in all: the
// lanes past the group write junk behind it, which the packets after the
// group write over.
template <SimdPath kPath>
[[gnu::always_inline]] inline Group DecodeGroup(const std::uint8_t* in, std::uint8_t* out) {
  const __m128i low = Load(in);
  const __m128i high = Load(in + kShortPacket);
  // The controls sit at the even bytes; count the short ones at the front.
  const std::int64_t packets = ShortPacketsAtFront(low, high, kLongestShortRepeat);
  const __m128i one = _mm_set1_epi8(1);
  const __m128i lengths = EvenBytes(_mm_sub_epi8(one, low), _mm_sub_epi8(one, high));
  // Lengths past the group count as 0, so their junk lands where the next
  // packet is written.
  const __m128i kept = FirstBytes(lengths, packets);
  // Byte i of `ends` the sum of lengths 0 to i.
  __m128i ends = _mm_add_epi8(kept, _mm_slli_si128(kept, 1));
  ends = _mm_add_epi8(ends, _mm_slli_si128(ends, 2));
  ends = _mm_add_epi8(ends, _mm_slli_si128(ends, 4));
  ends = _mm_add_epi8(ends, _mm_slli_si128(ends, 8));
  alignas(16) std::uint8_t starts[kGroupPackets];
  Store(starts, _mm_slli_si128(ends, 1));
  for (std::int64_t i = 0; i < kGroupPackets; ++i) StoreRun<kPath>(out + starts[i], in[2 * i + 1]);
  return {packets, _mm_extract_epi16(ends, 7) >> 8};
}

// A tiny group: the packets at in[0], in[2], ... in[30] (or in[62]) while each
// gives 1 to 4 image bytes (00, FF, FE or FD), most of the packets of short
// runs. Four packets at a time are spread over 16 image bytes by one byte
// shuffle, from a table of the 256 ways their lengths may go, so no packet is
// placed alone.
constexpr std::uint8_t kLongestTinyRepeat = 4;
constexpr std::int64_t kQuadPackets = 4;
// Each quad's store reaches at most 16 bytes past its start, junk included.
constexpr std::int64_t kTinyGroupWrites = kTinyGroupPackets * kLongestTinyRepeat;

struct alignas(kShortPacket) Quad {
  std::array<std::uint8_t, kShortPacket> picks;  // which of the four packets gives each image byte
  std::uint8_t length;                           // their image bytes in all
};

// Keyed by the four packets' lengths less one, two bits each, the first
// packet's lowest.
inline constexpr std::array<Quad, 256> kQuads = [] {
  std::array<Quad, 256> quads{};
  for (std::size_t key = 0; key < quads.size(); ++key) {
    std::size_t at = 0;
    for (std::size_t packet = 0; packet < kQuadPackets; ++packet)
      for (std::size_t i = 0; i <= (key >> (2 * packet) & 3); ++i)
        quads[key].picks[at++] = static_cast<std::uint8_t>(packet);
    quads[key].length = static_cast<std::uint8_t>(at);
  }
  return quads;
}();

// The bytes of `bytes` that `picks` names, a byte shuffle. The loops are
// compiled for SSE2 before they are placed in the functions of the SSE4.1 and
// AVX2 paths, where the intrinsic could not be inlined; so the one instruction
// is written out, in the encoding of the path.
template <SimdPath kPath>
[[gnu::always_inline]] inline __m128i ShuffleBytes(__m128i bytes, __m128i picks) {
  static_assert(kPath == SimdPath::kSse41 || kPath == SimdPath::kAvx2);
  if constexpr (kPath == SimdPath::kAvx2) {
    __m128i shuffled;
    asm("vpshufb %2, %1, %0" : "=x"(shuffled) : "x"(bytes), "x"(picks));
    return shuffled;
  } else {
    asm("pshufb %1, %0" : "+x"(bytes) : "x"(picks));
    return bytes;
  }
}

// The constants of the wide steps, 32 bytes each: those of the tiny
// controls here, and those of CountPairsWide below.
struct WideTables {
  alignas(32) std::array<std::uint8_t, kGroupReads> tiny_moves;
  alignas(32) std::array<std::uint8_t, kGroupReads> tiny_bounds;
  alignas(32) std::array<std::uint8_t, kGroupReads> ones;
};
inline constexpr WideTables kWide = [] {
  WideTables tables{};
  for (std::size_t i = 0; i < tables.ones.size(); ++i) {
    tables.tiny_moves[i] = ShortMove(kLongestTinyRepeat);
    tables.tiny_bounds[i] = ShortBound(kLongestTinyRepeat);
    tables.ones[i] = 1;
  }
  return tables;
}();

// On the AVX2 path the tiny controls of a group of 32 (ShortControls of its
// four vectors) come from two wide steps, one link shorter on the chain from
// group to group; written out in the path's instructions, as ShuffleBytes is.
inline std::uint64_t TinyControlsWide(const std::uint8_t* in) {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  asm("vmovdqa %[moves], %%ymm2\n\t"
      "vmovdqa %[bounds], %%ymm3\n\t"
      "vpaddb (%[in]), %%ymm2, %%ymm0\n\t"
      "vpaddb 32(%[in]), %%ymm2, %%ymm1\n\t"
      "vpcmpgtb %%ymm0, %%ymm3, %%ymm0\n\t"
      "vpcmpgtb %%ymm1, %%ymm3, %%ymm1\n\t"
      "vpmovmskb %%ymm0, %[low]\n\t"
      "vpmovmskb %%ymm1, %[high]"
      : [low] "=r"(low), [high] "=r"(high)
      : [in] "r"(in), [moves] "m"(kWide.tiny_moves), [bounds] "m"(kWide.tiny_bounds),
        "m"(*reinterpret_cast<const std::uint8_t(*)[kTinyGroupReads]>(in))
      : "xmm0", "xmm1", "xmm2", "xmm3");
  return low | std::uint64_t{high} << kGroupReads;
}

// Writes the group's bytes at `out`, and up to kTinyGroupWrites bytes in all:
// the packets past the group write junk behind it, which the packets after
// the group write over. A group takes 16 or 32 packets (kPackets): a lone
// walk waits on each group before the next, so it gains by the longer one;
// walks side by side overlap their groups, and there the shorter one does
// less work past a group's end.
template <SimdPath kPath, std::int64_t kPackets>
[[gnu::always_inline]] inline Group DecodeTinyGroup(const std::uint8_t* in, std::uint8_t* out) {
  static_assert(kPackets == kGroupPackets || kPackets == kTinyGroupPackets);
  constexpr std::size_t kHalves = kPackets / kGroupPackets;
  // Plain arrays: std::array would drop the vector type's attributes.
  __m128i bytes[2 * kHalves];
  std::uint64_t tiny_controls = 0;
  for (std::size_t i = 0; i < 2 * kHalves; ++i) bytes[i] = Load(in + kShortPacket * static_cast<std::int64_t>(i));
  if constexpr (kPath == SimdPath::kAvx2 && kHalves == 2) {
    tiny_controls = TinyControlsWide(in);
  } else {
    for (std::size_t i = 0; i < 2 * kHalves; ++i)
      tiny_controls |= ShortControls(bytes[i], kLongestTinyRepeat) << (kShortPacket * static_cast<std::int64_t>(i));
  }
  const std::int64_t packets = MarkedAtFront(tiny_controls);
  // Per 16 packets the lengths less one, -c, two bits each; past the group
  // any two bits, which only move junk. Then each quad's key: l0 + 4 l1 in
  // each 16 bits, then p0 + 16 p1 in each 32; the keys one a byte.
  __m128i less_one[kHalves];
  __m128i keys[kHalves];
  __m128i values[kHalves];
  for (std::size_t half = 0; half < kHalves; ++half) {
    const __m128i low = bytes[2 * half];
    const __m128i high = bytes[2 * half + 1];
    less_one[half] = _mm_and_si128(
        EvenBytes(_mm_sub_epi8(_mm_setzero_si128(), low), _mm_sub_epi8(_mm_setzero_si128(), high)), _mm_set1_epi8(3));
    const __m128i pairs =
        _mm_add_epi16(_mm_and_si128(less_one[half], _mm_set1_epi16(0x00FF)), _mm_srli_epi16(less_one[half], 6));
    keys[half] = _mm_madd_epi16(pairs, _mm_set1_epi32(16 << 16 | 1));
    values[half] = _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8));
  }
  const __m128i keys_16 = _mm_packs_epi32(keys[0], keys[kHalves - 1]);
  const auto key_bytes = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(keys_16, keys_16)));
  std::int64_t at = 0;
  for (std::int64_t quad = 0; quad < kPackets / kQuadPackets; ++quad) {
    const Quad& expansion = kQuads[key_bytes >> (8 * quad) & 0xFF];
    const __m128i picks = _mm_add_epi8(Load(expansion.picks.data()),
                                       _mm_set1_epi8(static_cast<char>(kQuadPackets * (quad % kQuadPackets))));
    Store(out + at, ShuffleBytes<kPath>(values[static_cast<std::size_t>(quad / kQuadPackets)], picks));
    at += expansion.length;
  }
  // The image bytes of the first `packets`: their lengths less one, summed,
  // and one a packet.
  __m128i kept = FirstBytes(less_one[0], packets);
  if constexpr (kHalves == 2) kept = _mm_add_epi8(kept, FirstBytes(less_one[1], packets - kGroupPackets));
  return {packets, packets + SumOfBytes(kept)};
}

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

// The first kShortPacket bytes of a packet, whatever its kind: the literal's
// bytes or the repeated value, chosen by a mask rather than a branch.
template <SimdPath kPath>
[[gnu::always_inline]] inline void WriteShortPacket(std::uint8_t* to, const std::uint8_t* data, bool literal) {
#if PKBRLE_HAVE_X86_PATHS
  if constexpr (kPath == SimdPath::kSse41 || kPath == SimdPath::kAvx2) {
    alignas(16) static constexpr std::uint8_t kMasks[2][kShortPacket] = {
        {}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    const __m128i mask = simd::Load(kMasks[literal]);
    const __m128i repeated = _mm_set1_epi8(static_cast<char>(data[0]));
    simd::Store(to, _mm_or_si128(_mm_and_si128(mask, simd::Load(data)), _mm_andnot_si128(mask, repeated)));
    return;
  }
#endif
  using words::Word;
  const Word literal_mask = Word{0} - Word{literal};
  const Word repeated = words::Broadcast(data[0]);
  for (std::int64_t half = 0; half < kShortPacket; half += words::kWordBytes) {
    const Word word = (words::LoadWord(data + half) & literal_mask) | (repeated & ~literal_mask);
    words::StoreWord(to + half, word);
  }
}

// One packet at in[read] written at out[written], as DecodeFast may.
template <SimdPath kPath>
[[gnu::always_inline]] inline void DecodeFastPacket(const std::uint8_t* in, std::uint8_t* out, std::int64_t& read,
                                                    std::int64_t& written) {
  const std::uint8_t control = in[read];
  const std::uint8_t* data = in + read + 1;
  const bool literal = packets::IsLiteral(control);
  const std::int64_t length = kPacketLengths[control];
  if (length > kShortPacket) [[unlikely]]
    WriteLongPacket(out + written, data, literal);
  else
    WriteShortPacket<kPath>(out + written, data, literal);
  written += length;
  // The next control byte's offset chosen by a conditional move, not from
  // the table: the load would lengthen the chain from one packet to the next.
  const std::int64_t after_repeat = read + 2;
  const std::int64_t after_literal = after_repeat + control;
  read = literal ? after_literal : after_repeat;
}

// Whether the path places runs of short packets as groups.
template <SimdPath kPath>
constexpr bool kGroups = PKBRLE_HAVE_X86_PATHS && kPath != SimdPath::kPortable;

// Whether a group, and the packet after it, may start at `read`, `written`.
#if PKBRLE_HAVE_X86_PATHS
static_assert(simd::kTinyGroupWrites <= kGroupWrites);
#endif
[[nodiscard]] inline bool GroupFits(std::int64_t read, std::int64_t read_stop, std::int64_t written,
                                    std::int64_t write_stop) {
  return read + kTinyGroupReads < read_stop && written + kGroupWrites <= write_stop;
}

// A group where short packets begin, then the packet after it whatever it is,
// so that no branch asks whether the group was whole. Runs of long packets,
// where the branch is learnt, skip the group. A tiny group takes up to
// kTinyPackets.
template <SimdPath kPath, std::int64_t kTinyPackets = kTinyGroupPackets, typename Step>
[[gnu::always_inline]] inline void DecodeFastStep(const std::uint8_t* in, std::uint8_t* out, std::int64_t& read,
                                                  std::int64_t& written, Step& step) {
#if PKBRLE_HAVE_X86_PATHS
  if constexpr (kGroups<kPath>) {
    // The tiny group shuffles bytes, which the SSE2 path cannot.
    simd::Group group{0, 0};
    bool tiny = false;
    if constexpr (kPath != SimdPath::kSse2) {
      tiny = simd::IsShortControl(in[read], simd::kLongestTinyRepeat);
      if (tiny) group = simd::DecodeTinyGroup<kPath, kTinyPackets>(in + read, out + written);
    }
    if (!tiny && simd::IsShortControl(in[read])) group = simd::DecodeGroup<kPath>(in + read, out + written);
    for (std::int64_t i = 1; i <= group.packets; ++i) step(read + 2 * i);
    read += 2 * group.packets;
    written += group.image_bytes;
  }
#endif
  DecodeFastPacket<kPath>(in, out, read, written);
  step(read);
}

// One packet counted, whatever it is.
[[gnu::always_inline]] inline void CountOne(const std::uint8_t* in, Cursor& at) {
  const std::uint8_t control = in[at.read];
  at.written += kPacketLengths[control];
  // Mask arithmetic here, where a conditional move (as DecodeFastPacket's)
  // measured slower.
  const std::int64_t literal_mask = -std::int64_t{packets::IsLiteral(control)};
  at.read += 2 + (control & literal_mask);
}

// Whether the packets from `start` up to `stop` are mostly long literals
// (random bytes), as their first kSamplePackets tell: kLiteralBytes input
// bytes a packet or more.
constexpr std::int64_t kSamplePackets = 64;
constexpr std::int64_t kLiteralBytes = 16;

inline bool MostlyLongLiterals(const std::uint8_t* in, Cursor start, std::int64_t stop) {
  std::int64_t packets = 0;
  Cursor at = start;
  for (; packets < kSamplePackets && at.read < stop; ++packets) CountOne(in, at);
  return at.read - start.read >= packets * kLiteralBytes;
}

// DecodeFast on one path; the x86 paths are compiled for their instructions
// below. Where the packets are mostly long literals they go one at a time: a
// short packet comes alone there, and a group would be wasted work behind a
// missed branch.
template <SimdPath kPath, typename Step>
[[gnu::always_inline]] inline void DecodeFastOn(const std::uint8_t* in, std::int64_t read_stop, std::uint8_t* out,
                                                std::int64_t write_stop, Cursor& cursor, Step& step) {
  std::int64_t read = cursor.read;
  std::int64_t written = cursor.written;
  if constexpr (kGroups<kPath>) {
    if (!MostlyLongLiterals(in, cursor, read_stop))
      while (GroupFits(read, read_stop, written, write_stop)) DecodeFastStep<kPath>(in, out, read, written, step);
  }
  while (read < read_stop && written <= write_stop) {
    DecodeFastPacket<kPath>(in, out, read, written);
    step(read);
  }
  cursor = {read, written};
}

#if PKBRLE_HAVE_X86_PATHS
template <typename Step>
__attribute__((target("sse4.1"))) void DecodeFastSse41(const std::uint8_t* in, std::int64_t read_stop,
                                                       std::uint8_t* out, std::int64_t write_stop, Cursor& cursor,
                                                       Step& step) {
  DecodeFastOn<SimdPath::kSse41>(in, read_stop, out, write_stop, cursor, step);
}

template <typename Step>
__attribute__((target("avx2,bmi,bmi2"))) void DecodeFastAvx2(const std::uint8_t* in, std::int64_t read_stop,
                                                             std::uint8_t* out, std::int64_t write_stop,
                                                             Cursor& cursor, Step& step) {
  DecodeFastOn<SimdPath::kAvx2>(in, read_stop, out, write_stop, cursor, step);
  // The wide steps left the upper halves of the vector registers set.
  _mm256_zeroupper();
}
#endif

// Decodes whole packets while `cursor.read` is below `read_stop` and
// `cursor.written` is at or below `write_stop`. The caller sees to it that
// kMaxPacketRead bytes can be read from every offset below `read_stop` and
// kMaxPacketWrite + kShortPacket bytes written from every offset up to
// `write_stop`. `step(read)` is called after each packet with its end.
template <typename Step>
void DecodeFast(const std::uint8_t* in, std::int64_t read_stop, std::uint8_t* out, std::int64_t write_stop,
                Cursor& cursor, Step& step) {
  switch (ActiveSimdPath()) {
#if PKBRLE_HAVE_X86_PATHS
    case SimdPath::kAvx2:
      return DecodeFastAvx2(in, read_stop, out, write_stop, cursor, step);
    case SimdPath::kSse41:
      return DecodeFastSse41(in, read_stop, out, write_stop, cursor, step);
    case SimdPath::kSse2:
      return DecodeFastOn<SimdPath::kSse2>(in, read_stop, out, write_stop, cursor, step);
#endif
    default:
      return DecodeFastOn<SimdPath::kPortable>(in, read_stop, out, write_stop, cursor, step);
  }
}

// Each packet's place depends on the one before, so one walk over the packets
// waits on itself. The input is therefore cut into stretches, which kLanes
// walks take up side by side, their steps taken in turn so that the processor
// overlaps them; a walk that reaches the end of its stretch takes up the next
// one not yet begun, so a stretch that costs more (short packets) holds up no
// lane but its own.
constexpr std::size_t kLanes = 4;
constexpr std::size_t kMaxStretches = 64;

// A stretch as a lane takes it up: where its walk starts and where it stops.
struct Stretch {
  Cursor start;
  Cursor stop;
};

// The stretches one part of `parts` takes up: every parts-th, so that each
// part gets its share of every kind of packets an image holds.
struct PartOfStretches {
  std::size_t first = 0;
  std::size_t stride = 1;
  std::size_t count = 0;

  [[nodiscard]] std::size_t operator[](std::size_t i) const { return first + i * stride; }
};

[[nodiscard]] inline PartOfStretches PartOf(std::size_t part, std::size_t parts, std::size_t stretches) {
  return {part, parts, (stretches - part + parts - 1) / parts};
}

// body(k) for each lane k, written out in full: a loop over the lanes would
// keep their cursors in memory, where every step waits on a store.
template <typename Body, std::size_t... kK>
[[gnu::always_inline]] inline void ForEachLane(Body& body, std::index_sequence<kK...>) {
  (body(std::integral_constant<std::size_t, kK>{}), ...);
}

// Walks stretches 0 to `stretches` - 1, stretch(j) giving stretch j: each
// lane's cursor steps while more(cursor, stop) holds for every lane, then
// finish(j, cursor, stop) ends the lane's stretch alone (more no longer holds
// for it) before the lane takes up the next. The last stretches, and all of
// them when there are fewer than lanes, are walked one by one.
template <typename Take, typename More, typename Step, typename Finish>
[[gnu::always_inline]] inline void WalkStretches(std::size_t stretches, Take&& stretch, More&& more, Step&& step,
                                                 Finish&& finish) {
  if (stretches < kLanes) {
    for (std::size_t j = 0; j < stretches; ++j) {
      Stretch alone = stretch(j);
      while (more(alone.start, alone.stop)) step(alone.start);
      finish(j, alone.start, alone.stop);
    }
    return;
  }
  constexpr auto kEach = std::make_index_sequence<kLanes>{};
  // Local copies, which the image's byte stores cannot alias, so the cursors
  // can stay in registers; in arrays apart, as the compiler takes an array
  // into registers only while it is small (one of whole lanes stayed in
  // memory, and every step waited on a store).
  std::array<Cursor, kLanes> at;
  std::array<Cursor, kLanes> stops;
  std::array<std::size_t, kLanes> taken;
  std::size_t next = 0;
  auto take_up = [&](auto k) {
    const Stretch taking = stretch(next);
    at[k] = taking.start;
    stops[k] = taking.stop;
    taken[k] = next++;
  };
  ForEachLane(take_up, kEach);
  bool all = true;
  auto all_more = [&](auto k) { all &= more(at[k], stops[k]); };
  auto step_on = [&](auto k) { step(at[k]); };
  auto hand_on = [&](auto k) {
    if (next < stretches && !more(at[k], stops[k])) {
      finish(taken[k], at[k], stops[k]);
      take_up(k);
    }
  };
  for (;;) {
    for (;;) {
      all = true;
      ForEachLane(all_more, kEach);
      if (!all) break;
      ForEachLane(step_on, kEach);
    }
    if (next == stretches) break;
    ForEachLane(hand_on, kEach);
  }
  auto finish_alone = [&](auto k) {
    while (more(at[k], stops[k])) step(at[k]);
    finish(taken[k], at[k], stops[k]);
  };
  ForEachLane(finish_alone, kEach);
}

// Whether the packet loop's lanes step side by side. The portable path has
// no group step to overlap, and on the SSE2 path the lanes measured slower
// side by side than one after another; there each stretch is walked alone.
template <SimdPath kPath>
constexpr bool kSideBySide = kPath == SimdPath::kSse41 || kPath == SimdPath::kAvx2;

// The packet loop's walk of the stretches of `part`, stretch j from starts[j]
// up to stops[j] (its read stop and write stop), as DecodeFast's, reporting
// no steps; ends[j] is where stretch j's walk ended.
// Stretches of long literals are walked alone, packet by packet; the others
// in lanes, side by side where the path gains by it.
template <SimdPath kPath>
[[gnu::always_inline]] inline void DecodeStretchesOn(const std::uint8_t* in, std::uint8_t* out, PartOfStretches part,
                                                     const Cursor* starts, const Cursor* stops, Cursor* ends) {
  const auto no_steps = [](std::int64_t) {};
  // Stretch j from `at` to its stop, as DecodeFast walks it.
  const auto walk_to_stop = [&](std::size_t j, Cursor& at) {
    DecodeFastOn<kPath>(in, stops[j].read, out, stops[j].written, at, no_steps);
    ends[j] = at;
  };
  std::array<std::size_t, kMaxStretches> grouped{};
  std::size_t grouped_count = 0;
  for (std::size_t i = 0; i < part.count; ++i) {
    const std::size_t j = part[i];
    if (!MostlyLongLiterals(in, starts[j], stops[j].read)) {
      grouped[grouped_count++] = j;
      continue;
    }
    Cursor at = starts[j];
    walk_to_stop(j, at);
  }
  WalkStretches(
      grouped_count, [&](std::size_t i) { return Stretch{starts[grouped[i]], stops[grouped[i]]}; },
      [](const Cursor& at, const Cursor& stop) {
        return kSideBySide<kPath> && GroupFits(at.read, stop.read, at.written, stop.written);
      },
      [&](Cursor& at) {
        // The step's places in locals: the image's stores could alias the
        // lanes' cursors, which would be stored and loaded again around each.
        std::int64_t read = at.read;
        std::int64_t written = at.written;
        DecodeFastStep<kPath, kGroupPackets>(in, out, read, written, no_steps);
        at = {read, written};
      },
      [&](std::size_t i, Cursor& at, const Cursor&) { walk_to_stop(grouped[i], at); });
}

#if PKBRLE_HAVE_X86_PATHS
__attribute__((target("sse4.1"))) inline void DecodeStretchesSse41(const std::uint8_t* in, std::uint8_t* out,
                                                                 PartOfStretches part, const Cursor* starts,
                                                                 const Cursor* stops, Cursor* ends) {
  DecodeStretchesOn<SimdPath::kSse41>(in, out, part, starts, stops, ends);
}

__attribute__((target("avx2,bmi,bmi2"))) inline void DecodeStretchesAvx2(const std::uint8_t* in, std::uint8_t* out,
                                                                       PartOfStretches part, const Cursor* starts,
                                                                       const Cursor* stops, Cursor* ends) {
  DecodeStretchesOn<SimdPath::kAvx2>(in, out, part, starts, stops, ends);
  // The wide steps left the upper halves of the vector registers set.
  _mm256_zeroupper();
}
#endif

inline void DecodeStretches(const std::uint8_t* in, std::uint8_t* out, PartOfStretches part, const Cursor* starts,
                            const Cursor* stops, Cursor* ends) {
  switch (ActiveSimdPath()) {
#if PKBRLE_HAVE_X86_PATHS
    case SimdPath::kAvx2:
      return DecodeStretchesAvx2(in, out, part, starts, stops, ends);
    case SimdPath::kSse41:
      return DecodeStretchesSse41(in, out, part, starts, stops, ends);
    case SimdPath::kSse2:
      return DecodeStretchesOn<SimdPath::kSse2>(in, out, part, starts, stops, ends);
#endif
    default:
      return DecodeStretchesOn<SimdPath::kPortable>(in, out, part, starts, stops, ends);
  }
}

// One packet at `cursor.read`, below `size - 4`, of an input that ends at
// `size`; past the end a literal goes on with the input's last byte. Writes
// exactly the packet's bytes, at most kMaxPacketWrite.
inline void DecodeOnePacket(const std::uint8_t* in, std::int64_t size, std::uint8_t* out, Cursor& cursor) {
  const std::uint8_t control = in[cursor.read];
  const std::int64_t first = cursor.read + 1;
  std::uint8_t* to = out + cursor.written;
  if (packets::IsLiteral(control)) {
    const std::int64_t length = packets::LiteralLength(control);
    const std::int64_t present = std::min(length, size - first);
    std::memcpy(to, in + first, static_cast<std::size_t>(present));
    std::memset(to + present, in[size - 1], static_cast<std::size_t>(length - present));
    cursor.read = std::min(first + length, size);
    cursor.written += length;
  } else {
    // The control byte lies below size - 4, so its data byte is there.
    const std::int64_t length = packets::RepeatLength(control);
    std::memset(to, in[first], static_cast<std::size_t>(length));
    cursor.read = first + 1;
    cursor.written += length;
  }
}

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

#if PKBRLE_HAVE_X86_PATHS
__attribute__((target("avx2,bmi,bmi2"))) inline PacketSplit SplitPacketsAvx2(const std::uint8_t* in,
                                                                           std::int64_t size,
                                                                           std::int64_t least_stretch,
                                                                           std::size_t parts) {
  PacketSplit split = SplitPacketsOn<SimdPath::kAvx2>(in, size, least_stretch, parts);
  // The wide counting steps left the upper halves of the vector registers set.
  _mm256_zeroupper();
  return split;
}
#endif

inline PacketSplit SplitPackets(const std::uint8_t* in, std::int64_t size, std::int64_t least_stretch = kLeastStretch,
                                std::size_t parts = 1) {
  switch (ActiveSimdPath()) {
#if PKBRLE_HAVE_X86_PATHS
    case SimdPath::kAvx2:
      return SplitPacketsAvx2(in, size, least_stretch, parts);
    case SimdPath::kSse41:
    case SimdPath::kSse2:
      return SplitPacketsOn<SimdPath::kSse2>(in, size, least_stretch, parts);
#endif
    default:
      return SplitPacketsOn<SimdPath::kPortable>(in, size, least_stretch, parts);
  }
}

// The image size the packets of `in[0, size)` make.
inline std::int64_t DecodedSize(const std::uint8_t* in, std::int64_t size) {
  return SplitPackets(in, size).image_size;
}

// Decodes the packets of `in[0, size)` from `cursor`. When `input_ends`, the
// input ends at `size` and every packet below size - 4 is decoded; otherwise
// more input follows, and packets are decoded only while the bytes held back
// at the end tell that they lie wholly before the trailer. `output` gives
// data() and write_stop() (as for DecodeFast) and MakeRoom(cursor), called
// when the cursor has passed the stop.
template <typename Output, typename Step>
void DecodePackets(const std::uint8_t* in, std::int64_t size, bool input_ends, Cursor& cursor, Output& output,
                   Step&& step) {
  const std::int64_t fast_stop = std::min(size - kTrailerSize, size - kMaxPacketRead);
  const std::int64_t packets_end = input_ends ? size - kTrailerSize : fast_stop - kTrailerSize;
  while (cursor.read < packets_end) {
    DecodeFast(in, std::min(fast_stop, packets_end), output.data(), output.write_stop(), cursor, step);
    if (cursor.read >= packets_end) break;
    if (cursor.written > output.write_stop()) {
      output.MakeRoom(cursor);
      continue;
    }
    // The last packets, which may reach past the end of the input.
    DecodeOnePacket(in, size, output.data(), cursor);
    step(cursor.read);
  }
}

// Decodes the whole input `in[0, size)`, taken up in the stretches of
// `split`, into `output`, sized for the image; `cursor` ends as
// DecodePackets' would. The stretches are decoded in the split's parts side
// by side. Reports no steps.
template <typename Output>
void DecodeSplit(const std::uint8_t* in, std::int64_t size, const PacketSplit& split, Cursor& cursor,
                 Output& output) {
  if (split.stretches == 1) {
    DecodePackets(in, size, true, cursor, output, [](std::int64_t) {});
    return;
  }
  // Each stretch stops writing short of the next one's first bytes, which
  // another part may be writing, and ends in exact packets.
  const std::size_t last = split.stretches - 1;
  std::array<Cursor, kMaxStretches> stops{};
  for (std::size_t j = 0; j < last; ++j) stops[j] = {split.starts[j + 1].read, split.starts[j + 1].written - kOverwrite};
  stops[last] = {std::min(size - kTrailerSize, size - kMaxPacketRead), output.write_stop()};
  std::array<Cursor, kMaxStretches> ends{};
  std::uint8_t* out = output.data();
  RunInParts(split.parts, [&](std::size_t part) {
    const PartOfStretches own = PartOf(part, split.parts, split.stretches);
    DecodeStretches(in, out, own, split.starts.data(), stops.data(), ends.data());
    for (std::size_t i = 0; i < own.count; ++i) {
      const std::size_t j = own[i];
      if (j == last) continue;
      while (ends[j].read < split.starts[j + 1].read) DecodeOnePacket(in, size, out, ends[j]);
    }
  });
  cursor = ends[last];
  DecodePackets(in, size, true, cursor, output, [](std::int64_t) {});
}

// The whole-buffer decode of `in[0, size)` into `image` without progress, in
// stretches of at least `least_stretch` input bytes (kLeastStretch but in
// tests), counted and decoded in `parts` parts side by side.
// Returns the read offset after the last packet, `size` at most.
std::int64_t DecodeInStretches(const std::uint8_t* in, std::int64_t size, ByteBuffer& image,
                               std::int64_t least_stretch, std::size_t parts);

}  // namespace pkb::decode_core
