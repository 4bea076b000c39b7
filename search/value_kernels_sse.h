// The value search's kernels on 16-byte vectors, written once for two paths:
// SSE2, which every x86-64 processor has, and WebAssembly's SIMD128, whose
// build turns the same intrinsics into its own instructions (codec/simd_path.h)
// and swaps bytes with its own shuffle. Each path's file instantiates them.
//
// One and two bytes wide, every offset is tested, 16 a vector. Four and eight
// bytes wide, a word of 64 offsets is first sifted by the top 16 bits of each
// value's order key (the key is the value for unsigned numbers, its sign bit
// flipped for signed ones, and for floats the bits ordered as the numbers
// are): a value in the range has them in the range of the ends' top bits. A
// word whose values all fail costs what a two-byte search does; a few
// candidates are tested one by one, more the whole word at once.
#pragma once

#include "codec/simd_path.h"

#if PKBRLE_HAVE_SSE_INTRINSICS
#include <emmintrin.h>
#if PKBRLE_HAVE_SIMD128_PATH
#include <wasm_simd128.h>
#endif

#include <algorithm>
#include <array>
#include <bit>

#include "search/value_hit.h"

namespace pkb::value_sse {

using value_hit::Bits;
using value_hit::kWordBits;

// The loops' steps, inlined whole: the compiler would otherwise call the
// sieve once a word.
#define PKBRLE_VALUE_STEP __attribute__((always_inline)) inline

// Up to this many candidates of a word are tested one by one.
constexpr int kFewCandidates = 8;

struct Vectors {
  // The sieve: the top 16 bits' lowest and span, of the keys, less 0x8000
  // so a signed compare orders them as unsigned.
  __m128i top_low, top_span;
  // Whole numbers: the lowest value and the span, in lanes of the width; up
  // to four bytes wide with their sign bits flipped, so that a signed compare
  // orders them as unsigned.
  __m128i low, span;
  __m128 low_float, high_float;
  __m128d low_real, high_real;
  bool none = false;      // a float range that holds no number (an end NaN, or the first above the last)
  bool span_top = false;  // eight bytes wide: the span's top bit
};

// The bits of a float as a key that orders as the numbers do: a negative
// number's bits turned over, a positive one's sign bit set.
template <int W>
Bits<W> FloatKey(Bits<W> bits) {
  constexpr Bits<W> kSign = Bits<W>{1} << (8 * W - 1);
  return (bits & kSign) != 0 ? static_cast<Bits<W>>(~bits) : static_cast<Bits<W>>(bits | kSign);
}

// The keys of a float range's ends, -0 and 0 taken as one number.
template <int W>
std::array<Bits<W>, 2> FloatKeys(const RangeBounds& bounds) {
  using Real = std::conditional_t<W == 4, float, double>;
  const Real low = W == 4 ? bounds.low_float : static_cast<Real>(bounds.low_real);
  const Real high = W == 4 ? bounds.high_float : static_cast<Real>(bounds.high_real);
  return {FloatKey<W>(BitsAs<Bits<W>>(low == 0 ? -Real{0} : low)),
          FloatKey<W>(BitsAs<Bits<W>>(high == 0 ? Real{0} : high))};
}

template <int W>
__m128i Broadcast(std::uint64_t value) {
  if constexpr (W == 1) return _mm_set1_epi8(static_cast<char>(value));
  if constexpr (W == 2) return _mm_set1_epi16(static_cast<short>(value));
  if constexpr (W == 4) return _mm_set1_epi32(static_cast<int>(value));
  if constexpr (W == 8) return _mm_set1_epi64x(static_cast<long long>(value));
}

// The sieve's lanes: the top 16 bits of the lowest key, and how many values
// of those bits on from it the range reaches (all of them when it goes round).
template <int W, bool Float>
void SieveOf(const RangeBounds& bounds, Vectors& vectors) {
  constexpr int kShift = 8 * (W - 2);
  std::uint64_t top = 0, steps = 0, low = 0;
  if constexpr (Float) {
    const auto [low_key, high_key] = FloatKeys<W>(bounds);
    top = low_key >> kShift;
    steps = (high_key >> kShift) - top;
    low = top;  // the sieve reads the key's top bits less 0x8000 (Candidates)
  } else {
    constexpr std::uint64_t kBelowTop = (std::uint64_t{1} << kShift) - 1;
    top = (bounds.low >> kShift) & 0xFFFF;
    steps = (bounds.span >> kShift) + (((bounds.span & kBelowTop) + (bounds.low & kBelowTop)) >> kShift);
    low = top ^ ((bounds.bias >> kShift) & 0xFFFF) ^ 0x8000;
  }
  vectors.top_low = _mm_set1_epi16(static_cast<short>(low));
  vectors.top_span = _mm_set1_epi16(static_cast<short>(std::min<std::uint64_t>(steps, 0xFFFF) ^ 0x8000));
}

template <int W, bool Float>
Vectors VectorsOf(const RangeBounds& bounds) {
  Vectors vectors{};
  if constexpr (Float) {
    vectors.none = !(W == 4 ? bounds.low_float <= bounds.high_float : bounds.low_real <= bounds.high_real);
    vectors.low_float = _mm_set1_ps(bounds.low_float);
    vectors.high_float = _mm_set1_ps(bounds.high_float);
    vectors.low_real = _mm_set1_pd(bounds.low_real);
    vectors.high_real = _mm_set1_pd(bounds.high_real);
  } else {
    const std::uint64_t lowest = bounds.low ^ bounds.bias;  // the lowest value's bits
    const std::uint64_t sign = W == 8 ? 0 : std::uint64_t{1} << (8 * W - 1);
    vectors.low = Broadcast<W>(lowest ^ sign);
    vectors.span = Broadcast<W>(bounds.span ^ sign);
    vectors.span_top = (bounds.span >> 63) != 0;
  }
  if constexpr (W >= 4) SieveOf<W, Float>(bounds, vectors);
  return vectors;
}

// Each lane's bytes turned around.
template <SimdPath kPath, int W>
PKBRLE_VALUE_STEP __m128i SwapLanes(__m128i values) {
#if PKBRLE_HAVE_SIMD128_PATH
  if constexpr (kPath == SimdPath::kSimd128) {
    if constexpr (W == 2)
      return wasm_i8x16_shuffle(values, values, 1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    if constexpr (W == 4)
      return wasm_i8x16_shuffle(values, values, 3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    if constexpr (W == 8)
      return wasm_i8x16_shuffle(values, values, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  }
#endif
  __m128i words = values;
  if constexpr (W == 4) words = _mm_shufflehi_epi16(_mm_shufflelo_epi16(values, 0xB1), 0xB1);
  if constexpr (W == 8) words = _mm_shufflehi_epi16(_mm_shufflelo_epi16(values, 0x1B), 0x1B);
  return _mm_or_si128(_mm_slli_epi16(words, 8), _mm_srli_epi16(words, 8));
}

// The lanes of W bytes from `bytes`, in the byte order asked.
template <SimdPath kPath, int W, bool Big>
PKBRLE_VALUE_STEP __m128i LanesAt(const std::uint8_t* bytes) {
  const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  if constexpr (Big && W > 1) return SwapLanes<kPath, W>(values);
  return values;
}

// All-ones lanes, of up to four bytes, whose whole number lies outside the range.
template <int W>
PKBRLE_VALUE_STEP __m128i Outside(__m128i values, const Vectors& vectors) {
  if constexpr (W == 1) return _mm_cmpgt_epi8(_mm_sub_epi8(values, vectors.low), vectors.span);
  if constexpr (W == 2) return _mm_cmpgt_epi16(_mm_sub_epi16(values, vectors.low), vectors.span);
  if constexpr (W == 4) return _mm_cmpgt_epi32(_mm_sub_epi32(values, vectors.low), vectors.span);
}

// Bit 2j of a byte moved to bit j, bit 2j + 1 to bit j + 8.
constexpr std::array<std::uint16_t, 256> EvenOddTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte)
    for (unsigned j = 0; j < 4; ++j)
      table[byte] = static_cast<std::uint16_t>(table[byte] | (((byte >> (2 * j)) & 1U) << j) |
                                               (((byte >> (2 * j + 1)) & 1U) << (j + 8)));
  return table;
}

// Eight bytes wide: the sign bit of each lane marks it (for whole numbers,
// outside the range; for floats, inside).
template <bool Float, bool SpanTop>
PKBRLE_VALUE_STEP __m128i Marks8(__m128i values, const Vectors& vectors) {
  if constexpr (Float) {
    const __m128d real = _mm_castsi128_pd(values);
    return _mm_castpd_si128(_mm_and_pd(_mm_cmpge_pd(real, vectors.low_real), _mm_cmple_pd(real, vectors.high_real)));
  } else {
    // Above the span, unsigned: the value less the lowest is, when the span is
    // below 2^63, at or past 2^63 or above the span as a signed number; when not, both.
    const __m128i above_low = _mm_sub_epi64(values, vectors.low);
    const __m128i left = _mm_sub_epi64(vectors.span, above_low);
    return SpanTop ? _mm_and_si128(above_low, left) : _mm_or_si128(above_low, left);
  }
}

template <SimdPath kPath, bool Big, bool Float, bool SpanTop>
PKBRLE_VALUE_STEP std::uint32_t Exact16Of8(const std::uint8_t* bytes, const Vectors& vectors) {
  // Eight loads each one byte on, two lanes each (offsets k and k + 8); the
  // lanes' top halves of two loads in one register, packed down to bytes.
  __m128i pairs[4];
  for (int k = 0; k < 8; k += 2) {
    const __m128i first = Marks8<Float, SpanTop>(LanesAt<kPath, 8, Big>(bytes + k), vectors);
    const __m128i second = Marks8<Float, SpanTop>(LanesAt<kPath, 8, Big>(bytes + k + 1), vectors);
    pairs[k / 2] =
        _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(first), _mm_castsi128_ps(second), _MM_SHUFFLE(3, 1, 3, 1)));
  }
  // Bytes for the offsets 0 8 1 9 2 10 3 11, then 4 12 5 13 6 14 7 15.
  const __m128i packed = _mm_packs_epi16(_mm_packs_epi32(pairs[0], pairs[1]), _mm_packs_epi32(pairs[2], pairs[3]));
  const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(packed));
  static constexpr std::array<std::uint16_t, 256> kEvenOdd = EvenOddTable();
  const std::uint32_t mask = kEvenOdd[bits & 0xFF] | std::uint32_t{kEvenOdd[bits >> 8]} << 4;
  return Float ? mask : ~mask & 0xFFFF;
}

// A bit for each of the 16 offsets from `bytes`: the value there lies in the range.
template <SimdPath kPath, int W, bool Big, bool Float, bool SpanTop>
PKBRLE_VALUE_STEP std::uint32_t Exact16(const std::uint8_t* bytes, const Vectors& vectors) {
  if constexpr (W == 1) {
    return ~static_cast<std::uint32_t>(_mm_movemask_epi8(Outside<1>(LanesAt<kPath, 1, false>(bytes), vectors))) &
           0xFFFF;
  } else if constexpr (W == 2) {
    // Even offsets from one load, odd ones from the next; each lane's bit in the byte of its offset.
    const __m128i even = Outside<2>(LanesAt<kPath, 2, Big>(bytes), vectors);
    const __m128i odd = Outside<2>(LanesAt<kPath, 2, Big>(bytes + 1), vectors);
    const __m128i low_bytes = _mm_set1_epi16(0x00FF);
    const __m128i outside = _mm_or_si128(_mm_and_si128(even, low_bytes), _mm_andnot_si128(low_bytes, odd));
    return ~static_cast<std::uint32_t>(_mm_movemask_epi8(outside)) & 0xFFFF;
  } else if constexpr (W == 4) {
    // Four loads each one byte on, their lanes four apart: lane j of load k
    // is offset 4j + k, whose bit byte k of the lane gives.
    __m128i marks = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) {
      const __m128i values = LanesAt<kPath, 4, Big>(bytes + k);
      __m128i lane_marks;
      if constexpr (Float) {
        const __m128 real = _mm_castsi128_ps(values);
        lane_marks =
            _mm_castps_si128(_mm_and_ps(_mm_cmpge_ps(real, vectors.low_float), _mm_cmple_ps(real, vectors.high_float)));
      } else {
        lane_marks = Outside<4>(values, vectors);
      }
      marks = _mm_or_si128(marks, _mm_and_si128(lane_marks, _mm_set1_epi32(0xFF << (8 * k))));
    }
    const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(marks));
    return Float ? bits : ~bits & 0xFFFF;
  } else {
    return Exact16Of8<kPath, Big, Float, SpanTop>(bytes, vectors);
  }
}

// All-ones lanes whose top 16 bits of the key cannot be a value's in the range.
template <SimdPath kPath, bool Big, bool Float>
PKBRLE_VALUE_STEP __m128i TopOutside(const std::uint8_t* bytes, const Vectors& vectors) {
  __m128i top = LanesAt<kPath, 2, Big>(bytes);
  // A float's key's top bits less 0x8000: a negative number's low 15 bits turned over.
  if constexpr (Float) top = _mm_xor_si128(top, _mm_and_si128(_mm_srai_epi16(top, 15), _mm_set1_epi16(0x7FFF)));
  return _mm_cmpgt_epi16(_mm_sub_epi16(top, vectors.top_low), vectors.top_span);
}

// The offsets of the word at `bytes` whose top 16 bits let their value be in
// the range: the even offsets from one load, the odd ones from the next.
template <SimdPath kPath, int W, bool Big, bool Float>
PKBRLE_VALUE_STEP std::uint64_t Candidates(const std::uint8_t* bytes, const Vectors& vectors) {
  constexpr int kTopAt = Big ? 0 : W - 2;
  const __m128i low_bytes = _mm_set1_epi16(0x00FF);
  std::uint64_t candidates = 0;
  for (int quarter = 0; quarter < 4; ++quarter) {
    const std::uint8_t* at = bytes + 16 * quarter + kTopAt;
    const __m128i even = TopOutside<kPath, Big, Float>(at, vectors);
    const __m128i odd = TopOutside<kPath, Big, Float>(at + 1, vectors);
    const __m128i outside = _mm_or_si128(_mm_and_si128(even, low_bytes), _mm_andnot_si128(low_bytes, odd));
    candidates |= std::uint64_t{~static_cast<std::uint32_t>(_mm_movemask_epi8(outside)) & 0xFFFF} << (16 * quarter);
  }
  return candidates;
}

template <SimdPath kPath, int W, bool Big, bool Float, bool SpanTop>
PKBRLE_VALUE_STEP std::uint64_t Word(const std::uint8_t* bytes, const Vectors& vectors, const RangeBounds& bounds) {
  if constexpr (W >= 4) {
    const std::uint64_t candidates = Candidates<kPath, W, Big, Float>(bytes, vectors);
    if (candidates == 0) return 0;
    if (std::popcount(candidates) <= kFewCandidates) {
      std::uint64_t mask = 0;
      for (std::uint64_t left = candidates; left != 0; left &= left - 1) {
        const int offset = std::countr_zero(left);
        mask |= std::uint64_t{value_hit::Hit<W, Big, Float>(bytes + offset, bounds)} << offset;
      }
      return mask;
    }
  }
  std::uint64_t mask = 0;
  for (int quarter = 0; quarter < 4; ++quarter)
    mask |= std::uint64_t{Exact16<kPath, W, Big, Float, SpanTop>(bytes + 16 * quarter, vectors)} << (16 * quarter);
  return mask;
}

// The whole words of the run (every load of which lies inside what may be
// read: a word's last offset's value ends where 16-byte loads from its last
// quarter do); the number of offsets done.
template <SimdPath kPath, int W, bool Big, bool Float, bool SpanTop>
std::int64_t Words(const std::uint8_t* bytes, std::int64_t count, const Vectors& vectors, const RangeBounds& bounds,
                   std::uint64_t* masks) {
  std::int64_t first = 0;
  for (; first + kWordBits <= count; first += kWordBits)
    *masks++ = Word<kPath, W, Big, Float, SpanTop>(bytes + first, vectors, bounds);
  return first;
}

template <SimdPath kPath, int W, bool Big, bool Float>
void Masks(const std::uint8_t* bytes, std::int64_t count, const RangeBounds& bounds, std::uint64_t* masks) {
  const Vectors vectors = VectorsOf<W, Float>(bounds);
  std::int64_t done = 0;
  if (!vectors.none)
    done = vectors.span_top ? Words<kPath, W, Big, Float, true>(bytes, count, vectors, bounds, masks)
                            : Words<kPath, W, Big, Float, false>(bytes, count, vectors, bounds, masks);
  value_hit::MasksPortable<W, Big, Float>(bytes + done, count - done, bounds, masks + done / kWordBits);
}

template <SimdPath kPath, bool Big>
RangeMaskKernel KernelOfOrder(ValueType type) {
  if (type.is_float) return type.width == 4 ? Masks<kPath, 4, Big, true> : Masks<kPath, 8, Big, true>;
  switch (type.width) {
    case 1:
      return Masks<kPath, 1, false, false>;
    case 2:
      return Masks<kPath, 2, Big, false>;
    case 4:
      return Masks<kPath, 4, Big, false>;
    default:
      return Masks<kPath, 8, Big, false>;
  }
}

template <SimdPath kPath>
RangeMaskKernel KernelFor(ValueType type) {
  return type.order == ByteOrder::kBig ? KernelOfOrder<kPath, true>(type) : KernelOfOrder<kPath, false>(type);
}

}  // namespace pkb::value_sse

#undef PKBRLE_VALUE_STEP

#endif
