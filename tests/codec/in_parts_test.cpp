#include "codec/in_parts.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>

namespace pkb::testing {
namespace {

constexpr std::size_t kParts = 5;

// Where each part ran, and how often.
struct Runs {
  std::mutex mutex;
  std::array<int, kParts> count{};
  std::array<std::thread::id, kParts> thread{};

  PartFn Recorder() {
    return [this](std::size_t part) {
      const std::lock_guard lock(mutex);
      ++count.at(part);
      thread.at(part) = std::this_thread::get_id();
    };
  }
};

// A starter that gives threads to the first `threads_to_give` parts asked for
// and then fails as the system or the allocator would.
template <bool kOutOfMemory>
struct FailingStarter {
  static inline std::atomic<std::size_t> left{0};

  static std::thread Start(const PartFn& part, std::size_t index) {
    if (left == 0) {
      if constexpr (kOutOfMemory) throw std::bad_alloc();
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    --left;
    return StartThread(part, index);
  }
};

template <bool kOutOfMemory>
void ExpectEveryPartOnceWith(std::size_t threads_to_give) {
  SCOPED_TRACE(std::string(kOutOfMemory ? "no memory" : "no thread") + " after " + std::to_string(threads_to_give) +
               " threads");
  FailingStarter<kOutOfMemory>::left = threads_to_give;
  Runs runs;
  RunInParts(kParts, runs.Recorder(), FailingStarter<kOutOfMemory>::Start);
  const std::thread::id caller = std::this_thread::get_id();
  for (std::size_t part = 0; part < kParts; ++part) {
    SCOPED_TRACE("part " + std::to_string(part));
    EXPECT_EQ(runs.count[part], 1);
    // Part 0 and every part whose thread could not be had run here; the
    // others on threads of their own.
    const bool on_caller = part == 0 || part > threads_to_give;
    EXPECT_EQ(runs.thread[part] == caller, on_caller);
  }
}

TEST(RunInParts, PartsWhoseThreadCannotBeStartedRunOnTheCallersThread) {
  for (std::size_t threads_to_give = 0; threads_to_give < kParts; ++threads_to_give) {
    ExpectEveryPartOnceWith<false>(threads_to_give);
    ExpectEveryPartOnceWith<true>(threads_to_give);
  }
}

TEST(RunInParts, OnePartRunsOnTheCallersThreadAlone) {
  Runs runs;
  RunInParts(1, runs.Recorder(), [](const PartFn&, std::size_t) -> std::thread {
    ADD_FAILURE() << "a thread was asked for";
    return {};
  });
  EXPECT_EQ(runs.count[0], 1);
  EXPECT_EQ(runs.thread[0], std::this_thread::get_id());
}

// Round after round on the same threads, each part once a round: as many
// parts as threads, fewer (the idle threads sit the round out) and more (the
// rest run on the caller's thread).
TEST(PartThreads, RunEveryPartOnceARoundOnLastingThreads) {
  PartThreads threads(3);
  ASSERT_EQ(threads.count(), 3u);
  const std::thread::id caller = std::this_thread::get_id();
  std::array<std::thread::id, 3> first_threads{};
  std::array<int, kParts> totals{};
  for (int round = 1; round <= 60; ++round) {
    const std::size_t parts = std::size_t(round) % (kParts + 1);  // 0 to kParts
    Runs runs;
    threads.Run(parts, [&, record = runs.Recorder()](std::size_t part) {
      ++totals.at(part);  // each part its own place
      record(part);
    });
    for (std::size_t part = 0; part < kParts; ++part) {
      SCOPED_TRACE("round " + std::to_string(round) + " part " + std::to_string(part));
      EXPECT_EQ(runs.count[part], part < parts ? 1 : 0);
      if (part >= parts) continue;
      EXPECT_EQ(runs.thread[part] == caller, part == 0 || part >= threads.count());
      if (part == 0 || part >= threads.count()) continue;
      // Part i runs on the same thread round after round.
      if (first_threads[part] == std::thread::id{}) first_threads[part] = runs.thread[part];
      EXPECT_EQ(runs.thread[part], first_threads[part]);
    }
  }
  // Part p runs in the rounds of more than p parts: 5 - p of every 6.
  for (std::size_t part = 0; part < kParts; ++part) EXPECT_EQ(totals[part], 10 * int(kParts - part)) << part;
}

TEST(PartThreads, OneOrNoneRunsEverythingOnTheCaller) {
  for (const std::size_t count : {0, 1}) {
    PartThreads threads(count);
    EXPECT_EQ(threads.count(), 1u);
    Runs runs;
    threads.Run(kParts, runs.Recorder());
    for (std::size_t part = 0; part < kParts; ++part) {
      EXPECT_EQ(runs.count[part], 1);
      EXPECT_EQ(runs.thread[part], std::this_thread::get_id());
    }
  }
}

}  // namespace
}  // namespace pkb::testing
