// Work on several files at once whose results are printed in the order the
// files were named.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace pkb::cli {

// Runs work(0) to work(count - 1) on up to `threads` threads of their own
// and hands each result to `report` on the caller's thread, in index order,
// as soon as it and every one before it are done. `work` must not throw. With
// one thread, or when no thread can be had, all of it runs on the caller's.
template <typename Result>
void InOrder(std::size_t count, std::size_t threads, const std::function<Result(std::size_t)>& work,
             const std::function<void(std::size_t, Result&)>& report) {
  std::vector<std::optional<Result>> results(count);
  std::mutex mutex;
  std::condition_variable done;
  std::atomic<std::size_t> next{0};
  const auto worker = [&] {
    for (std::size_t index = next++; index < count; index = next++) {
      Result result = work(index);
      const std::lock_guard lock(mutex);
      results[index] = std::move(result);
      done.notify_one();
    }
  };
  std::vector<std::thread> pool;
  try {
    for (std::size_t t = 0; t < threads && t < count && count > 1 && threads > 1; ++t) pool.emplace_back(worker);
  } catch (const std::exception&) {
    // Fewer threads: those started do all the work.
  }
  if (pool.empty()) worker();
  for (std::size_t index = 0; index < count; ++index) {
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return results[index].has_value(); });
    Result result = std::move(*results[index]);
    results[index].reset();
    lock.unlock();
    report(index, result);
  }
  for (std::thread& thread : pool) thread.join();
}

}  // namespace pkb::cli
