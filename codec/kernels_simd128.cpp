// WebAssembly's SIMD128 path, in the browser build compiled with -msimd128
// (and the SSE4.1 headers that put the loops' intrinsics into SIMD128): the
// groups and tiny groups, the counting pass's steps and the encoder's whole
// windows of the SSE4.1 path, whose bit masks are spread without carry-less
// products.
#include "codec/kernels_on.h"

#if PKBRLE_HAVE_SIMD128_PATH
#include "codec/encode_windows.h"

namespace pkb {

constinit const PathKernels kSimd128Kernels =
    KernelsOn<SimdPath::kSimd128>::Table(&encode_core::bulk::EncodeWindowsOn<false>);

}  // namespace pkb
#endif
