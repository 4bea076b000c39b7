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

#include "codec/kernels.h"
#include "codec/packets.h"
#include "codec/run_scan.h"

namespace pkb::encode_core {

using packets::kMaxEncodedLength;
using EncodeWindowsFn = decltype(PathKernels::encode_windows);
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

// The whole-window writer of this process's path (codec/encode_windows.h);
// none on the paths without byte shuffles.
inline EncodeWindowsFn WholeWindows() { return ActiveKernels().encode_windows; }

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
  // After a packet cut at its longest the run (or the stretch of bytes
  // without repeats) most likely goes on, and a window would only find its
  // first packet too long: random bytes encoded 11% faster in the browser,
  // 2% natively.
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
    in_long_run = packet.length == kMaxEncodedLength;
  }
  read = at.read;
  output.Pause(at.to);
}

}  // namespace pkb::encode_core
