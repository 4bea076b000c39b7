// The packet choice shared by the whole-buffer encoder and the stream encoder.
// Each packet's end is found with block-wide scans instead of walking the
// three-state machine byte by byte; the packets are the same:
//  - two equal bytes at the start make a repeat of the whole run, cut at 125;
//  - otherwise a literal runs up to the byte before the first two equal
//    neighbours, cut at 125;
//  - after either, the next byte starts afresh.
// So a packet depends on no more than the 125 image bytes from its start.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "codec/packets.h"
#include "codec/run_scan.h"

namespace pkb::encode_core {

using packets::kMaxEncodedLength;
// Room a packet needs in the output: its control byte, then a copy of 16 image
// bytes or the whole literal.
constexpr std::int64_t kShortCopy = 16;
constexpr std::int64_t kMaxPacketWrite = 1 + std::max(kShortCopy, kMaxEncodedLength);

struct Packet {
  std::int64_t length;  // image bytes
  bool repeat;
};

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

// Writes `packet`, taken from image[from], at `out`, which has room for
// kMaxPacketWrite bytes; returns the bytes it makes. A repeat's data byte is
// the first image byte, as a literal's is, so both start with the same copy.
inline std::int64_t WritePacket(std::uint8_t* out, const std::uint8_t* image, std::int64_t from, Packet packet,
                                std::int64_t readable) {
  out[0] = packet.repeat ? packets::RepeatControl(packet.length) : packets::LiteralControl(packet.length);
  const std::int64_t copy = packet.repeat ? 1 : packet.length;
  if (copy <= kShortCopy && from + kShortCopy <= readable)
    std::memcpy(out + 1, image + from, kShortCopy);
  else
    std::memcpy(out + 1, image + from, static_cast<std::size_t>(copy));
  return 1 + copy;
}

// Encodes image[read, size) into `output` while a packet's 125 bytes are known:
// all of them when `input_ends`, otherwise those that end 125 or more bytes
// before `size`. `output` gives Room(), a pointer with kMaxPacketWrite bytes
// free, and Advance(bytes). `step(length, read)` follows each packet.
template <typename Output, typename Step>
void EncodePackets(const std::uint8_t* image, std::int64_t size, bool input_ends, std::int64_t& read, Output& output,
                   Step&& step) {
  const std::int64_t packets_end = input_ends ? size : size - kMaxEncodedLength;
  while (read < packets_end) {
    const Packet packet = NextPacket(image, read, size, size);
    output.Advance(WritePacket(output.Room(), image, read, packet, size));
    read += packet.length;
    step(packet.length, read);
  }
}

}  // namespace pkb::encode_core
