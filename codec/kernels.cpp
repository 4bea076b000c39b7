/*
 * Maps a path to its table of packet loops; the process's own table is looked up once and then
 * reused.
 */
#include "codec/kernels.h"

namespace pkb {

const PathKernels& KernelsOf(SimdPath path) {
  switch (path) {
#if PKBRLE_HAVE_X86_PATHS
    case SimdPath::kSse2:
      return kSse2Kernels;
    case SimdPath::kSse41:
      return kSse41Kernels;
    case SimdPath::kAvx2:
      return kAvx2Kernels;
#endif
#if PKBRLE_HAVE_SIMD128_PATH
    case SimdPath::kSimd128:
      return kSimd128Kernels;
#endif
    // Paths whose case this build leaves out also land here.
    default:
      return kPortableKernels;
  }
}

const PathKernels& ActiveKernels() {
  static const PathKernels& active = KernelsOf(ActiveSimdPath());
  return active;
}

}  // namespace pkb
