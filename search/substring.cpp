#include "search/substring.h"

#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace pkb {

namespace {

// Bytes of checking allowed per byte scanned before the prefix table takes
// over, and a start so short searches never switch.
constexpr std::int64_t kCheckBudgetPerByte = 4;
constexpr std::int64_t kCheckBudgetStart = 4096;

// For each length k of the needle's prefix, the length of its longest proper
// prefix that is also its suffix.
std::vector<std::int64_t> PrefixTable(const std::uint8_t* needle, std::int64_t size) {
  std::vector<std::int64_t> table(static_cast<std::size_t>(size) + 1, 0);
  std::int64_t k = 0;
  for (std::int64_t i = 1; i < size; ++i) {
    while (k > 0 && needle[i] != needle[k]) k = table[static_cast<std::size_t>(k)];
    if (needle[i] == needle[k]) ++k;
    table[static_cast<std::size_t>(i) + 1] = k;
  }
  return table;
}

// The checks of the filter so far, against its budget.
struct CheckBudget {
  std::int64_t spent = 0;
  [[nodiscard]] bool Exhausted(std::int64_t scanned) const {
    return spent > kCheckBudgetStart + kCheckBudgetPerByte * scanned;
  }
};

// The second byte the filter looks at: the last one that differs from the
// first, which rules out most places inside runs of the first; the last byte
// when they are all the same.
std::int64_t SecondFilterByte(const std::uint8_t* needle, std::int64_t size) {
  for (std::int64_t i = size - 1; i > 0; --i)
    if (needle[i] != needle[0]) return i;
  return size - 1;
}

// Whether the needle lies at `at`, its first byte known to fit.
bool FitsAt(const std::uint8_t* haystack, std::int64_t at, const std::uint8_t* needle, std::int64_t size,
            CheckBudget& budget) {
  budget.spent += size;
  return std::memcmp(haystack + at + 1, needle + 1, static_cast<std::size_t>(size - 1)) == 0;
}

}  // namespace

std::int64_t FirstOccurrenceByPrefixTable(const std::uint8_t* haystack, std::int64_t haystack_size,
                                          const std::uint8_t* needle, std::int64_t needle_size) {
  if (needle_size > haystack_size) return kNotFound;
  const std::vector<std::int64_t> table = PrefixTable(needle, needle_size);
  std::int64_t matched = 0;
  for (std::int64_t i = 0; i < haystack_size; ++i) {
    while (matched > 0 && haystack[i] != needle[matched]) matched = table[static_cast<std::size_t>(matched)];
    if (haystack[i] == needle[matched] && ++matched == needle_size) return i - needle_size + 1;
  }
  return kNotFound;
}

std::int64_t FirstOccurrence(const std::uint8_t* haystack, std::int64_t haystack_size, const std::uint8_t* needle,
                             std::int64_t needle_size) {
  const std::int64_t last_start = haystack_size - needle_size;  // the last offset where the needle fits
  if (last_start < 0) return kNotFound;
  const std::uint8_t first = needle[0];
  const std::int64_t second_at = SecondFilterByte(needle, needle_size);
  const std::uint8_t second = needle[second_at];
  CheckBudget budget;
  std::int64_t at = 0;
#if defined(__wasm_simd128__)
  // WebAssembly's SIMD128: four blocks a step and one test whether any place
  // in them fits, which the engine does in fewer instructions than a mask of
  // each block; the blocks that fit are then looked at as below.
  constexpr std::int64_t kBlocks = 4;
  constexpr std::int64_t kVector = 16;
  const v128_t first_bytes = wasm_i8x16_splat(static_cast<std::int8_t>(first));
  const v128_t second_bytes = wasm_i8x16_splat(static_cast<std::int8_t>(second));
  const auto fits = [&](std::int64_t offset) {
    return wasm_v128_and(wasm_i8x16_eq(wasm_v128_load(haystack + offset), first_bytes),
                         wasm_i8x16_eq(wasm_v128_load(haystack + offset + second_at), second_bytes));
  };
  for (; at + kBlocks * kVector - 1 <= last_start; at += kBlocks * kVector) {
    if (budget.Exhausted(at)) break;
    const v128_t fit[kBlocks] = {fits(at), fits(at + kVector), fits(at + 2 * kVector), fits(at + 3 * kVector)};
    if (!wasm_v128_any_true(wasm_v128_or(wasm_v128_or(fit[0], fit[1]), wasm_v128_or(fit[2], fit[3])))) continue;
    for (std::int64_t block = 0; block < kBlocks; ++block) {
      for (auto mask = static_cast<unsigned>(wasm_i8x16_bitmask(fit[block])); mask != 0; mask &= mask - 1) {
        const std::int64_t candidate = at + kVector * block + std::countr_zero(mask);
        if (FitsAt(haystack, candidate, needle, needle_size, budget)) return candidate;
      }
    }
  }
#endif
#if defined(__SSE2__)
  constexpr std::int64_t kBlock = 16;
  const __m128i firsts = _mm_set1_epi8(static_cast<char>(first));
  const __m128i seconds = _mm_set1_epi8(static_cast<char>(second));
  const auto load = [&](std::int64_t offset) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(haystack + offset));
  };
  for (; at + kBlock - 1 <= last_start; at += kBlock) {
    if (budget.Exhausted(at)) break;
    const __m128i fit = _mm_and_si128(_mm_cmpeq_epi8(load(at), firsts), _mm_cmpeq_epi8(load(at + second_at), seconds));
    for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(fit)); mask != 0; mask &= mask - 1) {
      const std::int64_t candidate = at + std::countr_zero(mask);
      if (FitsAt(haystack, candidate, needle, needle_size, budget)) return candidate;
    }
  }
#endif
  for (; at <= last_start && !budget.Exhausted(at); ++at) {
    const void* found = std::memchr(haystack + at, first, static_cast<std::size_t>(last_start - at + 1));
    if (found == nullptr) return kNotFound;
    at = static_cast<const std::uint8_t*>(found) - haystack;
    if (haystack[at + second_at] == second && FitsAt(haystack, at, needle, needle_size, budget)) return at;
  }
  if (at > last_start) return kNotFound;
  const std::int64_t rest = FirstOccurrenceByPrefixTable(haystack + at, haystack_size - at, needle, needle_size);
  return rest == kNotFound ? kNotFound : at + rest;
}

}  // namespace pkb
