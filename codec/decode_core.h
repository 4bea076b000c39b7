// The packet loop shared by the whole-buffer decoder and the stream decoder.
// Each packet's image bytes are written as two 8-byte words picked without a
// branch between the literal's bytes and the repeat's value; only packets of
// more than 16 bytes take a second, well-predicted path. Short-run images are
// nearly all short packets whose kind changes at random, where a branch per
// packet would miss half the time.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "codec/codec.h"
#include "codec/packets.h"
#include "codec/run_scan.h"
#include "codec/words.h"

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

// The bytes of a packet longer than kShortPacket past its first kShortPacket,
// two words at a time; may write up to 15 bytes past the packet's end.
inline void WriteLongPacket(const std::uint8_t* data, bool literal, std::int64_t length, std::uint8_t* to) {
  using words::Word;
  if (literal) {
    for (std::int64_t at = kShortPacket; at < length; at += kShortPacket) {
      const Word low = words::LoadWord(data + at);
      const Word high = words::LoadWord(data + at + words::kWordBytes);
      words::StoreWord(to + at, low);
      words::StoreWord(to + at + words::kWordBytes, high);
    }
  } else {
    const Word repeated = words::Broadcast(data[0]);
    for (std::int64_t at = kShortPacket; at < length; at += kShortPacket) {
      words::StoreWord(to + at, repeated);
      words::StoreWord(to + at + words::kWordBytes, repeated);
    }
  }
}

struct Cursor {
  std::int64_t read = 0;     // offset of the next control byte
  std::int64_t written = 0;  // image bytes written
};

#if PKBRLE_HAVE_SSE2
namespace sse2 {

// A group: the packets at in[0], in[2], ... in[14] while each is two input
// bytes long and gives at most 16 image bytes (a literal of one byte, control
// 00, or a repeat of up to 16, F1 to FF), which is what short runs are made
// of. Their controls are checked all at once and their places in the image
// summed in one multiplication, so no packet waits for the one before.
constexpr std::int64_t kGroupPackets = 8;
constexpr std::int64_t kGroupReads = 2 * kGroupPackets;
constexpr std::int64_t kGroupWrites = kGroupPackets * kShortPacket;

[[nodiscard]] constexpr bool IsShortControl(std::uint8_t control) {
  return static_cast<std::uint8_t>(0 - control) < 16;
}

struct Group {
  std::int64_t packets;      // 0 to 8
  std::int64_t image_bytes;  // what they wrote
};

// Writes the group's bytes at `out`, and up to kGroupWrites bytes of junk past
// them, which the packets after the group write over.
inline Group DecodeGroup(const std::uint8_t* in, std::uint8_t* out) {
  const __m128i bytes = run_scan::sse2::Load(in);
  // 1 - c is the image length of a literal of one byte (c = 0) and of a
  // repeat (257 - c); it lies in 1..16 exactly when -c has no high nibble.
  const __m128i lengths = _mm_sub_epi8(_mm_set1_epi8(1), bytes);
  const __m128i negated = _mm_sub_epi8(_mm_setzero_si128(), bytes);
  const unsigned short_controls = static_cast<unsigned>(_mm_movemask_epi8(
      _mm_cmpeq_epi8(_mm_and_si128(negated, _mm_set1_epi8(static_cast<char>(0xF0))), _mm_setzero_si128())));
  // The controls sit at the even bytes; count the short ones at the front.
  const auto packets = static_cast<std::int64_t>(std::countr_zero(~short_controls & 0x15555U)) / 2;
  // Control and data bytes apart: lengths at the even bytes, values at the odd.
  const __m128i even = _mm_set1_epi16(0x00FF);
  const auto length_bytes = static_cast<std::uint64_t>(
      _mm_cvtsi128_si64(_mm_packus_epi16(_mm_and_si128(lengths, even), _mm_setzero_si128())));
  const auto values =
      static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(_mm_srli_epi16(bytes, 8), _mm_setzero_si128())));
  // Lengths past the group count as 0, so their junk lands where the next
  // packet is written. Byte i of `ends` is the sum of lengths 0 to i, at most 128.
  const std::uint64_t kept = packets == kGroupPackets ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * packets)) - 1;
  const std::uint64_t ends = (length_bytes & kept) * words::kEveryByte;
  const std::uint64_t starts = ends << 8;
  for (std::int64_t i = 0; i < kGroupPackets; ++i) {
    const auto value = static_cast<std::uint8_t>(values >> (8 * i));
    std::uint8_t* to = out + ((starts >> (8 * i)) & 0xFF);
    words::StoreWord(to, words::Broadcast(value));
    words::StoreWord(to + words::kWordBytes, words::Broadcast(value));
  }
  return {packets, static_cast<std::int64_t>(ends >> 56)};
}

}  // namespace sse2
#endif

// One packet at in[read] written at out[written], as DecodeFast may.
inline void DecodeFastPacket(const std::uint8_t* in, std::uint8_t* out, std::int64_t& read, std::int64_t& written) {
  using words::Word;
  const std::uint8_t control = in[read];
  const std::uint8_t* data = in + read + 1;
  const bool literal = packets::IsLiteral(control);
  const Word literal_mask = Word{0} - Word{literal};
  const Word repeated = words::Broadcast(data[0]);
  const std::int64_t length = kPacketLengths[control];
  for (std::int64_t half = 0; half < kShortPacket; half += words::kWordBytes) {
    const Word word = (words::LoadWord(data + half) & literal_mask) | (repeated & ~literal_mask);
    words::StoreWord(out + written + half, word);
  }
  if (length > kShortPacket) [[unlikely]]
    WriteLongPacket(data, literal, length, out + written);
  written += length;
  // The next control byte's offset from arithmetic, not from the table: the
  // load would lengthen the chain from one packet to the next.
  read += 2 + static_cast<std::int64_t>(control & literal_mask);
}

// Decodes whole packets while `cursor.read` is below `read_stop` and
// `cursor.written` is at or below `write_stop`. The caller sees to it that
// kMaxPacketRead bytes can be read from every offset below `read_stop` and
// kMaxPacketWrite + kShortPacket bytes written from every offset up to
// `write_stop`. `step(read)` is called after each packet with its end.
template <typename Step>
void DecodeFast(const std::uint8_t* in, std::int64_t read_stop, std::uint8_t* out, std::int64_t write_stop,
                Cursor& cursor, Step&& step) {
  std::int64_t read = cursor.read;
  std::int64_t written = cursor.written;
#if PKBRLE_HAVE_SSE2
  // A group where short packets begin, then the packet after it whatever it
  // is, so that no branch asks whether the group was whole. Runs of long
  // packets, where the branch is learnt, skip the group.
  while (read + sse2::kGroupReads < read_stop && written + sse2::kGroupWrites <= write_stop) {
    if (sse2::IsShortControl(in[read])) {
      const sse2::Group group = sse2::DecodeGroup(in + read, out + written);
      for (std::int64_t i = 1; i <= group.packets; ++i) step(read + 2 * i);
      read += 2 * group.packets;
      written += group.image_bytes;
    }
    DecodeFastPacket(in, out, read, written);
    step(read);
  }
#endif
  while (read < read_stop && written <= write_stop) {
    DecodeFastPacket(in, out, read, written);
    step(read);
  }
  cursor = {read, written};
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
