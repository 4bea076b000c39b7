// The SSE2 path, the baseline of every x86-64 processor: the groups of short
// packets without byte shuffles, and no whole windows for the encoder.
#include "codec/kernels_on.h"

#if PKBRLE_HAVE_X86_PATHS
namespace pkb {

constinit const PathKernels kSse2Kernels = KernelsOn<SimdPath::kSse2>::Table(nullptr);

}  // namespace pkb
#endif
