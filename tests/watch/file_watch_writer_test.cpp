// The watch against a real writer that deletes the file and makes it anew at
// irregular intervals, for a bounded while: no look, however it falls among
// the gaps, takes the file for gone; once the writer stops with the file
// deleted, the watch ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "support/packed_samples.h"
#include "support/temp_folder.h"
#include "watch/file_watch.h"

namespace pkb {
namespace {

using Clock = std::chrono::steady_clock;
using Kind = WatchEvent::Kind;

constexpr auto kWriterRuns = std::chrono::seconds(20);

std::int64_t Milliseconds(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

TEST(FileWatchWriter, ADeleteAndRecreateWriterNeverEndsTheWatch) {
  const testing::TempFolder folder;
  const std::string path = folder.Write("park.sv4", testing::kSavedGame);
  std::atomic<bool> writing = true;
  // Gaps of 2 to 40 ms, the file there for 0 to 12 ms: most looks find it gone.
  std::thread writer([&] {
    std::mt19937 random(38);
    std::uniform_int_distribution<int> gap(2, 40), present(0, 12);
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < kWriterRuns) {
      std::filesystem::remove(path);
      std::this_thread::sleep_for(std::chrono::milliseconds(gap(random)));
      folder.Write("park.sv4", testing::kSavedGame);
      std::this_thread::sleep_for(std::chrono::milliseconds(present(random)));
    }
    std::filesystem::remove(path);
    writing = false;
  });
  FileWatch watch(path);
  const Clock::time_point start = Clock::now();
  int versions = 0;
  std::int64_t ended_at = -1;
  // Looks as the programs look, until the watch ends or well after the writer stopped.
  while (ended_at < 0 && Milliseconds(start) < std::chrono::milliseconds(kWriterRuns).count() + 5000) {
    const bool still_writing = writing;
    const Kind kind = watch.Poll(Milliseconds(start)).kind;
    if (kind == Kind::kVersion) ++versions;
    if (kind == Kind::kDeleted) {
      ended_at = Milliseconds(start);
      EXPECT_FALSE(still_writing) << "ended at " << ended_at << " ms while the writer still made the file anew";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(FileWatch::kPollMilliseconds));
  }
  writer.join();
  EXPECT_GT(versions, 0);
  EXPECT_GE(ended_at, 0) << "the watch did not end once the file stayed gone";
}

}  // namespace
}  // namespace pkb
