// The value changes searched in step over streams agree with the search over
// whole versions: the same offsets in the same order, each version's bytes at
// each. The input's first five bytes choose the type, the rule and its
// number, how many versions and how the bytes after are cut into them, and
// the block and read sizes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "fuzz/require.h"
#include "watch/value_stream.h"

namespace {

using pkb::fuzz::Require;

constexpr pkb::ValueRule kRules[] = {pkb::ValueRule::kChangedBy, pkb::ValueRule::kIncreased, pkb::ValueRule::kDecreased,
                                     pkb::ValueRule::kSame, pkb::ValueRule::kEquals};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const int widths[] = {1, 2, 4};
  const pkb::ValueType type{widths[(data[0] & 3) % 3], (data[0] & 4) != 0};
  const bool start_given = (data[0] & 8) != 0;
  const pkb::ValueCondition condition{kRules[data[1] % 5], static_cast<std::int8_t>(data[2])};
  const std::size_t count = 1 + data[3] % 5;
  const std::int64_t block = 64 * (1 + (data[4] & 3));
  const std::int64_t most = 1 + (data[4] >> 2);
  const std::uint8_t* bytes = data + 5;
  const std::size_t left = size - 5;
  if (count == 1 && !start_given) return 0;  // one version only with a start value
  // Equal shares, the last few bytes of each dropped as the input says.
  std::vector<std::vector<std::uint8_t>> versions;
  const std::size_t share = left / count;
  for (std::size_t v = 0; v < count; ++v) {
    const std::uint8_t* from = bytes + v * share;
    const std::size_t cut = share == 0 ? 0 : from[0] % 4;
    versions.emplace_back(from, from + share - std::min(cut, share));
  }
  const std::optional<std::int64_t> start =
      start_given ? std::optional<std::int64_t>(static_cast<std::int8_t>(data[2])) : std::nullopt;

  pkb::ValueSearch whole(type);
  if (start) whole.Start(pkb::ByteBuffer(versions[0].data(), std::ssize(versions[0])), *start);
  for (std::size_t v = 1; v < count; ++v)
    whole.Narrow(pkb::ByteBuffer(versions[v - 1].data(), std::ssize(versions[v - 1])),
                 pkb::ByteBuffer(versions[v].data(), std::ssize(versions[v])), condition);
  const std::vector<std::int64_t> expected = whole.Candidates(std::int64_t{1} << 40);

  std::vector<pkb::StreamReader> readers;
  std::vector<std::size_t> at(count, 0);
  for (std::size_t v = 0; v < count; ++v)
    readers.push_back([&, v](std::uint8_t* into, std::int64_t wanted) {
      const auto n = static_cast<std::size_t>(
          std::min<std::int64_t>({wanted, most, static_cast<std::int64_t>(versions[v].size() - at[v])}));
      if (n > 0) std::memcpy(into, versions[v].data() + at[v], n);
      at[v] += n;
      return static_cast<std::int64_t>(n);
    });
  const pkb::StepSearch search{type, start, count > 1 ? std::optional(condition) : std::nullopt};
  std::size_t found = 0;
  const bool any = pkb::SearchInStep(
      readers, search,
      [&](std::int64_t offset, const std::vector<const std::uint8_t*>& values) {
        Require(found < expected.size() && expected[found] == offset, "an offset the whole search does not keep");
        for (std::size_t v = 0; v < count; ++v)
          Require(std::memcmp(values[v], versions[v].data() + offset, static_cast<std::size_t>(type.width)) == 0,
                  "a value's bytes differ from the version's");
        ++found;
      },
      block);
  Require(found == expected.size(), "fewer offsets than the whole search keeps");
  Require(any == !expected.empty(), "the answer differs from the offsets found");
  return 0;
}
