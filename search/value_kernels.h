// The inner loop of the value search: which of a run of offsets hold a value
// in the range, as bit masks, 64 offsets a word. One kernel for each width,
// byte order and kind of number, on the portable path and on SSE2
// (search/value_kernels_sse.h, for the SSE2, SSE4.1 and AVX2 paths and,
// through the same intrinsics, WebAssembly's SIMD128); every kernel gives the
// same bits.
#pragma once

#include <cstdint>

#include "search/value_range.h"

namespace pkb {

// A range made ready for the kernels.
struct RangeBounds {
  std::uint64_t bias = 0;  // flips the sign bit of a signed type, so values order as unsigned keys
  std::uint64_t low = 0;   // the lowest key
  std::uint64_t span = 0;  // highest key - lowest key
  double low_real = 0, high_real = 0;
  float low_float = 0, high_float = 0;
};

[[nodiscard]] RangeBounds BoundsOf(const ValueRange& range);

// Bit i of masks[w]: the value at bytes + 64w + i lies in the range, for the
// first `count` offsets (the bits past them are 0). Bytes up to
// bytes + count + width - 1 are read, none past them.
using RangeMaskKernel = void (*)(const std::uint8_t* bytes, std::int64_t count, const RangeBounds& bounds,
                                 std::uint64_t* masks);

// The kernel for `type` on the instruction path this process takes.
[[nodiscard]] RangeMaskKernel RangeMaskKernelFor(ValueType type);
// The portable kernel, the same on every machine.
[[nodiscard]] RangeMaskKernel PortableRangeMaskKernelFor(ValueType type);
// The vector paths' kernels, each in a file of its own: on x86, and in the
// browser's SIMD128 core.
[[nodiscard]] RangeMaskKernel Sse2RangeMaskKernelFor(ValueType type);
[[nodiscard]] RangeMaskKernel Simd128RangeMaskKernelFor(ValueType type);

}  // namespace pkb
