// The portable path: plain C++ for every processor, WebAssembly included.
#include "codec/kernels_on.h"

namespace pkb {

constinit const PathKernels kPortableKernels = KernelsOn<SimdPath::kPortable>::Table(nullptr);

}  // namespace pkb
