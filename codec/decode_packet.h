// The decoder's packets one at a time: their sizes, the cursor that walks
// them, the copy or fill of a long packet, the counting step of one packet
// and the packet that may reach past the input's end.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "codec/packets.h"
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

[[gnu::always_inline]] inline bool MostlyLongLiterals(const std::uint8_t* in, Cursor start, std::int64_t stop) {
  std::int64_t packets = 0;
  Cursor at = start;
  for (; packets < kSamplePackets && at.read < stop; ++packets) CountOne(in, at);
  return at.read - start.read >= packets * kLiteralBytes;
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

}  // namespace pkb::decode_core
