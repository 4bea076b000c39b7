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

namespace portable {

// Packets one after the other; the SSE2 finder keeps state between them.
class PacketFinder {
 public:
  Packet Next(const std::uint8_t* image, std::int64_t from, std::int64_t end, std::int64_t readable) {
    return NextPacket(image, from, end, readable);
  }
};

}  // namespace portable

#if PKBRLE_HAVE_SSE2
namespace sse2 {

// Finds short packets without a branch between a repeat and a literal, and
// without a memory load in the chain from one packet to the next. It keeps
// the mask of equal neighbours over 64 bytes: bit j tells whether
// image[base + 1 + j] equals its left neighbour. At `from`, a repeat (first
// bit set) ends at the first byte that differs, a literal before the first
// pair, so both end at the first bit j from 1 that differs from the first:
// a repeat of j + 1 bytes or a literal of j. Only packets longer than the
// mask tells take the scans.
class PacketFinder {
 public:
  // Inlined into the packet loop: a call per packet of two bytes costs more
  // than finding it.
  [[gnu::always_inline]] Packet Next(const std::uint8_t* image, std::int64_t from, std::int64_t end,
                                     std::int64_t readable) {
    if (from + kMaskBits + 1 > std::min(end, readable)) return portable::NextPacket(image, from, end, readable);
    const std::int64_t cap = std::min(end - from, kMaxEncodedLength);
    if (from - base_ > kMaskBits - kShortPacket) Reload(image, from);
    std::int64_t known = kMaskBits - (from - base_);  // mask bits left from `from` on
    std::int64_t j = FirstChange(from);
    if (j >= known && cap > known && from != base_) {
      Reload(image, from);
      known = kMaskBits;
      j = FirstChange(from);
    }
    if (j >= known && cap > known) [[unlikely]]
      return portable::NextPacket(image, from, end, readable);
    const bool repeat = ((mask_ >> (from - base_)) & 1U) != 0;
    return {j + 1 >= cap ? cap : j + static_cast<std::int64_t>(repeat), repeat};
  }

 private:
  static constexpr std::int64_t kMaskBits = 64;
  static constexpr std::int64_t kShortPacket = 17;

  void Reload(const std::uint8_t* image, std::int64_t from) {
    std::uint64_t mask = 0;
    for (std::int64_t block = 0; block < kMaskBits; block += run_scan::sse2::kBlock) {
      const std::uint64_t equal = run_scan::sse2::EqualMask(run_scan::sse2::Load(image + from + block + 1),
                                                            run_scan::sse2::Load(image + from + block));
      mask |= equal << block;
    }
    mask_ = mask;
    base_ = from;
  }

  // The first bit from 1 on (counted from `from`) that differs from bit 0;
  // past the mask's end when every known bit is alike.
  [[nodiscard]] std::int64_t FirstChange(std::int64_t from) const {
    const std::uint64_t bits = mask_ >> (from - base_);
    const std::uint64_t changes = (bits ^ (0 - (bits & 1U))) & ~std::uint64_t{1};
    return changes == 0 ? kMaskBits : std::countr_zero(changes);
  }

  std::int64_t base_ = -kMaskBits;  // nothing loaded: the first packet loads
  std::uint64_t mask_ = 0;
};

}  // namespace sse2
using sse2::PacketFinder;
#else
using portable::PacketFinder;
#endif

// Writes `packet`, taken from image[from], at `out`, which has room for
// kMaxPacketWrite bytes; returns the bytes it makes. A repeat's data byte is
// the first image byte, as a literal's is, so both start with the same copy,
// and the control byte is worked out rather than chosen: short packets of
// both kinds come in no order a branch could learn.
inline std::int64_t WritePacket(std::uint8_t* out, const std::uint8_t* image, std::int64_t from, Packet packet,
                                std::int64_t readable) {
  const auto repeat = static_cast<std::int64_t>(packet.repeat);
  // A literal's control is length - 1, a repeat's 1 - length: the same negated.
  out[0] = static_cast<std::uint8_t>(((packet.length - 1) ^ -repeat) + repeat);
  const std::int64_t copy = packet.length - (packet.length - 1) * repeat;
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
  PacketFinder finder;
  while (read < packets_end) {
    const Packet packet = finder.Next(image, read, size, size);
    output.Advance(WritePacket(output.Room(), image, read, packet, size));
    read += packet.length;
    step(packet.length, read);
  }
}

}  // namespace pkb::encode_core
