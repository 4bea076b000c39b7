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
#include <cstdint>

#include "codec/codec.h"
#include "codec/count_pass.h"
#include "codec/decode_dispatch.h"
#include "codec/decode_packet.h"
#include "codec/in_parts.h"
#include "codec/stretches.h"

namespace pkb::decode_core {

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
void DecodeInStretches(const std::uint8_t* in, std::int64_t size, ByteBuffer& image, std::int64_t least_stretch,
                       std::size_t parts);

}  // namespace pkb::decode_core
