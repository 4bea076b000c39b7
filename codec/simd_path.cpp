/*
 * Lists the paths this build and processor can run, in enum order, and settles on one at the first
 * call of ActiveSimdPath. A path named in PKBRLE_SIMD wins if it is offered; otherwise the last in
 * the list does.
 */
#include "codec/simd_path.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace pkb {

namespace {

// Indexed by the enum's value, so both must keep the same order: "avx2" at index 3 is kAvx2.
constexpr std::array<std::string_view, 5> kNames = {"portable", "sse2", "sse4.1", "avx2", "simd128"};

bool Offers(SimdPath path) {
#if PKBRLE_HAVE_X86_PATHS
  switch (path) {
    case SimdPath::kPortable:
    case SimdPath::kSse2:
      return true;
    case SimdPath::kSse41:
      return __builtin_cpu_supports("sse4.1");
    case SimdPath::kAvx2:
      // The encoder's windows square their bit masks carry-less on this path.
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("pclmul");
    case SimdPath::kSimd128:
      return false;
  }
  return false;
#else
  return path == SimdPath::kPortable || (PKBRLE_HAVE_SIMD128_PATH && path == SimdPath::kSimd128);
#endif
}

SimdPath ChoosePath() {
  const std::vector<SimdPath> offered = OfferedSimdPaths();
  if (const char* asked = std::getenv("PKBRLE_SIMD")) {
    const std::optional<SimdPath> named = SimdPathNamed(asked);
    // An unknown name or a path not offered is passed over silently.
    if (named && std::find(offered.begin(), offered.end(), *named) != offered.end()) return *named;
  }
  // Never empty, as kPortable is always offered; with SSE4.1 but no AVX2 this gives kSse41.
  return offered.back();
}

}  // namespace

std::string_view SimdPathName(SimdPath path) { return kNames.at(static_cast<std::size_t>(path)); }

std::optional<SimdPath> SimdPathNamed(std::string_view name) {
  const auto found = std::find(kNames.begin(), kNames.end(), name);
  if (found == kNames.end()) return std::nullopt;
  return static_cast<SimdPath>(found - kNames.begin());
}

std::vector<SimdPath> OfferedSimdPaths() {
  std::vector<SimdPath> offered;
  for (const SimdPath path :
       {SimdPath::kPortable, SimdPath::kSse2, SimdPath::kSse41, SimdPath::kAvx2, SimdPath::kSimd128})
    if (Offers(path)) offered.push_back(path);
  return offered;
}

SimdPath ActiveSimdPath() {
  // Later changes to the environment variable have no effect.
  static const SimdPath active = ChoosePath();
  return active;
}

}  // namespace pkb
