// The value search's kernels on WebAssembly's SIMD128 path
// (search/value_kernels_sse.h), in the browser's core built with -msimd128.
#include "search/value_kernels_sse.h"

#if PKBRLE_HAVE_SIMD128_PATH

namespace pkb {

RangeMaskKernel Simd128RangeMaskKernelFor(ValueType type) { return value_sse::KernelFor<SimdPath::kSimd128>(type); }

}  // namespace pkb
#endif
