// The packet loops of each instruction path, one table a path. Each table is
// built in a file of its own (codec/kernels_<path>.cpp), compiled for that
// path's instructions, so its loops use the path's intrinsics directly; the
// rest of the codec is compiled for the baseline and reaches the loops
// through ActiveKernels() alone. Another path is one more file, one more
// SimdPath and one more entry in KernelsOf.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/progress.h"
#include "codec/decode_packet.h"
#include "codec/simd_path.h"

namespace pkb {

namespace decode_core {

// The input is taken up in at most kMaxStretches stretches (stretches.h) of
// at least kLeastStretch input bytes each, kLanes of them side by side.
constexpr std::size_t kLanes = 4;
constexpr std::size_t kMaxStretches = 64;
constexpr std::int64_t kLeastStretch = std::int64_t{1} << 16;

// The stretches one part of `parts` takes up: every parts-th, so that each
// part gets its share of every kind of packets an image holds.
struct PartOfStretches {
  std::size_t first = 0;
  std::size_t stride = 1;
  std::size_t count = 0;

  [[nodiscard]] std::size_t operator[](std::size_t i) const { return first + i * stride; }
};

[[nodiscard]] inline PartOfStretches PartOf(std::size_t part, std::size_t parts, std::size_t stretches) {
  return {part, parts, (stretches - part + parts - 1) / parts};
}

// Where the packets can be taken up in stretches: `starts[j]` is the first
// packet at or past stretch j's guessed place (starts[0] at the start), with
// the image bytes before it.
struct PacketSplit {
  std::size_t stretches = 1;
  std::size_t parts = 1;  // how many parts the stretches are counted and decoded in
  std::array<Cursor, kMaxStretches> starts{};
  std::int64_t image_size = 0;
};

// Each packet's end, an offset in the block decoded, handed to a progress
// counter as an offset in the whole input of `size` bytes.
struct PacketProgress {
  ProgressCounter* counter;
  std::int64_t offset;  // of the block in the whole input
  std::int64_t size;

  void operator()(std::int64_t read) const { counter->Step(offset + read, size); }
};

}  // namespace decode_core

namespace encode_core {

// Where a packet loop stands: the image bytes read and the output pointer.
// Loops take it and give it back by value: held in memory, as the caller's
// variables or behind a reference, every byte store might change it, and each
// packet would wait to load it again.
struct Place {
  std::int64_t read;
  std::uint8_t* to;
};

}  // namespace encode_core

struct PathKernels {
  // decode_core::DecodeFast's packet loop, without steps and with each
  // packet's end reported.
  void (*decode_fast)(const std::uint8_t* in, std::int64_t read_stop, std::uint8_t* out, std::int64_t write_stop,
                      decode_core::Cursor& cursor);
  void (*decode_fast_reporting)(const std::uint8_t* in, std::int64_t read_stop, std::uint8_t* out,
                                std::int64_t write_stop, decode_core::Cursor& cursor,
                                const decode_core::PacketProgress& progress);
  // The packet loop's walk of the stretches of `part` (stretches.h).
  void (*decode_stretches)(const std::uint8_t* in, std::uint8_t* out, decode_core::PartOfStretches part,
                           const decode_core::Cursor* starts, const decode_core::Cursor* stops,
                           decode_core::Cursor* ends);
  // The counting pass's guessed walks of the stretches of `part`, stretch j
  // from places[j] up to places[j + 1], and its true walk from `at` on to
  // `stop` (count_pass.h); a step may read count_step_reads bytes past its
  // place besides the packet.
  void (*count_stretches)(const std::uint8_t* in, const std::int64_t* places, decode_core::PartOfStretches part,
                          decode_core::Cursor* ends);
  void (*count_up_to)(const std::uint8_t* in, decode_core::Cursor& at, std::int64_t stop);
  std::int64_t count_step_reads;
  // The encoder's whole windows (encode_windows.h); none on the paths
  // without byte shuffles.
  encode_core::Place (*encode_windows)(const std::uint8_t* image, std::int64_t packets_end, encode_core::Place at,
                                       const std::uint8_t* stop);
};

// Each path's table, defined in the path's own file.
extern const PathKernels kPortableKernels;
#if PKBRLE_HAVE_X86_PATHS
extern const PathKernels kSse2Kernels;
extern const PathKernels kSse41Kernels;
extern const PathKernels kAvx2Kernels;
#endif
#if PKBRLE_HAVE_SIMD128_PATH
extern const PathKernels kSimd128Kernels;
#endif

// The table of `path`, which this processor must offer.
[[nodiscard]] const PathKernels& KernelsOf(SimdPath path);

// The table of the path this process takes (ActiveSimdPath).
[[nodiscard]] const PathKernels& ActiveKernels();

}  // namespace pkb
