// The packet loop on one path: a packet of up to 16 image bytes is written as
// 16 bytes at once, picked without a branch between the literal's bytes and
// the repeat's value; longer packets take another, well-predicted path.
// Short-run images are nearly all short packets whose kind changes at random,
// where a branch per packet would miss half the time; on the SIMD paths a run
// of them is placed as a group (simd::DecodeGroup, simd::DecodeTinyGroup).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "codec/decode_packet.h"
#include "codec/packets.h"
#include "codec/simd_path.h"
#include "codec/words.h"

#if PKBRLE_HAVE_SSE_INTRINSICS
#include <immintrin.h>
#endif

namespace pkb::decode_core {

#if PKBRLE_HAVE_SSE_INTRINSICS
namespace simd {

// The helpers that are not templates are inlined everywhere: each path's file
// compiles them for its own instructions, and none may stand alone, where
// the linker could take one path's copy for another path.
[[gnu::always_inline]] inline __m128i Load(const std::uint8_t* bytes) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}
[[gnu::always_inline]] inline void Store(std::uint8_t* to, __m128i bytes) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
}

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

[[gnu::always_inline]] inline std::uint64_t ShortControls(__m128i bytes, std::uint8_t longest = kLongestShortRepeat) {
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
[[gnu::always_inline]] inline std::int64_t ShortPacketsAtFront(__m128i low, __m128i high, std::uint8_t longest) {
  return MarkedAtFront(ShortControls(low, longest) | ShortControls(high, longest) << kShortPacket);
}

// The bytes of `lengths` before byte `count`, the rest cleared (all of them
// for a count of 0 or below).
[[gnu::always_inline]] inline __m128i FirstBytes(__m128i lengths, std::int64_t count) {
  const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm_and_si128(lengths, _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(count)), lanes));
}

// The sum of the two 64-bit halves of `sums`.
[[gnu::always_inline]] inline std::int64_t SumOfHalves(__m128i sums) {
  return _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
}

// The sum of the bytes of `bytes`, and of those of `low` and `high`.
[[gnu::always_inline]] inline std::int64_t SumOfBytes(__m128i bytes) { return SumOfHalves(_mm_sad_epu8(bytes, _mm_setzero_si128())); }
[[gnu::always_inline]] inline std::int64_t SumOfBytes(__m128i low, __m128i high) {
  return SumOfHalves(_mm_add_epi64(_mm_sad_epu8(low, _mm_setzero_si128()), _mm_sad_epu8(high, _mm_setzero_si128())));
}

// The even bytes of `low`, then those of `high`.
[[gnu::always_inline]] inline __m128i EvenBytes(__m128i low, __m128i high) {
  const __m128i even = _mm_set1_epi16(0x00FF);
  return _mm_packus_epi16(_mm_and_si128(low, even), _mm_and_si128(high, even));
}

// Whether a group is worth starting at in[0]: its first packet is short, and
// for a walk that reports each packet's end (a decode with progress) the
// three after it too. In a saved game's image short runs come a few at a time
// between literals, and there a group that ends after a packet or two, its
// steps reported one by one after it, costs more than those packets alone:
// a decode with progress of such an image took 52 ms on the SSE4.1 path
// against 30 on the portable one, 34 with this check, while one of short runs
// alone takes as long as before. Without progress the check costs more than
// it gives (short runs 8% slower in one walk), so there the first packet decides.
constexpr std::uint64_t kFirstFourPackets = 0x55;

template <bool kReporting>
[[gnu::always_inline]] inline bool StartsGroup(const std::uint8_t* in, std::uint8_t longest) {
  if constexpr (kReporting)
    return (ShortControls(Load(in), longest) & kFirstFourPackets) == kFirstFourPackets;
  else
    return IsShortControl(in[0], longest);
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

// The bytes of `bytes` that `picks` names, a byte shuffle (SSSE3 and up).
template <SimdPath kPath>
[[gnu::always_inline]] inline __m128i ShuffleBytes(__m128i bytes, __m128i picks) {
  static_assert(kPath == SimdPath::kSse41 || kPath == SimdPath::kAvx2 || kPath == SimdPath::kSimd128);
  return _mm_shuffle_epi8(bytes, picks);
}

#if PKBRLE_HAVE_X86_PATHS
// On the AVX2 path the tiny controls of a group of 32 (ShortControls of its
// four vectors) come from two wide steps, one link shorter on the chain from
// group to group.
template <SimdPath kPath>
[[gnu::always_inline]] inline std::uint64_t TinyControlsWide(const std::uint8_t* in) {
  static_assert(kPath == SimdPath::kAvx2);
  const __m256i moves = _mm256_set1_epi8(static_cast<char>(ShortMove(kLongestTinyRepeat)));
  const __m256i bounds = _mm256_set1_epi8(static_cast<char>(ShortBound(kLongestTinyRepeat)));
  const auto* wide = reinterpret_cast<const __m256i*>(in);
  const __m256i low = _mm256_loadu_si256(wide);
  const __m256i high = _mm256_loadu_si256(wide + 1);
  const auto low_marks =
      static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(bounds, _mm256_add_epi8(low, moves))));
  const auto high_marks =
      static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(bounds, _mm256_add_epi8(high, moves))));
  return low_marks | std::uint64_t{high_marks} << kGroupReads;
}
#endif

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
#if PKBRLE_HAVE_X86_PATHS
  if constexpr (kPath == SimdPath::kAvx2 && kHalves == 2) {
    tiny_controls = TinyControlsWide<kPath>(in);
  } else
#endif
  {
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

}  // namespace simd
#endif

// The first kShortPacket bytes of a packet, whatever its kind: the literal's
// bytes or the repeated value, chosen by a mask rather than a branch.
template <SimdPath kPath>
[[gnu::always_inline]] inline void WriteShortPacket(std::uint8_t* to, const std::uint8_t* data, bool literal) {
#if PKBRLE_HAVE_SSE_INTRINSICS
  if constexpr (kPath == SimdPath::kSse41 || kPath == SimdPath::kAvx2 || kPath == SimdPath::kSimd128) {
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
constexpr bool kGroups = PKBRLE_HAVE_SSE_INTRINSICS && kPath != SimdPath::kPortable;

// Whether a group, and the packet after it, may start at `read`, `written`.
#if PKBRLE_HAVE_SSE_INTRINSICS
static_assert(simd::kTinyGroupWrites <= kGroupWrites);
#endif
[[nodiscard, gnu::always_inline]] inline bool GroupFits(std::int64_t read, std::int64_t read_stop, std::int64_t written,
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
#if PKBRLE_HAVE_SSE_INTRINSICS
  if constexpr (kGroups<kPath>) {
    // Only the steps that report hold state: the others are empty lambdas.
    constexpr bool kReporting = !std::is_empty_v<Step>;
    // The tiny group shuffles bytes, which the SSE2 path cannot.
    simd::Group group{0, 0};
    bool tiny = false;
    if constexpr (kPath != SimdPath::kSse2) {
      tiny = simd::StartsGroup<kReporting>(in + read, simd::kLongestTinyRepeat);
      if (tiny) group = simd::DecodeTinyGroup<kPath, kTinyPackets>(in + read, out + written);
    }
    if (!tiny && simd::StartsGroup<kReporting>(in + read, simd::kLongestShortRepeat))
      group = simd::DecodeGroup<kPath>(in + read, out + written);
    for (std::int64_t i = 1; i <= group.packets; ++i) step(read + 2 * i);
    read += 2 * group.packets;
    written += group.image_bytes;
  }
#endif
  DecodeFastPacket<kPath>(in, out, read, written);
  step(read);
}

// DecodeFast on one path, compiled for its instructions in the path's kernel
// file (codec/kernels_on.h). Where the packets are mostly long literals they go one at a time: a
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

}  // namespace pkb::decode_core
