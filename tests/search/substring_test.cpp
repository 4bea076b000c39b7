#include "search/substring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/bytes.h"

namespace pkb {
namespace {

using pkb::testing::Bytes;
using pkb::testing::RandomBytes;

std::int64_t Expected(const Bytes& haystack, const Bytes& needle) {
  const auto found = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
  return found == haystack.end() ? kNotFound : found - haystack.begin();
}

// Both searches against the plain one, on two-letter texts where partial
// matches are everywhere, and on texts where the filter fits so often that
// the search goes on with the prefix table.
TEST(FirstOccurrence, FindsWhatAPlainSearchFinds) {
  std::mt19937 random(12);
  for (int trial = 0; trial < 4000; ++trial) {
    Bytes haystack = RandomBytes(random, random() % 300, 2);
    Bytes needle = RandomBytes(random, 1 + random() % 12, 2);
    if (trial % 3 == 0) {
      // 1 0 1 1 1 ... in 1 0 1 0 ...: the filter's two bytes fit at every other
      // place, and each check fails only at the third byte.
      haystack.clear();
      for (std::size_t pairs = random() % 10000; pairs > 0; --pairs) haystack.insert(haystack.end(), {1, 0});
      needle.assign(3 + random() % 40, 1);
      needle[1] = 0;
      if (random() % 2) {
        const auto at = haystack.begin() + std::ptrdiff_t(random() % (haystack.size() + 1));
        haystack.insert(at, needle.begin(), needle.end());
      }
    }
    const std::int64_t expected = Expected(haystack, needle);
    ASSERT_EQ(FirstOccurrence(haystack.data(), std::ssize(haystack), needle.data(), std::ssize(needle)), expected)
        << ::testing::PrintToString(needle) << " in " << haystack.size();
    ASSERT_EQ(FirstOccurrenceByPrefixTable(haystack.data(), std::ssize(haystack), needle.data(), std::ssize(needle)),
              expected)
        << ::testing::PrintToString(needle) << " in " << haystack.size();
  }
}

TEST(FirstOccurrence, ANeedleLongerThanTheHaystackIsNotThere) {
  const Bytes haystack{1, 2, 3};
  const Bytes needle{1, 2, 3, 4};
  EXPECT_EQ(FirstOccurrence(haystack.data(), 3, needle.data(), 4), kNotFound);
  EXPECT_EQ(FirstOccurrenceByPrefixTable(haystack.data(), 3, needle.data(), 4), kNotFound);
  EXPECT_EQ(FirstOccurrence(haystack.data(), 3, needle.data(), 3), 0);
}

}  // namespace
}  // namespace pkb
