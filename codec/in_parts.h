// Work cut into parts that run on threads of their own, for the whole-buffer
// decode of a large input: its stretches are counted, then decoded, part by
// part side by side.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pkb {

// Each part takes at least this many input bytes, and an input of less than
// three parts' worth is decoded on the caller's thread alone: there two
// parts measured no faster than one, and a thread costs about as much to
// start as the decode of a tenth of a part. Past kMostParts parts the
// memory, not the packets, holds a decode up.
inline constexpr std::int64_t kPartBytes = std::int64_t{512} << 10;
inline constexpr std::int64_t kLeastPartedInput = 3 * kPartBytes;
inline constexpr std::size_t kMostParts = 8;

// How many parts a decode of `input_bytes` is cut into: no more than the
// processors this process may use.
[[nodiscard]] std::size_t PartsFor(std::int64_t input_bytes);

using PartFn = std::function<void(std::size_t)>;

// Starts a thread that runs part(index), or throws (std::system_error when
// the system has no thread to give, std::bad_alloc without the memory).
using ThreadStarter = std::thread (*)(const PartFn& part, std::size_t index);

// The starter of RunInParts: a std::thread.
std::thread StartThread(const PartFn& part, std::size_t index);

// Runs part(0) to part(parts - 1), each but the first on a thread of its own
// (made by `start`), the first on the caller's, and returns when all have
// ended. Parts whose threads cannot be had run on the caller's thread after
// the first. A part must not throw.
void RunInParts(std::size_t parts, const PartFn& part, ThreadStarter start = StartThread);

// Threads that take up parts round after round, for work handed out many
// times over (the stream decoder's windows): a round costs a wake-up, not a
// thread start.
class PartThreads {
 public:
  // `count` - 1 threads beside the caller's, or fewer when the system has no
  // more to give.
  explicit PartThreads(std::size_t count);
  PartThreads(const PartThreads&) = delete;
  PartThreads& operator=(const PartThreads&) = delete;
  ~PartThreads();

  // The parts that run side by side: the threads and the caller's.
  [[nodiscard]] std::size_t count() const { return threads_.size() + 1; }

  // As RunInParts: part(0) on the caller's thread, part(i) on thread i, and
  // the parts past count() on the caller's thread after the first.
  void Run(std::size_t parts, const PartFn& part);

 private:
  void Work(std::size_t index);

  std::mutex mutex_;
  std::condition_variable started_;
  std::condition_variable finished_;
  const PartFn* part_ = nullptr;
  std::size_t parts_ = 0;
  std::size_t round_ = 0;
  std::size_t running_ = 0;  // threads still in the round
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Runs the parts on `threads` when there are any, else as RunInParts.
void RunInParts(std::size_t parts, const PartFn& part, PartThreads* threads);

}  // namespace pkb
