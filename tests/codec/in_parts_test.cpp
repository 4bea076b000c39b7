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

}  // namespace
}  // namespace pkb::testing
