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

namespace pkb {

struct ValueType {
  int width = 1;  // 1, 2 or 4 bytes
  bool is_signed = false;

  friend bool operator==(const ValueType&, const ValueType&) = default;
};

[[nodiscard]] constexpr bool IsValueWidth(int width) { return width == 1 || width == 2 || width == 4; }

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

// The `type.width` bytes at `bytes`, least significant first.
[[nodiscard]] std::int64_t ReadValue(const std::uint8_t* bytes, ValueType type);

// Whether a value that was `before` and is `after` meets `condition`.
[[nodiscard]] bool MeetsCondition(ValueCondition condition, std::int64_t before, std::int64_t after);

class ValueSearch {
 public:
  explicit ValueSearch(ValueType type) : type_(type) {}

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

// "u16", "s32": the type's short name.
[[nodiscard]] std::string ValueTypeName(ValueType type);

}  // namespace pkb
