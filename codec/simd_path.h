// Which instructions the packet loops use, chosen once per process: the best
// this processor offers, unless PKBRLE_SIMD names another it offers
// (portable, sse2, sse4.1 or avx2), so every path can be run and compared on
// one machine. Every path gives the same bytes.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

// The x86 paths need the intrinsics and the instruction flags of g++ and
// clang (each path's kernels are compiled with their own, codec/kernels.h);
// any other compiler or processor (WebAssembly included) takes the portable
// loops.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define PKBRLE_HAVE_X86_PATHS 1
#else
#define PKBRLE_HAVE_X86_PATHS 0
#endif

namespace pkb {

enum class SimdPath { kPortable, kSse2, kSse41, kAvx2 };

[[nodiscard]] std::string_view SimdPathName(SimdPath path);
[[nodiscard]] std::optional<SimdPath> SimdPathNamed(std::string_view name);

// The paths this processor can run, from the portable one up.
[[nodiscard]] std::vector<SimdPath> OfferedSimdPaths();

// The path the packet loops take in this process.
[[nodiscard]] SimdPath ActiveSimdPath();

}  // namespace pkb
