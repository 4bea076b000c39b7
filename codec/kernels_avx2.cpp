// The AVX2 path, compiled with -mavx2 -mbmi -mbmi2 -mpclmul: the counting
// pass and the tiny groups take 32 bytes a step, and the encoder's windows
// spread their bit masks by carry-less products.
#include "codec/kernels_on.h"

#if PKBRLE_HAVE_X86_PATHS
#include "codec/encode_windows.h"

namespace pkb {

constinit const PathKernels kAvx2Kernels = KernelsOn<SimdPath::kAvx2>::Table(&encode_core::bulk::EncodeWindowsOn<true>);

}  // namespace pkb
#endif
