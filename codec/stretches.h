// The stretches and their lanes: the input cut into stretches that walks take
// up side by side, and the packet loop's walk of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "codec/decode_packet.h"
#include "codec/group_walk.h"
#include "codec/kernels.h"
#include "codec/simd_path.h"

namespace pkb::decode_core {

// Each packet's place depends on the one before, so one walk over the packets
// waits on itself. The input is therefore cut into stretches, which kLanes
// walks take up side by side, their steps taken in turn so that the processor
// overlaps them; a walk that reaches the end of its stretch takes up the next
// one not yet begun, so a stretch that costs more (short packets) holds up no
// lane but its own. kLanes and kMaxStretches are in codec/kernels.h, which
// the code outside the kernels shares.

// A stretch as a lane takes it up: where its walk starts and where it stops.
struct Stretch {
  Cursor start;
  Cursor stop;
};

// body(k) for each lane k, written out in full: a loop over the lanes would
// keep their cursors in memory, where every step waits on a store.
template <typename Body, std::size_t... kK>
[[gnu::always_inline]] inline void ForEachLane(Body& body, std::index_sequence<kK...>) {
  (body(std::integral_constant<std::size_t, kK>{}), ...);
}

// Walks stretches 0 to `stretches` - 1, stretch(j) giving stretch j: each
// lane's cursor steps while more(cursor, stop) holds for every lane, then
// finish(j, cursor, stop) ends the lane's stretch alone (more no longer holds
// for it) before the lane takes up the next. The last stretches, and all of
// them when there are fewer than lanes, are walked one by one.
template <typename Take, typename More, typename Step, typename Finish>
[[gnu::always_inline]] inline void WalkStretches(std::size_t stretches, Take&& stretch, More&& more, Step&& step,
                                                 Finish&& finish) {
  if (stretches < kLanes) {
    for (std::size_t j = 0; j < stretches; ++j) {
      Stretch alone = stretch(j);
      while (more(alone.start, alone.stop)) step(alone.start);
      finish(j, alone.start, alone.stop);
    }
    return;
  }
  constexpr auto kEach = std::make_index_sequence<kLanes>{};
  // Local copies, which the image's byte stores cannot alias, so the cursors
  // can stay in registers; in arrays apart, as the compiler takes an array
  // into registers only while it is small (one of whole lanes stayed in
  // memory, and every step waited on a store).
  std::array<Cursor, kLanes> at;
  std::array<Cursor, kLanes> stops;
  std::array<std::size_t, kLanes> taken;
  std::size_t next = 0;
  auto take_up = [&](auto k) {
    const Stretch taking = stretch(next);
    at[k] = taking.start;
    stops[k] = taking.stop;
    taken[k] = next++;
  };
  ForEachLane(take_up, kEach);
  bool all = true;
  auto all_more = [&](auto k) { all &= more(at[k], stops[k]); };
  auto step_on = [&](auto k) { step(at[k]); };
  auto hand_on = [&](auto k) {
    if (next < stretches && !more(at[k], stops[k])) {
      finish(taken[k], at[k], stops[k]);
      take_up(k);
    }
  };
  for (;;) {
    for (;;) {
      all = true;
      ForEachLane(all_more, kEach);
      if (!all) break;
      ForEachLane(step_on, kEach);
    }
    if (next == stretches) break;
    ForEachLane(hand_on, kEach);
  }
  auto finish_alone = [&](auto k) {
    while (more(at[k], stops[k])) step(at[k]);
    finish(taken[k], at[k], stops[k]);
  };
  ForEachLane(finish_alone, kEach);
}

// Whether the packet loop's lanes step side by side. The portable path has
// no group step to overlap, and on the SSE2 path the lanes measured slower
// side by side than one after another; there each stretch is walked alone.
template <SimdPath kPath>
constexpr bool kSideBySide = kPath == SimdPath::kSse41 || kPath == SimdPath::kAvx2;

// The packet loop's walk of the stretches of `part`, stretch j from starts[j]
// up to stops[j] (its read stop and write stop), as DecodeFast's, reporting
// no steps; ends[j] is where stretch j's walk ended.
// Stretches of long literals are walked alone, packet by packet; the others
// in lanes, side by side where the path gains by it.
template <SimdPath kPath>
[[gnu::always_inline]] inline void DecodeStretchesOn(const std::uint8_t* in, std::uint8_t* out, PartOfStretches part,
                                                     const Cursor* starts, const Cursor* stops, Cursor* ends) {
  const auto no_steps = [](std::int64_t) {};
  // Stretch j from `at` to its stop, as DecodeFast walks it.
  const auto walk_to_stop = [&](std::size_t j, Cursor& at) {
    DecodeFastOn<kPath>(in, stops[j].read, out, stops[j].written, at, no_steps);
    ends[j] = at;
  };
  std::array<std::size_t, kMaxStretches> grouped{};
  std::size_t grouped_count = 0;
  for (std::size_t i = 0; i < part.count; ++i) {
    const std::size_t j = part[i];
    if (!MostlyLongLiterals(in, starts[j], stops[j].read)) {
      grouped[grouped_count++] = j;
      continue;
    }
    Cursor at = starts[j];
    walk_to_stop(j, at);
  }
  WalkStretches(
      grouped_count, [&](std::size_t i) { return Stretch{starts[grouped[i]], stops[grouped[i]]}; },
      [](const Cursor& at, const Cursor& stop) {
        return kSideBySide<kPath> && GroupFits(at.read, stop.read, at.written, stop.written);
      },
      [&](Cursor& at) {
        // The step's places in locals: the image's stores could alias the
        // lanes' cursors, which would be stored and loaded again around each.
        std::int64_t read = at.read;
        std::int64_t written = at.written;
        DecodeFastStep<kPath, kGroupPackets>(in, out, read, written, no_steps);
        at = {read, written};
      },
      [&](std::size_t i, Cursor& at, const Cursor&) { walk_to_stop(grouped[i], at); });
}

}  // namespace pkb::decode_core
