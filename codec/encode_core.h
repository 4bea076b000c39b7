// The packet choice shared by the whole-buffer encoder and the stream encoder.
// Packets are found from a mask of equal neighbours over 64 bytes, and long
// ones with block-wide scans, instead of walking the three-state machine byte
// by byte; the packets are the same:
//  - two equal bytes at the start make a repeat of the whole run, cut at 125;
//  - otherwise a literal runs up to the byte before the first two equal
//    neighbours, cut at 125;
//  - after either, the next byte starts afresh.
// So a packet depends on no more than the 125 image bytes from its start.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "codec/packets.h"
#include "codec/run_scan.h"
#include "codec/simd_path.h"

#if PKBRLE_HAVE_X86_PATHS
#include <immintrin.h>
#endif

namespace pkb::encode_core {

using packets::kMaxEncodedLength;
// Room a packet needs in the output: its control byte, then a copy of 16 image
// bytes or the whole literal; and the room for the packets of a window, which
// hold 63 image bytes at most, one control byte for each.
constexpr std::int64_t kShortCopy = 16;
constexpr std::int64_t kMaxPacketWrite = std::max(1 + std::max(kShortCopy, kMaxEncodedLength), 2 * 63 + kShortCopy);

struct Packet {
  std::int64_t length;  // image bytes
  bool repeat;
};

namespace portable {

// The packet at `from` of an image that ends at `end` (or goes on past it when
// `end` is from + 125 or more); blocks may be read up to `readable`.
inline Packet NextPacket(const std::uint8_t* image, std::int64_t from, std::int64_t end, std::int64_t readable) {
  const std::int64_t limit = std::min(end, from + kMaxEncodedLength);
  if (from + 1 < end && image[from + 1] == image[from])
    return {run_scan::RunEnd(image, image[from], from + 2, limit, readable) - from, true};
  // The literal stops before the first of two equal neighbours inside it.
  const std::int64_t repeat = run_scan::FirstRepeat(image, from + 2, limit, readable);
  return {(repeat < limit ? repeat - 1 : limit) - from, false};
}

}  // namespace portable

// Packets from the mask of equal neighbours. In the 64 bytes from a packet
// start s, let S(i) tell that byte s + i starts a run: it differs from its
// left neighbour, and byte s starts one in any case since a packet starts
// afresh. A run of two or more bytes is one repeat, and the run starts between
// two of them that are single bytes belong to one literal, so packet i starts
// where S(i) holds and either S(i + 1) or S(i - 1) fails. A packet that ends
// inside the 64 bytes is shorter than 125 and needs no cut; it is a repeat when
// its second byte equals its first.
constexpr std::int64_t kWindowBits = 64;
// A window reads the byte after its 64.
constexpr std::int64_t kWindowReads = kWindowBits + 1;

namespace portable {

// Bit j tells whether at[j + 1] equals at[j], for j from 0 to 63.
inline std::uint64_t EqualNeighbours(const std::uint8_t* at) {
  using words::Word;
  constexpr Word kLowSeven = 0x7F7F7F7F7F7F7F7F;
  constexpr Word kGather = 0x0102040810204080;  // byte k's bit 0 to bit 56 + k
  std::uint64_t mask = 0;
  for (std::int64_t word = 0; word < kWindowBits / words::kWordBytes; ++word) {
    const std::int64_t offset = word * words::kWordBytes;
    const Word differ = words::LoadWord(at + offset + 1) ^ words::LoadWord(at + offset);
    // The high bit of each zero byte, exactly (no borrow between bytes).
    const Word zero = ~(((differ & kLowSeven) + kLowSeven) | differ) & run_scan::portable::kHighBits;
    mask |= (((zero >> 7) * kGather) >> 56) << offset;
  }
  return mask;
}

}  // namespace portable

#if PKBRLE_HAVE_SSE2
namespace sse2 {

inline std::uint64_t EqualNeighbours(const std::uint8_t* at) {
  std::uint64_t mask = 0;
  for (std::int64_t block = 0; block < kWindowBits; block += run_scan::sse2::kBlock) {
    const std::uint64_t equal =
        run_scan::sse2::EqualMask(run_scan::sse2::Load(at + block + 1), run_scan::sse2::Load(at + block));
    mask |= equal << block;
  }
  return mask;
}

}  // namespace sse2
using sse2::EqualNeighbours;
#else
using portable::EqualNeighbours;
#endif

// Hands `emit(packet, start)` each packet that starts and ends in the 64
// bytes from the packet start `from`, its start counted from `from`; of the
// bytes from `from`, kWindowReads belong to the image and kWindowBits +
// kShortCopy can be read. Returns the start of the packet after them, `from`
// when the first packet is longer. The loop takes the packets off the mask one bit
// at a time, so nothing in it waits for a packet's length.
template <typename Emit>
std::int64_t EmitWindow(std::int64_t from, std::uint64_t equal, Emit&& emit) {
  const std::uint64_t run_starts = ~equal << 1 | 1;
  std::uint64_t starts = run_starts & (equal | ~(run_starts << 1));
  std::int64_t at = 0;
  starts &= starts - 1;
  while (starts != 0) {
    // Unsigned, so that widening it costs nothing.
    const std::int64_t next = static_cast<std::uint32_t>(std::countr_zero(starts));
    starts &= starts - 1;
    emit(Packet{next - at, ((equal >> at) & 1U) != 0}, at);
    at = next;
  }
  return from + at;
}

// Writes `packet`, taken from image[from], at `out`, which has room for
// kMaxPacketWrite bytes; returns the bytes it makes. `spare_bytes` tells that
// kShortCopy bytes can be read from image[from] whatever the packet. A
// repeat's data byte is the first image byte, as a literal's is, so both start
// with the same copy.
inline std::int64_t WritePacket(std::uint8_t* out, const std::uint8_t* image, std::int64_t from, Packet packet,
                                bool spare_bytes) {
  const std::int64_t repeat_mask = -static_cast<std::int64_t>(packet.repeat);
  // A literal's control is length - 1, a repeat's 1 - length: the same negated.
  const std::int64_t literal_control = packet.length - 1;
  out[0] = static_cast<std::uint8_t>((literal_control ^ repeat_mask) - repeat_mask);
  const std::int64_t copy = 1 + (literal_control & ~repeat_mask);
  if (copy <= kShortCopy && spare_bytes)
    std::memcpy(out + 1, image + from, kShortCopy);
  else
    std::memcpy(out + 1, image + from, static_cast<std::size_t>(copy));
  return 1 + copy;
}

// The control byte and the output bytes of each packet a window can hold, by
// its length and kind, looked up rather than worked out.
struct WindowPacketBytes {
  std::uint8_t control;
  std::uint8_t written;
};
inline constexpr std::array<WindowPacketBytes, 2 * kWindowBits> kWindowPackets = [] {
  std::array<WindowPacketBytes, 2 * kWindowBits> entries{};
  for (std::int64_t length = 1; length < kWindowBits; ++length) {
    const auto index = static_cast<std::size_t>(2 * length);
    entries[index] = {packets::LiteralControl(length), static_cast<std::uint8_t>(1 + length)};
    entries[index + 1] = {packets::RepeatControl(length), 2};
  }
  return entries;
}();

// Writes a packet of a window, from `bytes` on, at `out`; returns the bytes it
// makes. kShortCopy bytes can be read from `bytes` whatever the packet.
inline std::int64_t WriteWindowPacket(std::uint8_t* out, const std::uint8_t* bytes, Packet packet) {
  const WindowPacketBytes entry =
      kWindowPackets[static_cast<std::size_t>(2 * packet.length) + static_cast<std::size_t>(packet.repeat)];
  out[0] = entry.control;
  std::memcpy(out + 1, bytes, kShortCopy);
  if (entry.written > 1 + kShortCopy) [[unlikely]]
    std::memcpy(out + 1, bytes, entry.written - std::size_t{1});
  return entry.written;
}

// The step of a loop that reports no progress: the packets may then be
// written many at a time, since nothing needs to see them one by one.
struct NoSteps {
  void operator()(std::int64_t /*length*/, std::int64_t /*end*/) const {}
};

// Where a packet loop stands: the image bytes read and the output pointer.
// Loops take it and give it back by value: held in memory, as the caller's
// variables or behind a reference, every byte store might change it, and each
// packet would wait to load it again.
struct Place {
  std::int64_t read;
  std::uint8_t* to;
};

#if PKBRLE_HAVE_X86_PATHS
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

inline __m128i Load(const std::uint8_t* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }

// Bytes first, first + 1, ... first + 15.
inline __m128i Lanes(std::int64_t first) {
  return _mm_add_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                      _mm_set1_epi8(static_cast<char>(first)));
}

// The helpers below are compiled for byte shuffles and inlined into the
// paths that have them.
#define PKBRLE_SHUFFLES __attribute__((target("ssse3"), always_inline))

// 0xFF in byte i where bit i of the 16 low bits of `mask` is set.
PKBRLE_SHUFFLES inline __m128i BitsToBytes(std::uint64_t mask) {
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

// The 64 bits of `bits` to the even bits of 128: a carry-less product of the
// number and itself, one instruction of the AVX path. It is written out since
// the helpers that inline it are compiled for the paths without it as well.
[[gnu::always_inline]] inline __m128i SquareCarryless(std::uint64_t bits) {
  __m128i square = _mm_set_epi64x(0, static_cast<long long>(bits));
  asm("vpclmulqdq $0, %0, %0, %0" : "+x"(square));
  return square;
}

// Bit 2i of the result: bit i of `even`; bit 2i + 1: bit i of `odd`.
template <bool kCarryless>
[[gnu::always_inline]] inline __m128i Interleave(std::uint64_t even, std::uint64_t odd) {
  if constexpr (kCarryless) {
    return _mm_or_si128(SquareCarryless(even), _mm_slli_epi64(SquareCarryless(odd), 1));
  } else {
    return _mm_set_epi64x(static_cast<long long>(Spread(even >> 32) | Spread(odd >> 32) << 1),
                          static_cast<long long>(Spread(even) | Spread(odd) << 1));
  }
}

// The minimum of each byte of `bytes` and the bytes after it, `after` standing
// for every byte past the vector.
PKBRLE_SHUFFLES inline __m128i MinimumFromHere(__m128i bytes, __m128i after) {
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
PKBRLE_SHUFFLES inline std::int64_t EncodeWindow(const std::uint8_t* window, std::uint8_t*& to) {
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
PKBRLE_SHUFFLES inline Place EncodeWindowsOn(const std::uint8_t* image, std::int64_t packets_end, Place at,
                                             const std::uint8_t* stop) {
  while (at.read + kWindowBits + kShortCopy <= packets_end && at.to <= stop) {
    const std::int64_t taken = EncodeWindow<kCarryless>(image + at.read, at.to);
    if (taken == 0) break;
    at.read += taken;
  }
  return at;
}

__attribute__((target("sse4.1"))) inline Place EncodeWindowsSse41(const std::uint8_t* image, std::int64_t packets_end,
                                                                  Place at, const std::uint8_t* stop) {
  return EncodeWindowsOn<false>(image, packets_end, at, stop);
}

__attribute__((target("avx2,bmi,bmi2"))) inline Place EncodeWindowsAvx2(const std::uint8_t* image,
                                                                        std::int64_t packets_end, Place at,
                                                                        const std::uint8_t* stop) {
  return EncodeWindowsOn<true>(image, packets_end, at, stop);
}

#undef PKBRLE_SHUFFLES

}  // namespace bulk
#endif

using EncodeWindowsFn = Place (*)(const std::uint8_t* image, std::int64_t packets_end, Place at,
                                  const std::uint8_t* stop);

// The whole-window writer of this process's path; none on the paths without
// byte shuffles.
inline EncodeWindowsFn WholeWindows() {
#if PKBRLE_HAVE_X86_PATHS
  switch (ActiveSimdPath()) {
    case SimdPath::kAvx2:
      return bulk::EncodeWindowsAvx2;
    case SimdPath::kSse41:
      return bulk::EncodeWindowsSse41;
    default:
      break;
  }
#endif
  return nullptr;
}

// Encodes image[read, size) into `output` while a packet's 125 bytes are known:
// all of them when `input_ends`, otherwise those that end 125 or more bytes
// before `size`. `step(length, read)` follows each packet. `output` gives
// Resume(), where to go on writing, and Stop(): up to there and
// kMaxPacketWrite bytes past it may be written, and once the pointer is past
// it Pass(pointer) takes the bytes and tells where to go on. Pause(pointer)
// keeps the place for the next call.
template <typename Output, typename Step>
void EncodePackets(const std::uint8_t* image, std::int64_t size, bool input_ends, std::int64_t& read, Output& output,
                   Step&& step) {
  const std::int64_t packets_end = input_ends ? size : size - kMaxEncodedLength;
  // Without steps to take, whole windows at once where the path has them.
  const EncodeWindowsFn whole_windows = std::is_same_v<std::remove_cvref_t<Step>, NoSteps> ? WholeWindows() : nullptr;
  Place at{read, output.Resume()};
  std::uint8_t* stop = output.Stop();
  const std::uint8_t* window = image;
  const auto write_in_window = [&](Packet packet, std::int64_t from) {
    at.to += WriteWindowPacket(at.to, window + from, packet);
    step(packet.length, window - image + from + packet.length);
  };
  // After a repeat cut at its longest the run most likely goes on, and a
  // window would only find its first packet too long.
  bool in_long_run = false;
  while (at.read < packets_end) {
    if (at.to > stop) [[unlikely]] {
      at.to = output.Pass(at.to);
      stop = output.Stop();
    }
    if (!in_long_run && at.read + kWindowBits + kShortCopy <= packets_end) {
      const std::int64_t before = at.read;
      if (whole_windows != nullptr) {
        at = whole_windows(image, packets_end, at, stop);
      } else {
        window = image + at.read;
        at.read = EmitWindow(at.read, EqualNeighbours(window), write_in_window);
      }
      if (at.read != before) continue;
    }
    // A packet of 64 bytes or more, or one near the end.
    const Packet packet = portable::NextPacket(image, at.read, size, size);
    at.to += WritePacket(at.to, image, at.read, packet, at.read + kShortCopy <= size);
    at.read += packet.length;
    step(packet.length, at.read);
    in_long_run = packet.repeat && packet.length == kMaxEncodedLength;
  }
  read = at.read;
  output.Pause(at.to);
}

}  // namespace pkb::encode_core
