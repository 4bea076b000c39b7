// Each run of the codec tests takes the path PKBRLE_SIMD names (ctest runs
// them once per path); a path this processor lacks is skipped, not replaced
// unseen by another.
#include "codec/simd_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace pkb::testing {
namespace {

TEST(SimdPath, TheAskedPathRunsWhenTheProcessorOffersIt) {
  const std::vector<SimdPath> offered = OfferedSimdPaths();
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered.front(), SimdPath::kPortable);
  const char* asked = std::getenv("PKBRLE_SIMD");
  if (asked == nullptr) {
    EXPECT_EQ(ActiveSimdPath(), offered.back()) << "the best path is the default";
    return;
  }
  const std::optional<SimdPath> named = SimdPathNamed(asked);
  ASSERT_TRUE(named.has_value()) << asked;
  EXPECT_EQ(SimdPathName(*named), asked);
  if (std::ranges::find(offered, *named) == offered.end()) GTEST_SKIP() << "this processor lacks " << asked;
  EXPECT_EQ(ActiveSimdPath(), *named);
}

}  // namespace
}  // namespace pkb::testing
