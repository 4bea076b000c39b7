// The packet loop shared by the whole-buffer decoder and the stream decoder.
//
// Words used across the decoder's files:
//  - packet: a control byte and its data. A literal (control 00 to 7F) is
//    followed by control + 1 image bytes; a repeat (80 to FF) by one byte
//    written 257 - control times. The input ends in a 4-byte trailer.
//  - cursor: where a walk over the packets stands, the offset of the next
//    control byte and the image bytes written before it.
//  - path: the instructions the packet loops use (codec/simd_path.h); the
//    loops of each path are its kernels, one table a path (codec/kernels.h),
//    each compiled in a file of its own for the path's instructions.
//  - group: a run of short two-byte packets placed at once in the vector
//    (codec/group_walk.h); a tiny group takes packets of 1 to 4 image bytes,
//    a quad of them at a time.
//  - step: what a walk does before it looks at its stop again: one packet, or
//    a group and the packet after it.
//  - stretch: a slice of the input that a walk takes up; a lane is one of the
//    walks taken side by side, step for step (codec/stretches.h).
//  - part: the stretches one thread takes up, every parts-th
//    (codec/in_parts.h).
//  - counting pass: the walk over the control bytes alone that sizes the
//    image and finds where each stretch's packets start, its split
//    (codec/count_pass.h).
//
// Here: the loop over a buffer's packets (DecodePackets), its end near the
// trailer, and the decode of a whole input in stretches (DecodeSplit).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "codec/codec.h"
#include "codec/decode_packet.h"
#include "codec/in_parts.h"
#include "codec/kernels.h"

namespace pkb::decode_core {

// Decodes whole packets while `cursor.read` is below `read_stop` and
// `cursor.written` is at or below `write_stop`. The caller sees to it that
// kMaxPacketRead bytes can be read from every offset below `read_stop` and
// kMaxPacketWrite + kShortPacket bytes written from every offset up to
// `write_stop`. With `progress`, it gets each packet's end.
inline void DecodeFast(const std::uint8_t* in, std::int64_t read_stop, std::uint8_t* out, std::int64_t write_stop,
                       Cursor& cursor, const PacketProgress* progress) {
  if (progress != nullptr)
    ActiveKernels().decode_fast_reporting(in, read_stop, out, write_stop, cursor, *progress);
  else
    ActiveKernels().decode_fast(in, read_stop, out, write_stop, cursor);
}

// The packets of `in[0, size)` by DecodePackets' rules: every packet that
// starts below size - 4 counts whole, a literal cut short by the end included.
// Only the control bytes are read. The stretches' guessed walks run in
// `parts` parts side by side, on `threads` when given. `least_stretch` is
// for tests, which split small inputs.
PacketSplit SplitPackets(const std::uint8_t* in, std::int64_t size, std::int64_t least_stretch = kLeastStretch,
                         std::size_t parts = 1, PartThreads* threads = nullptr);

// The image size the packets of `in[0, size)` make.
inline std::int64_t DecodedSize(const std::uint8_t* in, std::int64_t size) {
  return SplitPackets(in, size).image_size;
}

// Where DecodePackets' fast loop stops reading, and where its packets end: an
// input of `size` bytes that ends there decodes every packet below size - 4;
// one that goes on only those that lie wholly before the trailer's place
// whatever follows.
[[nodiscard]] constexpr std::int64_t FastStop(std::int64_t size) {
  return std::min(size - kTrailerSize, size - kMaxPacketRead);
}
[[nodiscard]] constexpr std::int64_t PacketsEnd(std::int64_t size, bool input_ends) {
  return input_ends ? size - kTrailerSize : FastStop(size) - kTrailerSize;
}

// Decodes the packets of `in[0, size)` from `cursor`. When `input_ends`, the
// input ends at `size` and every packet below size - 4 is decoded; otherwise
// more input follows, and packets are decoded only while the bytes held back
// at the end tell that they lie wholly before the trailer. `output` gives
// data() and write_stop() (as for DecodeFast) and MakeRoom(cursor), called
// when the cursor has passed the stop. With `progress`, it gets each
// packet's end.
template <typename Output>
void DecodePackets(const std::uint8_t* in, std::int64_t size, bool input_ends, Cursor& cursor, Output& output,
                   const PacketProgress* progress) {
  const std::int64_t fast_stop = FastStop(size);
  const std::int64_t packets_end = PacketsEnd(size, input_ends);
  while (cursor.read < packets_end) {
    DecodeFast(in, std::min(fast_stop, packets_end), output.data(), output.write_stop(), cursor, progress);
    if (cursor.read >= packets_end) break;
    if (cursor.written > output.write_stop()) {
      output.MakeRoom(cursor);
      continue;
    }
    // The last packets, which may reach past the end of the input.
    DecodeOnePacket(in, size, output.data(), cursor);
    if (progress != nullptr) (*progress)(cursor.read);
  }
}

// Decodes the packets of `in[0, size)` as DecodePackets does from the
// start, taken up in the stretches of `split`, into `output`, sized for their
// image; `cursor` ends as DecodePackets' would. The split is that of the whole
// input when it ends at `size`, else that of the packets below
// PacketsEnd(size, false) (SplitPackets of that and the trailer's size). The
// stretches are decoded in the split's parts side by side, on `threads` when
// given. Reports no steps.
template <typename Output>
void DecodeSplit(const std::uint8_t* in, std::int64_t size, const PacketSplit& split, Cursor& cursor, Output& output,
                 bool input_ends = true, PartThreads* threads = nullptr) {
  if (split.stretches == 1) {
    DecodePackets(in, size, input_ends, cursor, output, nullptr);
    return;
  }
  // Each stretch stops writing short of the next one's first bytes, which
  // another part may be writing, and ends in exact packets.
  const std::size_t last = split.stretches - 1;
  std::array<Cursor, kMaxStretches> stops{};
  for (std::size_t j = 0; j < last; ++j) stops[j] = {split.starts[j + 1].read, split.starts[j + 1].written - kOverwrite};
  stops[last] = {std::min(FastStop(size), PacketsEnd(size, input_ends)), output.write_stop()};
  std::array<Cursor, kMaxStretches> ends{};
  std::uint8_t* out = output.data();
  const PathKernels& kernels = ActiveKernels();
  RunInParts(split.parts, [&](std::size_t part) {
    const PartOfStretches own = PartOf(part, split.parts, split.stretches);
    kernels.decode_stretches(in, out, own, split.starts.data(), stops.data(), ends.data());
    for (std::size_t i = 0; i < own.count; ++i) {
      const std::size_t j = own[i];
      if (j == last) continue;
      while (ends[j].read < split.starts[j + 1].read) DecodeOnePacket(in, size, out, ends[j]);
    }
  }, threads);
  cursor = ends[last];
  DecodePackets(in, size, input_ends, cursor, output, nullptr);
}

// The whole-buffer decode of `in[0, size)` into `image` without progress, in
// stretches of at least `least_stretch` input bytes (kLeastStretch but in
// tests), counted and decoded in `parts` parts side by side.
// Returns the read offset after the last packet, `size` at most.
std::int64_t DecodeInStretches(const std::uint8_t* in, std::int64_t size, ByteBuffer& image,
                               std::int64_t least_stretch, std::size_t parts);

}  // namespace pkb::decode_core
