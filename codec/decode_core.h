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

#include "codec/codec.h"
#include "codec/packets.h"
#include "codec/simd_path.h"
#include "codec/words.h"

#if PKBRLE_HAVE_X86_PATHS
#include <emmintrin.h>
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
constexpr std::int64_t kGroupPackets = 16;
constexpr std::int64_t kGroupReads = 2 * kGroupPackets;
constexpr std::int64_t kGroupWrites = kGroupPackets * kShortPacket;
constexpr std::uint8_t kLongestShortRepeat = 15;

// 1 - c, the image length of a literal of one byte (c = 0) and of a repeat
// (257 - c), lies in 1..15 exactly when -c lies in 0..14.
[[nodiscard]] constexpr bool IsShortControl(std::uint8_t control) {
  return static_cast<std::uint8_t>(0 - control) < kLongestShortRepeat;
}

// Bit i set where byte i, read as a control byte, is a short packet's.
inline std::uint64_t ShortControls(__m128i bytes) {
  const __m128i negated = _mm_sub_epi8(_mm_setzero_si128(), bytes);
  const __m128i capped = _mm_min_epu8(negated, _mm_set1_epi8(kLongestShortRepeat - 1));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(capped, negated)));
}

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
  const std::uint64_t short_controls = ShortControls(low) | ShortControls(high) << kShortPacket;
  constexpr std::uint64_t kEvenBits = 0x55555555;
  constexpr std::uint64_t kPastGroup = std::uint64_t{1} << kGroupReads;
  const auto packets = static_cast<std::int64_t>(std::countr_zero((~short_controls & kEvenBits) | kPastGroup)) / 2;
  const __m128i one = _mm_set1_epi8(1);
  const __m128i lengths = EvenBytes(_mm_sub_epi8(one, low), _mm_sub_epi8(one, high));
  const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  // Lengths past the group count as 0, so their junk lands where the next
  // packet is written.
  const __m128i kept = _mm_and_si128(lengths, _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(packets)), lanes));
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

// The packets at in[0], in[2], ... in[30] while each is two input bytes long
// (a literal of one byte, control 00, or any repeat, 80 to FF): how many and
// the image bytes they give, found without following them one by one. Such a
// packet's image length is 1 - c as a byte: 1 for 00, 2 for FF, 129 for 80.
struct Pairs {
  std::int64_t packets;      // 0 to 16
  std::int64_t image_bytes;  // what they give
};

inline Pairs CountPairs(const std::uint8_t* in) {
  const __m128i low = Load(in);
  const __m128i high = Load(in + kShortPacket);
  const __m128i one = _mm_set1_epi8(1);
  // Two bytes long exactly when c, read as a signed byte, is 0 or below.
  const std::uint64_t pairs = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(one, low))) |
                              static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(one, high))) << kShortPacket;
  constexpr std::uint64_t kEvenBits = 0x55555555;
  constexpr std::uint64_t kPastGroup = std::uint64_t{1} << kGroupReads;
  const auto packets = static_cast<std::int64_t>(std::countr_zero((~pairs & kEvenBits) | kPastGroup)) / 2;
  // The first 2 * packets bytes are kept: a window into 32 set bytes then 32 clear ones.
  alignas(16) static constexpr std::array<std::uint8_t, 2 * kGroupReads> kKept = [] {
    std::array<std::uint8_t, 2 * kGroupReads> kept{};
    for (std::int64_t i = 0; i < kGroupReads; ++i) kept[static_cast<std::size_t>(i)] = 0xFF;
    return kept;
  }();
  const std::uint8_t* kept = kKept.data() + kGroupReads - 2 * packets;
  const __m128i even = _mm_set1_epi16(0x00FF);
  const __m128i lengths_low = _mm_and_si128(_mm_and_si128(_mm_sub_epi8(one, low), even), Load(kept));
  const __m128i lengths_high =
      _mm_and_si128(_mm_and_si128(_mm_sub_epi8(one, high), even), Load(kept + kShortPacket));
  const __m128i sums = _mm_add_epi64(_mm_sad_epu8(lengths_low, _mm_setzero_si128()),
                                     _mm_sad_epu8(lengths_high, _mm_setzero_si128()));
  const std::int64_t image_bytes = _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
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
  // The next control byte's offset from arithmetic, not from the table: the
  // load would lengthen the chain from one packet to the next.
  const std::int64_t literal_mask = -std::int64_t{literal};
  read += 2 + (control & literal_mask);
}

// DecodeFast on one path; the x86 paths are compiled for their instructions
// below.
template <SimdPath kPath, typename Step>
[[gnu::always_inline]] inline void DecodeFastOn(const std::uint8_t* in, std::int64_t read_stop, std::uint8_t* out,
                                                std::int64_t write_stop, Cursor& cursor, Step& step) {
  std::int64_t read = cursor.read;
  std::int64_t written = cursor.written;
#if PKBRLE_HAVE_X86_PATHS
  // A group where short packets begin, then the packet after it whatever it
  // is, so that no branch asks whether the group was whole. Runs of long
  // packets, where the branch is learnt, skip the group.
  if constexpr (kPath != SimdPath::kPortable) {
    while (read + simd::kGroupReads < read_stop && written + simd::kGroupWrites <= write_stop) {
      if (simd::IsShortControl(in[read])) {
        const simd::Group group = simd::DecodeGroup<kPath>(in + read, out + written);
        for (std::int64_t i = 1; i <= group.packets; ++i) step(read + 2 * i);
        read += 2 * group.packets;
        written += group.image_bytes;
      }
      DecodeFastPacket<kPath>(in, out, read, written);
      step(read);
    }
  }
#endif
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

// The image size the packets of `in[0, size)` make by DecodePackets' rules:
// every packet that starts below size - 4 counts whole, a literal cut short
// by the end included. Only the control bytes are read. Each step depends on
// the one before, so on x86 the two-byte packets that short runs are made of
// are counted 16 at a time, and no step branches on the packet's kind.
template <SimdPath kPath>
std::int64_t DecodedSizeOn(const std::uint8_t* in, std::int64_t size) {
  const std::int64_t packets_end = size - kTrailerSize;
  std::int64_t read = 0;
  std::int64_t written = 0;
  const auto count_one = [in, &read, &written] {
    const std::uint8_t control = in[read];
    written += kPacketLengths[control];
    const std::int64_t literal_mask = -std::int64_t{packets::IsLiteral(control)};
    read += 2 + (control & literal_mask);
  };
#if PKBRLE_HAVE_X86_PATHS
  if constexpr (kPath != SimdPath::kPortable) {
    // Runs of longer literals, where the branch is learnt, skip the group.
    while (read + simd::kGroupReads < packets_end) {
      if (static_cast<std::int8_t>(in[read]) <= 0) {
        const simd::Pairs pairs = simd::CountPairs(in + read);
        read += 2 * pairs.packets;
        written += pairs.image_bytes;
      }
      // The packet after them, whatever it is, still starts below packets_end.
      count_one();
    }
  }
#endif
  while (read < packets_end) count_one();
  return written;
}

inline std::int64_t DecodedSize(const std::uint8_t* in, std::int64_t size) {
  return ActiveSimdPath() == SimdPath::kPortable ? DecodedSizeOn<SimdPath::kPortable>(in, size)
                                                 : DecodedSizeOn<SimdPath::kSse2>(in, size);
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

}  // namespace pkb::decode_core
