/*
 * Prepares a typed range for the kernels and picks the kernel that will test it. BoundsOf's result
 * is passed to whichever kernel RangeMaskKernelFor or PortableRangeMaskKernelFor returns. Both
 * steps must be given the same type, because the bounds carry no width, byte order or kind that a
 * kernel could check.
 */
#include "search/value_kernels.h"

#include "codec/simd_path.h"
#include "search/value_hit.h"

namespace pkb {

namespace {

using value_hit::MasksPortable;

template <bool Big>
RangeMaskKernel PortableKernelOfOrder(ValueType type) {
  if (type.is_float) return type.width == 4 ? MasksPortable<4, Big, true> : MasksPortable<8, Big, true>;
  switch (type.width) {
    case 1:
      // A single byte has no order, so both byte orders share one instance.
      return MasksPortable<1, false, false>;
    case 2:
      return MasksPortable<2, Big, false>;
    case 4:
      return MasksPortable<4, Big, false>;
    default:
      return MasksPortable<8, Big, false>;
  }
}

}  // namespace

RangeBounds BoundsOf(const ValueRange& range) {
  const ValueType type = range.type;
  RangeBounds bounds;
  if (type.is_float) {
    bounds.low_real = FloatOfBits(range.low, type.width);
    bounds.high_real = FloatOfBits(range.high, type.width);
    if (type.width == 4) {  // exact: the bounds are floats
      bounds.low_float = static_cast<float>(bounds.low_real);
      bounds.high_float = static_cast<float>(bounds.high_real);
    }
    // The whole-number fields stay 0, as the float kernels read only the real ends.
    return bounds;
  }
  const std::uint64_t mask = WidthMask(type.width);
  bounds.bias = type.is_signed ? SignBit(type.width) : 0;
  bounds.low = range.low ^ bounds.bias;
  // For a signed byte range -5..5 the bias is 0x80, low is 0xFB ^ 0x80 = 0x7B and the high key
  // 0x85, so the span is 10. The value 6 has key 0x86, 11 above low, and falls outside.
  bounds.span = ((range.high ^ bounds.bias) - bounds.low) & mask;
  return bounds;
}

RangeMaskKernel RangeMaskKernelFor(ValueType type) {
  switch (ActiveSimdPath()) {
#if PKBRLE_HAVE_X86_PATHS
    // The SSE2 kernels on AVX2 too: their sieve of a word's keys made them
    // faster there than a kernel of AVX2's wider registers without it
    // (docs/benchmarks.md).
    case SimdPath::kSse2:
    case SimdPath::kSse41:
    case SimdPath::kAvx2:
      return Sse2RangeMaskKernelFor(type);
#endif
#if PKBRLE_HAVE_SIMD128_PATH
    case SimdPath::kSimd128:
      return Simd128RangeMaskKernelFor(type);
#endif
    default:
      return PortableRangeMaskKernelFor(type);
  }
}

RangeMaskKernel PortableRangeMaskKernelFor(ValueType type) {
  return type.order == ByteOrder::kBig ? PortableKernelOfOrder<true>(type) : PortableKernelOfOrder<false>(type);
}

}  // namespace pkb
