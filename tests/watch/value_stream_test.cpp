// The search in step over streams against the whole-version search: the same
// offsets, with each version's value, whatever the block size, the versions'
// sizes and the reads' lengths.
#include "watch/value_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/value_type.h"
#include "support/bytes.h"
#include "support/stream_reader.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::Bytes;

// "offset v1 v2 ...", a line each, as the whole-version search finds them.
std::string Reference(const std::vector<Bytes>& versions, const StepSearch& search) {
  ValueSearch whole(search.type);
  if (search.start) whole.Start(BufferOf(versions[0]), *search.start);
  for (std::size_t i = 1; i < versions.size(); ++i)
    whole.Narrow(BufferOf(versions[i - 1]), BufferOf(versions[i]), *search.condition);
  std::string lines;
  whole.ForEachCandidate([&](std::int64_t offset) {
    lines += std::to_string(offset);
    for (const Bytes& version : versions)
      lines += ' ' + std::to_string(ReadValue(version.data() + offset, search.type));
    lines += '\n';
    return true;
  });
  return lines;
}

struct Streamed {
  std::string lines;
  bool any = false;
};

Streamed InStep(const std::vector<Bytes>& versions, const StepSearch& search, std::int64_t block, std::int64_t most) {
  std::vector<StreamReader> readers;
  for (const Bytes& version : versions) readers.push_back(testing::ReaderOf(version, most));
  Streamed streamed;
  streamed.any = SearchInStep(
      readers, search,
      [&](std::int64_t offset, const std::vector<const std::uint8_t*>& values) {
        streamed.lines += std::to_string(offset);
        for (const std::uint8_t* value : values) streamed.lines += ' ' + std::to_string(ReadValue(value, search.type));
        streamed.lines += '\n';
      },
      block);
  return streamed;
}

// Versions over a few byte values, so that every rule keeps some offsets and
// drops others; each is its own size.
std::vector<Bytes> Versions(std::mt19937& random, std::size_t count, std::size_t size) {
  std::vector<Bytes> versions;
  Bytes bytes(size);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random() % 4 == 0 ? 0xFF : random() % 3);
  for (std::size_t v = 0; v < count; ++v) {
    versions.push_back(bytes);
    versions.back().resize(size - random() % 80);
    for (std::uint8_t& byte : bytes)
      if (random() % 3 == 0) byte = static_cast<std::uint8_t>(byte + random() % 3 - 1);
  }
  return versions;
}

TEST(SearchInStep, FindsWhatTheWholeVersionSearchFinds) {
  const ValueType types[] = {{1, false}, {1, true}, {2, false}, {2, true}, {4, false}, {4, true}};
  const ValueCondition conditions[] = {
      {ValueRule::kChangedBy, 1}, {ValueRule::kChangedBy, -1}, {ValueRule::kChangedBy, 0},
      {ValueRule::kIncreased},    {ValueRule::kDecreased},     {ValueRule::kSame},
      {ValueRule::kEquals, 1},    {ValueRule::kEquals, -1},    {ValueRule::kEquals, 0x1FF}};
  std::mt19937 random(7);
  int compared = 0, found = 0;
  for (const ValueType type : types)
    for (const ValueCondition condition : conditions)
      for (const std::size_t files : {2, 3, 6}) {
        const std::vector<Bytes> versions = Versions(random, files, 300 + random() % 200);
        const StepSearch search{type, std::nullopt, condition};
        const std::string expected = Reference(versions, search);
        // Blocks of 64 and 128 put block ends inside values; 1024 holds a version whole.
        for (const std::int64_t block : {64, 128, 1024})
          for (const std::int64_t most : {1, 7, 4096}) {
            const Streamed streamed = InStep(versions, search, block, most);
            ASSERT_EQ(streamed.lines, expected)
                << ValueTypeName(type) << " rule " << static_cast<int>(condition.rule) << ' ' << condition.number
                << ", " << files << " files, block " << block << ", reads of " << most;
            EXPECT_EQ(streamed.any, !expected.empty());
            ++compared;
          }
        found += expected.empty() ? 0 : 1;
      }
  EXPECT_GT(found, compared / 9 / 2);  // most rules keep something: the comparisons are not all empty
}

TEST(SearchInStep, StartsFromAValueInTheFirstVersion) {
  std::mt19937 random(11);
  for (const ValueType type : {ValueType{1, false}, ValueType{2, true}, ValueType{4, false}}) {
    const std::vector<Bytes> versions = Versions(random, 3, 700);
    const std::int64_t value = type.is_signed ? -1 : 2;
    for (const StepSearch& search :
         {StepSearch{type, value, std::nullopt}, StepSearch{type, value, ValueCondition{ValueRule::kSame}}}) {
      const std::vector<Bytes> used(versions.begin(), versions.begin() + (search.condition ? 3 : 1));
      const std::string expected = Reference(used, search);
      EXPECT_FALSE(expected.empty()) << ValueTypeName(type);
      EXPECT_EQ(InStep(used, search, 64, 5).lines, expected) << ValueTypeName(type);
    }
  }
}

// Values that do not lie whole inside every version are no candidates: the
// shortest version ends the search, inside a block or on its end.
TEST(SearchInStep, StopsAtTheEndOfTheShortestVersion) {
  const StepSearch same{{2, false}, std::nullopt, ValueCondition{ValueRule::kSame}};
  for (const std::size_t shortest : {0, 1, 2, 63, 64, 65, 129}) {
    const std::vector<Bytes> versions = {Bytes(200, 3), Bytes(shortest, 3), Bytes(150, 3)};
    std::string expected;
    for (std::size_t offset = 0; offset + 2 <= shortest; ++offset)
      expected += std::to_string(offset) + " 771 771 771\n";
    const Streamed streamed = InStep(versions, same, 64, 3);
    EXPECT_EQ(streamed.lines, expected) << shortest;
    EXPECT_EQ(streamed.any, shortest >= 2) << shortest;
  }
}

}  // namespace
}  // namespace pkb
