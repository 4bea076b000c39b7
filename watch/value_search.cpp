#include "watch/value_search.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace pkb {

namespace {

constexpr std::int64_t kWordBits = 64;
// Below this many candidates in a word, only they are looked at; above it,
// a straight loop over all 64 offsets is quicker than hopping between bits.
constexpr int kSparseWord = 12;

template <typename T>
T Load(const std::uint8_t* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);  // little-endian hosts only, as the codec
  return value;
}

// Narrows the candidate bits over the first `count` offsets.
template <typename T, typename Meets>
void NarrowBits(const std::uint8_t* before, const std::uint8_t* after, std::int64_t count, Meets meets,
                std::uint64_t* bits, bool started) {
  const std::int64_t words = (count + kWordBits - 1) / kWordBits;
  for (std::int64_t w = 0; w < words; ++w) {
    const std::int64_t first = w * kWordBits;
    const std::uint8_t* b = before + first;
    const std::uint8_t* a = after + first;
    std::uint64_t mask = 0;
    if (started && std::popcount(bits[w]) < kSparseWord) {
      for (std::uint64_t left = bits[w]; left != 0; left &= left - 1) {
        const int i = std::countr_zero(left);
        mask |= std::uint64_t{meets(Load<T>(b + i), Load<T>(a + i))} << i;
      }
    } else {
      const int n = static_cast<int>(std::min(kWordBits, count - first));
      for (int i = 0; i < n; ++i) mask |= std::uint64_t{meets(Load<T>(b + i), Load<T>(a + i))} << i;
    }
    bits[w] = started ? bits[w] & mask : mask;
  }
}

template <typename T>
void NarrowBitsFor(const std::uint8_t* before, const std::uint8_t* after, std::int64_t count, ValueCondition condition,
                   std::uint64_t* bits, bool started) {
  const std::int64_t number = condition.number;
  switch (condition.rule) {
    case ValueRule::kChangedBy:
      return NarrowBits<T>(
          before, after, count, [number](T x, T y) { return std::int64_t{y} - std::int64_t{x} == number; }, bits,
          started);
    case ValueRule::kIncreased:
      return NarrowBits<T>(
          before, after, count, [](T x, T y) { return y > x; }, bits, started);
    case ValueRule::kDecreased:
      return NarrowBits<T>(
          before, after, count, [](T x, T y) { return y < x; }, bits, started);
    case ValueRule::kSame:
      return NarrowBits<T>(
          before, after, count, [](T x, T y) { return y == x; }, bits, started);
    case ValueRule::kEquals:
      return NarrowBits<T>(
          before, after, count, [number](T, T y) { return std::int64_t{y} == number; }, bits, started);
  }
}

// Each branch widened on its own: a conditional of int32 and uint32 would be uint32.
template <typename U, typename S>
std::int64_t ReadAs(const std::uint8_t* bytes, bool is_signed) {
  if (is_signed) return Load<S>(bytes);
  return Load<U>(bytes);
}

}  // namespace

std::int64_t ReadValue(const std::uint8_t* bytes, ValueType type) {
  switch (type.width) {
    case 1:
      return ReadAs<std::uint8_t, std::int8_t>(bytes, type.is_signed);
    case 2:
      return ReadAs<std::uint16_t, std::int16_t>(bytes, type.is_signed);
    default:
      assert(type.width == 4);
      return ReadAs<std::uint32_t, std::int32_t>(bytes, type.is_signed);
  }
}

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

void ValueSearch::Narrow(const ByteBuffer& before, const ByteBuffer& after, ValueCondition condition) {
  const std::int64_t fitting = std::max<std::int64_t>(0, std::min(before.size(), after.size()) - type_.width + 1);
  const std::int64_t count = started_ ? std::min(offsets_, fitting) : fitting;
  bits_.resize(static_cast<std::size_t>((count + kWordBits - 1) / kWordBits));
  offsets_ = count;
  if (started_ && count % kWordBits != 0) bits_.back() &= (std::uint64_t{1} << (count % kWordBits)) - 1;
  const auto narrow = [&]<typename U, typename S>() {
    if (type_.is_signed)
      NarrowBitsFor<S>(before.data(), after.data(), count, condition, bits_.data(), started_);
    else
      NarrowBitsFor<U>(before.data(), after.data(), count, condition, bits_.data(), started_);
  };
  if (type_.width == 1)
    narrow.operator()<std::uint8_t, std::int8_t>();
  else if (type_.width == 2)
    narrow.operator()<std::uint16_t, std::int16_t>();
  else
    narrow.operator()<std::uint32_t, std::int32_t>();
  started_ = true;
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
  for (std::size_t w = 0; w < bits_.size(); ++w)
    for (std::uint64_t left = bits_[w]; left != 0; left &= left - 1)
      if (!handler(static_cast<std::int64_t>(w) * kWordBits + std::countr_zero(left))) return;
}

std::vector<std::int64_t> ValueSearch::Candidates(std::int64_t limit) const {
  std::vector<std::int64_t> offsets;
  if (limit <= 0) return offsets;
  ForEachCandidate([&](std::int64_t offset) {
    offsets.push_back(offset);
    return static_cast<std::int64_t>(offsets.size()) < limit;
  });
  return offsets;
}

std::string ValueTypeName(ValueType type) { return (type.is_signed ? "s" : "u") + std::to_string(type.width * 8); }

}  // namespace pkb
