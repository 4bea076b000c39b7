#include "watch/value_search.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pkb {

namespace {

constexpr std::int64_t kWordBits = 64;

// Copying through memcpy permits an unaligned address, which is needed because values are looked
// for at every offset.
template <typename T>
T Load(const std::uint8_t* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);  // little-endian hosts only, as the codec
  return value;
}

// Bit i set where a[i] == b[i], for i in [0, 64).
std::uint64_t EqualBytes(const std::uint8_t* a, const std::uint8_t* b) {
#if defined(__SSE2__)
  std::uint64_t mask = 0;
  for (int block = 0; block < 4; ++block) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * block));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * block));
    // Each block yields one bit per byte, so block 2 fills bits 32 to 47. The value is widened to
    // 64 bits before the shift, since an int could not hold the upper blocks.
    mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)))} << (16 * block);
  }
  return mask;
#else
  std::uint64_t mask = 0;
  for (int i = 0; i < kWordBits; ++i) mask |= std::uint64_t{a[i] == b[i]} << i;
  return mask;
#endif
}

// Bit i set where bytes[i] == value, for i in [0, 64).
std::uint64_t BytesEqualTo(const std::uint8_t* bytes, std::uint8_t value) {
  std::uint8_t pattern[kWordBits];
  std::memset(pattern, value, sizeof pattern);
  return EqualBytes(bytes, pattern);
}

// Which bytes two versions share, a word of 64 at a time, each word compared
// once though two neighbouring offsets' values need it.
class EqualWords {
 public:
  EqualWords(const std::uint8_t* before, const std::uint8_t* after, std::int64_t readable)
      : before_(before), after_(after), readable_(readable) {}

  // Bit i: byte 64w + i is the same in both; bytes past the readable end count as the same.
  std::uint64_t At(std::int64_t w) {
    // Two slots are enough: callers ask for words w and w + 1, whose parities differ, so neither
    // evicts the other. When the walk moves on to w + 1, its mask is already here.
    Slot& slot = slots_[w & 1];
    if (slot.word == w) return slot.mask;
    const std::int64_t first = w * kWordBits;
    slot = {w, first + kWordBits <= readable_ ? EqualBytes(before_ + first, after_ + first) : Tail(first)};
    return slot.mask;
  }

 private:
  struct Slot {
    std::int64_t word = -1;
    std::uint64_t mask = 0;
  };

  // A word that begins at or past readable_ runs the loop zero times and gives all ones without
  // reading a byte. That happens when the word after the last whole one is asked for.
  std::uint64_t Tail(std::int64_t first) const {
    std::uint64_t mask = ~std::uint64_t{0};
    for (std::int64_t i = first; i < readable_; ++i)
      if (before_[i] != after_[i]) mask &= ~(std::uint64_t{1} << (i - first));
    return mask;
  }

  const std::uint8_t* before_;
  const std::uint8_t* after_;
  std::int64_t readable_;
  Slot slots_[2];
};

// The offsets of word w whose `width` bytes all sit unchanged.
std::uint64_t UnchangedValues(EqualWords& equal, std::int64_t w, int width) {
  const std::uint64_t here = equal.At(w);
  if (width == 1) return here;
  const std::uint64_t next = equal.At(w + 1);
  std::uint64_t mask = here;
  // Bit i survives if bytes i to i + width - 1 are all equal. The shift brings the bit of byte i +
  // k down to i, and `next` fills the top: for i = 62 and k = 3, byte 65 is bit 1 of `next`, moved
  // up by 61 to bit 62. Width 1 returned earlier, and k starts at 1 because a shift by 64 is
  // undefined.
  for (int k = 1; k < width; ++k) mask &= (here >> k) | (next << (kWordBits - k));
  return mask;
}

// The offsets of one word whose `width` bytes are `pattern`'s, least significant first.
std::uint64_t ValuesEqualTo(const std::uint8_t* after, int width, std::uint32_t pattern) {
  std::uint64_t mask = ~std::uint64_t{0};
  // Starting at after + k tests byte k of all 64 values at once. For width 2 and pattern 0x1234,
  // an offset stays if it holds 0x34 followed by 0x12. The reads reach byte 63 + width - 1, so
  // this is for whole words only.
  for (int k = 0; k < width; ++k) mask &= BytesEqualTo(after + k, static_cast<std::uint8_t>(pattern >> (8 * k)));
  return mask;
}

template <typename T>
bool InRange(std::int64_t number) {
  return number >= std::numeric_limits<T>::min() && number <= std::numeric_limits<T>::max();
}

// Narrows the candidate bits over the first `count` offsets. Whole words are
// sifted 64 bytes at a time: same and equals are decided by byte compares
// alone, and the other rules only look at values that have a changed byte.
template <typename T, typename Meets>
void NarrowBits(const std::uint8_t* before, const std::uint8_t* after, std::int64_t count, ValueCondition condition,
                Meets meets, std::uint64_t* bits, bool started) {
  const int width = static_cast<int>(sizeof(T));
  const bool same =
      condition.rule == ValueRule::kSame || (condition.rule == ValueRule::kChangedBy && condition.number == 0);
  const bool equals = condition.rule == ValueRule::kEquals;
  // Without this test the cut to `width` bytes would find false matches: 300 sought as a u8 would
  // become 44.
  const bool possible = !equals || InRange<T>(condition.number);
  const auto pattern = static_cast<std::uint32_t>(static_cast<std::uint64_t>(condition.number));
  const std::int64_t words = (count + kWordBits - 1) / kWordBits;
  // The last value begins at count - 1 and ends at count + width - 2, so this many bytes are
  // readable in both versions.
  EqualWords equal(before, after, count + width - 1);
  for (std::int64_t w = 0; w < words; ++w) {
    // On a first pass the words are still zero from the resize, which would rule out everything,
    // so all ones stand in for them.
    const std::uint64_t current = started ? bits[w] : ~std::uint64_t{0};
    if (current == 0) continue;
    const std::int64_t first = w * kWordBits;
    const std::uint8_t* b = before + first;
    const std::uint8_t* a = after + first;
    const bool whole = first + kWordBits <= count;
    std::uint64_t keep = 0;
    if (whole && same) {
      keep = UnchangedValues(equal, w, width);
    } else if (whole && equals) {
      keep = possible ? ValuesEqualTo(a, width, pattern) : 0;
    } else {
      // A value can only have moved if one of its bytes changed.
      std::uint64_t look = whole ? ~UnchangedValues(equal, w, width) : (std::uint64_t{1} << (count - first)) - 1;
      // Clearing the lowest set bit visits each offset left in `look` once. In a partial last word
      // `look` starts from the low count - first bits, so with count 70 the word at 64 tests 6
      // offsets and loads nothing beyond them.
      for (look &= current; look != 0; look &= look - 1) {
        const int i = std::countr_zero(look);
        keep |= std::uint64_t{meets(Load<T>(b + i), Load<T>(a + i))} << i;
      }
    }
    bits[w] = current & keep;
  }
}

template <typename T>
void NarrowBitsFor(const std::uint8_t* before, const std::uint8_t* after, std::int64_t count, ValueCondition condition,
                   std::uint64_t* bits, bool started) {
  const std::int64_t number = condition.number;
  const auto narrow = [&](auto meets) { NarrowBits<T>(before, after, count, condition, meets, bits, started); };
  switch (condition.rule) {
    case ValueRule::kChangedBy:
      // Both sides are widened before subtracting, so a u8 going from 250 to 4 changed by -246,
      // not by 10.
      return narrow([number](T x, T y) { return std::int64_t{y} - std::int64_t{x} == number; });
    case ValueRule::kIncreased:
      return narrow([](T x, T y) { return y > x; });
    case ValueRule::kDecreased:
      return narrow([](T x, T y) { return y < x; });
    case ValueRule::kSame:
      return narrow([](T x, T y) { return y == x; });
    case ValueRule::kEquals:
      return narrow([number](T, T y) { return std::int64_t{y} == number; });
  }
}

void NarrowBitsOfType(ValueType type, const std::uint8_t* before, const std::uint8_t* after, std::int64_t count,
                      ValueCondition condition, std::uint64_t* bits, bool started) {
  const auto narrow = [&]<typename U, typename S>() {
    if (type.is_signed)
      NarrowBitsFor<S>(before, after, count, condition, bits, started);
    else
      NarrowBitsFor<U>(before, after, count, condition, bits, started);
  };
  if (type.width == 1)
    narrow.operator()<std::uint8_t, std::int8_t>();
  else if (type.width == 2)
    narrow.operator()<std::uint16_t, std::int16_t>();
  else
    narrow.operator()<std::uint32_t, std::int32_t>();
}

}  // namespace

// States the same rules as the predicates in NarrowBitsFor, for values already widened; the two
// have to be changed together.
bool MeetsCondition(ValueCondition condition, std::int64_t before, std::int64_t after) {
  switch (condition.rule) {
    case ValueRule::kChangedBy:
      return after - before == condition.number;
    case ValueRule::kIncreased:
      return after > before;
    case ValueRule::kDecreased:
      return after < before;
    case ValueRule::kSame:
      return after == before;
    case ValueRule::kEquals:
      return after == condition.number;
  }
  return false;
}

ValueSearch::ValueSearch(ValueType type) : type_(type) { assert(IsWatchValueType(type)); }

void ValueSearch::Narrow(const ByteBuffer& before, const ByteBuffer& after, ValueCondition condition) {
  const std::int64_t fitting = std::max<std::int64_t>(0, std::min(before.size(), after.size()) - type_.width + 1);
  const std::int64_t count = started_ ? std::min(offsets_, fitting) : fitting;
  bits_.resize(static_cast<std::size_t>((count + kWordBits - 1) / kWordBits));
  offsets_ = count;
  if (started_ && count % kWordBits != 0) bits_.back() &= (std::uint64_t{1} << (count % kWordBits)) - 1;
  NarrowBitsOfType(type_, before.data(), after.data(), count, condition, bits_.data(), started_);
  started_ = true;
}

void NarrowCandidateBits(ValueType type, const std::uint8_t* before, const std::uint8_t* after, std::int64_t count,
                         ValueCondition condition, std::uint64_t* bits) {
  assert(IsWatchValueType(type));
  NarrowBitsOfType(type, before, after, count, condition, bits, true);
}

void ValueSearch::Start(const ByteBuffer& version, std::int64_t value) {
  Reset();
  Narrow(version, version, {ValueRule::kEquals, value});
}

void ValueSearch::Reset() {
  started_ = false;
  offsets_ = 0;
  bits_.clear();
  bits_.shrink_to_fit();
}

std::int64_t ValueSearch::CandidateCount() const {
  std::int64_t count = 0;
  for (const std::uint64_t word : bits_) count += std::popcount(word);
  return count;
}

void ValueSearch::ForEachCandidate(const std::function<bool(std::int64_t)>& handler) const {
  // Bits 3 and 10 of word 1 are handed out as offsets 67 and 74. A false from the handler ends
  // both loops.
  for (std::size_t w = 0; w < bits_.size(); ++w)
    for (std::uint64_t left = bits_[w]; left != 0; left &= left - 1)
      if (!handler(static_cast<std::int64_t>(w) * kWordBits + std::countr_zero(left))) return;
}

std::vector<std::int64_t> ValueSearch::Candidates(std::int64_t limit) const {
  std::vector<std::int64_t> offsets;
  // The handler tests the limit only after adding an offset, so a limit of 0 would otherwise
  // return one.
  if (limit <= 0) return offsets;
  ForEachCandidate([&](std::int64_t offset) {
    offsets.push_back(offset);
    return static_cast<std::int64_t>(offsets.size()) < limit;
  });
  return offsets;
}

WatchStart WatchStartOf(const ValueRange& range, bool has_version) {
  if (range.low != range.high) return {std::nullopt, "Value Changes start from one value, not a range"};
  if (!IsWatchValueType(range.type))
    return {std::nullopt, "Value Changes follow whole numbers of 1, 2 or 4 bytes, little-endian"};
  if (!has_version) return {std::nullopt, "The value search needs a version of a watched file (File > Watch File...)"};
  std::uint8_t bytes[4] = {};
  WriteValueBits(bytes, range.type, range.low);
  return {ReadValue(bytes, range.type), {}};
}

}  // namespace pkb
