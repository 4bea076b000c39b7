// The value search over the versions of a file: which offsets hold a number
// (u8, u16 or u32 little-endian, signed or not) that changed from one version
// to the next in a given way. Each pair of consecutive versions narrows the
// candidates, as memory scanners do, until the reset.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_buffer.h"
#include "base/value_type.h"
#include "search/value_range.h"

namespace pkb {

// The types the value changes follow: whole numbers of 1, 2 or 4 bytes,
// little-endian, signed or not.
[[nodiscard]] constexpr bool IsWatchValueType(ValueType type) {
  return (type.width == 1 || type.width == 2 || type.width == 4) && !type.is_float && type.order == ByteOrder::kLittle;
}

enum class ValueRule {
  kChangedBy,  // after - before == number, as whole numbers (no wrap-around)
  kIncreased,
  kDecreased,
  kSame,
  kEquals,  // the later version's value is number
};

struct ValueCondition {
  ValueRule rule = ValueRule::kSame;
  std::int64_t number = 0;
};

// Whether a value that was `before` and is `after` meets `condition`.
[[nodiscard]] bool MeetsCondition(ValueCondition condition, std::int64_t before, std::int64_t after);

// One step of the search over `count` offsets: clears the bits (bit i of
// word w for offset 64w + i) of the offsets whose value does not meet
// `condition` from `before` to `after`. Both hold count + width - 1 bytes;
// the bits past `count` in the last word are clear.
void NarrowCandidateBits(ValueType type, const std::uint8_t* before, const std::uint8_t* after, std::int64_t count,
                         ValueCondition condition, std::uint64_t* bits);

class ValueSearch {
 public:
  // `type` is one IsWatchValueType allows.
  explicit ValueSearch(ValueType type);

  [[nodiscard]] ValueType type() const { return type_; }
  // False until the first Narrow after construction or Reset: then every
  // offset is a candidate.
  [[nodiscard]] bool started() const { return started_; }

  // Keeps the candidates whose value meets `condition` from `before` to
  // `after`; an offset whose value does not lie whole inside both versions
  // drops out. The first call looks at every offset.
  void Narrow(const ByteBuffer& before, const ByteBuffer& after, ValueCondition condition);
  // Every offset is a candidate again.
  void Reset();
  // The first scan from a known value: the candidates are the offsets whose
  // value lies whole inside `version` and is `value`.
  void Start(const ByteBuffer& version, std::int64_t value);

  [[nodiscard]] std::int64_t CandidateCount() const;
  // In offset order, until `handler` returns false.
  void ForEachCandidate(const std::function<bool(std::int64_t)>& handler) const;
  // The first `limit` candidates.
  [[nodiscard]] std::vector<std::int64_t> Candidates(std::int64_t limit) const;

 private:
  ValueType type_;
  bool started_ = false;
  std::int64_t offsets_ = 0;         // offsets the bits cover
  std::vector<std::uint64_t> bits_;  // bit i of word w: offset 64w + i is a candidate
};

// Where a Find Value query starts the value search: its one value as a number
// of its type; nothing, and why, for a range, a type the search does not
// follow, or no version to start from.
struct WatchStart {
  std::optional<std::int64_t> value;
  std::string fault;
};
[[nodiscard]] WatchStart WatchStartOf(const ValueRange& range, bool has_version);

}  // namespace pkb
