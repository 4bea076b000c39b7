/*
 * Checks how CoresOfQuota turns the texts of a quota and a period into a number of cores and, on
 * Linux, that UsableCores heeds the affinity mask.
 */
#include "base/usable_cores.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace pkb {
namespace {

TEST(CoresOfQuota, RoundsTheQuotaUpAndKnowsNoLimit) {
  struct Case {
    const char* quota;
    const char* period;
    std::optional<std::size_t> cores;
  };
  // 150000 / 100000 is 1.5 and becomes 2; 50000 / 100000 becomes 1, not 0.
  const Case cases[] = {
      {"100000", "100000", 1}, {"150000", "100000", 2}, {"50000", "100000", 1}, {"800000\n", "100000\n", 8},
      {"max", "100000", std::nullopt}, {"-1", "100000", std::nullopt}, {"", "", std::nullopt},
      {"100000", "0", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CoresOfQuota(c.quota, c.period), c.cores) << c.quota << " / " << c.period;
}

#if defined(__linux__)
// A process held to one processor counts one, however many the machine has.
TEST(UsableCores, FollowsTheAffinityMask) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    // Done in a child so the test process keeps its own mask; 100 means the mask was refused.
    if (sched_setaffinity(0, sizeof one, &one) != 0) _exit(100);
    _exit(static_cast<int>(UsableCores()));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}
#endif

}  // namespace
}  // namespace pkb
