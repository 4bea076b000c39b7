// The SSE4.1 path, compiled with -msse4.1: the tiny groups and the encoder's
// whole windows take byte shuffles.
#include "codec/kernels_on.h"

#if PKBRLE_HAVE_X86_PATHS
#include "codec/encode_windows.h"

namespace pkb {

constinit const PathKernels kSse41Kernels =
    KernelsOn<SimdPath::kSse41>::Table(&encode_core::bulk::EncodeWindowsOn<false>);

}  // namespace pkb
#endif
