// Which instructions the packet loops use, chosen once per process: the best
// this processor offers, unless PKBRLE_SIMD names another it offers
// (portable, sse2, sse4.1, avx2 or simd128), so every path can be run and compared on
// one machine. Every path gives the same bytes.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

// The x86 paths need the intrinsics and the instruction flags of g++ and
// clang (each path's kernels are compiled with their own, codec/kernels.h);
// any other compiler or processor takes the portable loops.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define PKBRLE_HAVE_X86_PATHS 1
#else
#define PKBRLE_HAVE_X86_PATHS 0
#endif

// WebAssembly's SIMD128 path, in the browser build compiled with -msimd128
// (web/CMakeLists.txt): its loops are the SSE4.1 path's, written with the
// same intrinsics, which emscripten's x86 headers turn into SIMD128
// instructions (where there is none of its own, as for the sums of absolute
// differences, a few; SIMD128's own widening adds and swizzle measured no
// faster there). A module built so runs only where the engine has SIMD128,
// so its path is offered there always; the build without it is the portable
// one.
#if defined(__EMSCRIPTEN__) && defined(__wasm_simd128__) && defined(__SSE4_1__)
#define PKBRLE_HAVE_SIMD128_PATH 1
#else
#define PKBRLE_HAVE_SIMD128_PATH 0
#endif

// Whether the loops' SSE intrinsics compile here, natively or through the
// x86 headers of WebAssembly.
#define PKBRLE_HAVE_SSE_INTRINSICS (PKBRLE_HAVE_X86_PATHS || PKBRLE_HAVE_SIMD128_PATH)

namespace pkb {

enum class SimdPath { kPortable, kSse2, kSse41, kAvx2, kSimd128 };

[[nodiscard]] std::string_view SimdPathName(SimdPath path);
[[nodiscard]] std::optional<SimdPath> SimdPathNamed(std::string_view name);

// The paths this processor can run, from the portable one up.
[[nodiscard]] std::vector<SimdPath> OfferedSimdPaths();

// The path the packet loops take in this process.
[[nodiscard]] SimdPath ActiveSimdPath();

}  // namespace pkb
