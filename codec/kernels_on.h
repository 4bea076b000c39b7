// A path's table of kernels, built from the loops written once for every path
// (templates on the path), in the path's own file (codec/kernels_<path>.cpp)
// and nowhere else: each file instantiates its path alone, so no loop of one
// path is compiled with another path's instructions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codec/count_pass.h"
#include "codec/group_walk.h"
#include "codec/kernels.h"
#include "codec/simd_path.h"
#include "codec/stretches.h"

namespace pkb {

template <SimdPath kPath>
struct KernelsOn {
  static void DecodeFast(const std::uint8_t* in, std::int64_t read_stop, std::uint8_t* out, std::int64_t write_stop,
                         decode_core::Cursor& cursor) {
    const auto no_steps = [](std::int64_t) {};
    decode_core::DecodeFastOn<kPath>(in, read_stop, out, write_stop, cursor, no_steps);
  }

  static void DecodeFastReporting(const std::uint8_t* in, std::int64_t read_stop, std::uint8_t* out,
                                  std::int64_t write_stop, decode_core::Cursor& cursor,
                                  const decode_core::PacketProgress& progress) {
    // A copy of its own, which the image's stores cannot alias.
    decode_core::PacketProgress steps = progress;
    decode_core::DecodeFastOn<kPath>(in, read_stop, out, write_stop, cursor, steps);
  }

  static void DecodeStretches(const std::uint8_t* in, std::uint8_t* out, decode_core::PartOfStretches part,
                              const decode_core::Cursor* starts, const decode_core::Cursor* stops,
                              decode_core::Cursor* ends) {
    decode_core::DecodeStretchesOn<kPath>(in, out, part, starts, stops, ends);
  }

  static void CountStretches(const std::uint8_t* in, const std::int64_t* places, decode_core::PartOfStretches part,
                             decode_core::Cursor* ends) {
    decode_core::CountStretchesOn<kPath>(in, places, part, ends);
  }

  static void CountUpTo(const std::uint8_t* in, decode_core::Cursor& at, std::int64_t stop) {
    decode_core::CountUpTo<kPath>(in, at, stop);
  }

  // The table, with the encoder's whole-window writer of the path.
  static constexpr PathKernels Table(decltype(PathKernels::encode_windows) encode_windows) {
    return {&DecodeFast,     &DecodeFastReporting, &DecodeStretches,
            &CountStretches, &CountUpTo,           decode_core::kCountStepReads<kPath>,
            encode_windows};
  }
};

}  // namespace pkb
