// The counting pass over a whole input, its stretches walked by the path's
// kernels in parts side by side, then joined here.
#include <algorithm>
#include <array>
#include <cstdint>

#include "codec/codec.h"
#include "codec/decode_core.h"
#include "codec/in_parts.h"
#include "codec/kernels.h"

namespace pkb::decode_core {

namespace {

// The counting pass walks the stretches in lanes too, each stretch but
// the first from a guessed place that may lie inside a packet. A walk from a
// wrong place soon lands on a control byte of the true walk, and from there
// both are the same; where the true walk, coming from the stretch before,
// meets the guessed one is found exactly, and where they do not meet soon the
// true walk goes on through the stretch by itself.
// How far past its guessed place the meeting is looked for.
constexpr std::int64_t kMeetWithin = std::int64_t{1} << 14;

}  // namespace

PacketSplit SplitPackets(const std::uint8_t* in, std::int64_t size, std::int64_t least_stretch, std::size_t parts,
                         PartThreads* threads) {
  const PathKernels& kernels = ActiveKernels();
  const std::int64_t packets_end = size - kTrailerSize;
  const std::int64_t step_end = packets_end - kernels.count_step_reads;
  // Every stretch starts well inside the decoder's fast part of the input.
  const std::int64_t span = size - 4 * kMaxPacketRead;
  PacketSplit split;
  if (span >= static_cast<std::int64_t>(kLanes) * least_stretch)
    split.stretches =
        static_cast<std::size_t>(std::min(static_cast<std::int64_t>(kMaxStretches), span / least_stretch));
  const auto stretches = static_cast<std::int64_t>(split.stretches);
  // Where each stretch's guessed walk starts, and where the last one stops.
  std::array<std::int64_t, kMaxStretches + 1> places{};
  for (std::int64_t j = 0; j < stretches; ++j) places[static_cast<std::size_t>(j)] = j * (span / stretches);
  places[split.stretches] = step_end;
  std::array<Cursor, kMaxStretches> ends{};
  split.parts = std::clamp<std::size_t>(parts, 1, split.stretches);
  RunInParts(
      split.parts,
      [&](std::size_t part) {
        kernels.count_stretches(in, places.data(), PartOf(part, split.parts, split.stretches), ends.data());
      },
      threads);
  Cursor at = ends[0];
  for (std::size_t j = 1; j < split.stretches; ++j) {
    split.starts[j] = at;
    // The true walk and the guessed one, the one behind stepping on, until
    // they stand on the same control byte or pass where the guessed walk
    // ended.
    const Cursor guessed_end = ends[j];
    const std::int64_t limit = std::min({places[j] + kMeetWithin, guessed_end.read, packets_end});
    Cursor truth = at;
    Cursor guess = {places[j], 0};
    while (truth.read != guess.read) {
      Cursor& behind = truth.read < guess.read ? truth : guess;
      if (behind.read >= limit) break;
      CountOne(in, behind);
    }
    if (truth.read == guess.read) {
      at = {guessed_end.read, truth.written + guessed_end.written - guess.written};
    } else {
      // The true walk is exact wherever it stands; it goes on through the
      // stretch with the faster steps.
      at = truth;
      kernels.count_up_to(in, at, places[j + 1]);
    }
  }
  while (at.read < packets_end) CountOne(in, at);
  split.image_size = at.written;
  return split;
}

}  // namespace pkb::decode_core
