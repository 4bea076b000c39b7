// The value search's SSE2 kernels (search/value_kernels_sse.h), which the
// SSE2 and SSE4.1 paths take: SSE2 is in every x86-64 processor, so this file
// needs no instruction flags of its own.
#include "search/value_kernels_sse.h"

#if PKBRLE_HAVE_X86_PATHS

namespace pkb {

RangeMaskKernel Sse2RangeMaskKernelFor(ValueType type) { return value_sse::KernelFor<SimdPath::kSse2>(type); }

}  // namespace pkb
#endif
