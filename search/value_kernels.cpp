#include "search/value_kernels.h"

#include <array>

#include "codec/simd_path.h"
#include "search/value_hit.h"

#if PKBRLE_HAVE_X86_PATHS
#include <immintrin.h>
#endif

namespace pkb {

namespace {

using value_hit::kWordBits;
using value_hit::MasksPortable;

#if PKBRLE_HAVE_X86_PATHS

#define PKBRLE_AVX2 __attribute__((target("avx2"), always_inline)) inline

// Bytes from a word's start that its 64 offsets' loads read, on any width.
constexpr std::int64_t kAvx2Reach = 80;

// The bounds as vectors of lanes of the value's width, and the shuffle that
// puts each lane's value together from the bytes.
struct Avx2Bounds {
  __m256i bias, low, span, shuffle;
  __m256 low_float, high_float;
  __m256d low_real, high_real;
};

// Two bytes wide, the shuffle puts each half's eight values together from its
// bytes; four or eight wide, it turns each lane's bytes around when big-endian.
template <int W, bool Big>
PKBRLE_AVX2 __m256i ShuffleFor() {
  alignas(32) std::uint8_t order[32];
  for (int lane = 0; lane < 2; ++lane)
    for (int k = 0; k < 16 / W; ++k)
      for (int j = 0; j < W; ++j) {
        const int byte = Big ? W - 1 - j : j;
        order[16 * lane + W * k + j] = static_cast<std::uint8_t>(W == 2 ? k + byte : W * k + byte);
      }
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(order));
}

template <int W>
PKBRLE_AVX2 __m256i Broadcast(std::uint64_t value) {
  if constexpr (W == 1) return _mm256_set1_epi8(static_cast<char>(value));
  if constexpr (W == 2) return _mm256_set1_epi16(static_cast<short>(value));
  if constexpr (W == 4) return _mm256_set1_epi32(static_cast<int>(value));
  if constexpr (W == 8) return _mm256_set1_epi64x(static_cast<long long>(value));
}

template <int W, bool Big>
PKBRLE_AVX2 Avx2Bounds Avx2BoundsOf(const RangeBounds& bounds) {
  constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
  // 64-bit lanes have no unsigned compare: the span is compared signed, its sign bit flipped.
  const std::uint64_t span = W == 8 ? bounds.span ^ kSign : bounds.span;
  return {Broadcast<W>(bounds.bias),
          Broadcast<W>(bounds.low),
          Broadcast<W>(span),
          ShuffleFor<W, Big>(),
          _mm256_set1_ps(bounds.low_float),
          _mm256_set1_ps(bounds.high_float),
          _mm256_set1_pd(bounds.low_real),
          _mm256_set1_pd(bounds.high_real)};
}

// A lane's value for each of the 32 / W lanes: at the offsets from `bytes`
// one apart for one and two bytes (each half of the register loaded from
// where its first value starts), W apart for four and eight.
template <int W, bool Big>
PKBRLE_AVX2 __m256i ValuesAt(const std::uint8_t* bytes, const Avx2Bounds& bounds) {
  if constexpr (W == 2) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 / W));
    return _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1), bounds.shuffle);
  } else {
    const __m256i values = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    if constexpr (Big && W > 1) return _mm256_shuffle_epi8(values, bounds.shuffle);
    return values;
  }
}

// All-ones lanes where the whole value lies in the range (for W == 8, outside it).
template <int W, bool Big>
PKBRLE_AVX2 __m256i WholeHits(const std::uint8_t* bytes, const Avx2Bounds& bounds) {
  const __m256i key = _mm256_xor_si256(ValuesAt<W, Big>(bytes, bounds), bounds.bias);
  if constexpr (W == 1) {
    const __m256i above_low = _mm256_sub_epi8(key, bounds.low);
    return _mm256_cmpeq_epi8(_mm256_max_epu8(above_low, bounds.span), bounds.span);
  } else if constexpr (W == 2) {
    const __m256i above_low = _mm256_sub_epi16(key, bounds.low);
    return _mm256_cmpeq_epi16(_mm256_max_epu16(above_low, bounds.span), bounds.span);
  } else if constexpr (W == 4) {
    const __m256i above_low = _mm256_sub_epi32(key, bounds.low);
    return _mm256_cmpeq_epi32(_mm256_max_epu32(above_low, bounds.span), bounds.span);
  } else {
    const __m256i above_low = _mm256_sub_epi64(key, bounds.low);
    // All-ones where the value is out of range: LaneBits turns the bits over.
    const __m256i flipped = _mm256_xor_si256(above_low, _mm256_set1_epi64x(static_cast<long long>(1ULL << 63)));
    return _mm256_cmpgt_epi64(flipped, bounds.span);
  }
}

// A bit for each lane of ValuesAt (32 for W == 2: two loads packed).
template <int W, bool Big, bool Float>
PKBRLE_AVX2 std::uint32_t LaneBits(const std::uint8_t* bytes, const Avx2Bounds& bounds) {
  if constexpr (Float && W == 4) {
    const __m256 real = _mm256_castsi256_ps(ValuesAt<W, Big>(bytes, bounds));
    const __m256 in = _mm256_and_ps(_mm256_cmp_ps(real, bounds.low_float, _CMP_GE_OQ),
                                    _mm256_cmp_ps(real, bounds.high_float, _CMP_LE_OQ));
    return static_cast<std::uint32_t>(_mm256_movemask_ps(in));
  } else if constexpr (Float) {
    const __m256d real = _mm256_castsi256_pd(ValuesAt<W, Big>(bytes, bounds));
    const __m256d in = _mm256_and_pd(_mm256_cmp_pd(real, bounds.low_real, _CMP_GE_OQ),
                                     _mm256_cmp_pd(real, bounds.high_real, _CMP_LE_OQ));
    return static_cast<std::uint32_t>(_mm256_movemask_pd(in));
  } else if constexpr (W == 1) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(WholeHits<W, Big>(bytes, bounds)));
  } else if constexpr (W == 2) {
    // Packing interleaves the halves of the two registers: put them back in offset order.
    const __m256i packed = _mm256_packs_epi16(WholeHits<W, Big>(bytes, bounds), WholeHits<W, Big>(bytes + 16, bounds));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_permute4x64_epi64(packed, 0xD8)));
  } else if constexpr (W == 4) {
    return static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(WholeHits<W, Big>(bytes, bounds))));
  } else {
    const auto outside =
        static_cast<std::uint32_t>(_mm256_movemask_pd(_mm256_castsi256_pd(WholeHits<W, Big>(bytes, bounds))));
    return ~outside & 0xFU;
  }
}

// Bit j of `bits` moved to bit W * j: the lanes of a load W bytes apart.
template <int W>
constexpr std::array<std::uint32_t, 1 << (32 / W)> SpreadTable() {
  std::array<std::uint32_t, 1 << (32 / W)> table{};
  for (std::uint32_t bits = 0; bits < table.size(); ++bits)
    for (int j = 0; j < 32 / W; ++j) table[bits] |= ((bits >> j) & 1U) << (W * j);
  return table;
}

// Bit 2j of `bits` moved to bit 8j, bit 2j + 1 to bit 8j + 1: two loads of
// eight-byte lanes, one byte apart.
constexpr std::array<std::uint32_t, 256> PairSpreadTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t bits = 0; bits < table.size(); ++bits)
    for (int j = 0; j < 4; ++j)
      table[bits] |= (((bits >> (2 * j)) & 1U) << (8 * j)) | (((bits >> (2 * j + 1)) & 1U) << (8 * j + 1));
  return table;
}

// A bit for each of the 32 offsets from `bytes`: for four and eight bytes,
// W loads each one byte on, their lanes W apart.
template <int W, bool Big, bool Float>
PKBRLE_AVX2 std::uint32_t Mask32(const std::uint8_t* bytes, const Avx2Bounds& bounds) {
  if constexpr (W <= 2) {
    return LaneBits<W, Big, Float>(bytes, bounds);
  } else if constexpr (W == 8 && !Float) {
    // Two loads' results in one register, a dword from each lane, so one
    // move of the mask serves both: bit 2j from the first, 2j + 1 the second.
    static constexpr std::array<std::uint32_t, 256> kPairs = PairSpreadTable();
    std::uint32_t mask = 0;
    for (int k = 0; k < W; k += 2) {
      const __m256i first = WholeHits<W, Big>(bytes + k, bounds);
      const __m256i second = WholeHits<W, Big>(bytes + k + 1, bounds);
      const __m256i pair = _mm256_blend_epi32(first, second, 0xAA);
      mask |= kPairs[~static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(pair))) & 0xFFU] << k;
    }
    return mask;
  } else {
    static constexpr std::array<std::uint32_t, 1 << (32 / W)> kSpread = SpreadTable<W>();
    std::uint32_t mask = 0;
    for (int k = 0; k < W; ++k) mask |= kSpread[LaneBits<W, Big, Float>(bytes + k, bounds)] << k;
    return mask;
  }
}

template <int W, bool Big, bool Float>
__attribute__((target("avx2"))) void MasksAvx2(const std::uint8_t* bytes, std::int64_t count, const RangeBounds& bounds,
                                               std::uint64_t* masks) {
  const Avx2Bounds vectors = Avx2BoundsOf<W, Big>(bounds);
  const std::int64_t readable = count + W - 1;
  std::int64_t first = 0;
  for (; first + kWordBits <= count && first + kAvx2Reach <= readable; first += kWordBits)
    *masks++ = Mask32<W, Big, Float>(bytes + first, vectors) |
               std::uint64_t{Mask32<W, Big, Float>(bytes + first + 32, vectors)} << 32;
  MasksPortable<W, Big, Float>(bytes + first, count - first, bounds, masks);
}

#endif

template <bool Avx2, int W, bool Big, bool Float>
void Masks(const std::uint8_t* bytes, std::int64_t count, const RangeBounds& bounds, std::uint64_t* masks) {
#if PKBRLE_HAVE_X86_PATHS
  if constexpr (Avx2) return MasksAvx2<W, Big, Float>(bytes, count, bounds, masks);
#endif
  MasksPortable<W, Big, Float>(bytes, count, bounds, masks);
}

template <bool Avx2, bool Big>
RangeMaskKernel KernelOfOrder(ValueType type) {
  if (type.is_float) return type.width == 4 ? Masks<Avx2, 4, Big, true> : Masks<Avx2, 8, Big, true>;
  switch (type.width) {
    case 1:
      return Masks<Avx2, 1, false, false>;
    case 2:
      return Masks<Avx2, 2, Big, false>;
    case 4:
      return Masks<Avx2, 4, Big, false>;
    default:
      return Masks<Avx2, 8, Big, false>;
  }
}

template <bool Avx2>
RangeMaskKernel KernelOf(ValueType type) {
  return type.order == ByteOrder::kBig ? KernelOfOrder<Avx2, true>(type) : KernelOfOrder<Avx2, false>(type);
}

}  // namespace

RangeBounds BoundsOf(const ValueRange& range) {
  const ValueType type = range.type;
  RangeBounds bounds;
  if (type.is_float) {
    bounds.low_real = FloatOfBits(range.low, type.width);
    bounds.high_real = FloatOfBits(range.high, type.width);
    if (type.width == 4) {  // exact: the bounds are floats
      bounds.low_float = static_cast<float>(bounds.low_real);
      bounds.high_float = static_cast<float>(bounds.high_real);
    }
    return bounds;
  }
  const std::uint64_t mask = type.width == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * type.width)) - 1;
  bounds.bias = type.is_signed ? std::uint64_t{1} << (8 * type.width - 1) : 0;
  bounds.low = range.low ^ bounds.bias;
  bounds.span = ((range.high ^ bounds.bias) - bounds.low) & mask;
  return bounds;
}

RangeMaskKernel RangeMaskKernelFor(ValueType type) {
  switch (ActiveSimdPath()) {
    case SimdPath::kAvx2:
      return KernelOf<true>(type);
#if PKBRLE_HAVE_X86_PATHS
    case SimdPath::kSse2:
    case SimdPath::kSse41:
      return Sse2RangeMaskKernelFor(type);
#endif
#if PKBRLE_HAVE_SIMD128_PATH
    case SimdPath::kSimd128:
      return Simd128RangeMaskKernelFor(type);
#endif
    default:
      return KernelOf<false>(type);
  }
}

RangeMaskKernel PortableRangeMaskKernelFor(ValueType type) { return KernelOf<false>(type); }

}  // namespace pkb
