/*
 * Runs numbered parts of a job side by side, either on threads started for one call or on a pool
 * that sleeps between rounds. The caller's thread takes part 0 and any part that has no thread, so
 * a shortage of threads slows the work but loses none. In the pool, a round is published under the
 * mutex, and Run returns only once the running count is back to zero.
 */
#include "codec/in_parts.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "base/usable_cores.h"

namespace pkb {

std::size_t PartsFor(std::int64_t input_bytes) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // The page runs on one thread.
  (void)input_bytes;
  return 1;
#else
  if (input_bytes < kLeastPartedInput) return 1;
  const std::size_t most = std::clamp<std::size_t>(UsableCores(), 1, kMostParts);
  // With 512 KiB a part, 2 MiB gives 4 parts on eight processors but 2 on two.
  return std::min(static_cast<std::size_t>(input_bytes / kPartBytes), most);
#endif
}

std::thread StartThread(const PartFn& part, std::size_t index) { return std::thread(part, index); }

void RunInParts(std::size_t parts, const PartFn& part, ThreadStarter start) {
  if (parts <= 1) {
    part(0);
    return;
  }
  std::vector<std::thread> threads;
  std::size_t started = 1;  // parts 1 to started - 1 run on threads of their own
  try {
    threads.reserve(parts - 1);
    // The index moves on only after a thread is stored, so if part 3 of 5 fails to start, parts 3
    // and 4 run below.
    for (; started < parts; ++started) threads.push_back(start(part, started));
  } catch (const std::exception&) {
    // No thread, or no memory for one, to be had: the parts left run here.
  }
  part(0);
  for (std::size_t p = started; p < parts; ++p) part(p);
  for (std::thread& thread : threads) thread.join();
}

PartThreads::PartThreads(std::size_t count) {
  try {
    threads_.reserve(count > 0 ? count - 1 : 0);
    for (std::size_t index = 1; index < count; ++index) threads_.emplace_back([this, index] { Work(index); });
  } catch (const std::exception&) {
    // No thread, or no memory for one, to be had: the parts left run on the caller's.
  }
}

PartThreads::~PartThreads() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  started_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void PartThreads::Run(std::size_t parts, const PartFn& part) {
  // The caller's own part is taken off: 5 parts with a count of 4 wake 3 threads, and part 4 stays
  // with the caller.
  const std::size_t on_threads = std::min(parts, count()) - std::min<std::size_t>(parts, 1);
  if (on_threads > 0) {
    {
      const std::lock_guard lock(mutex_);
      part_ = &part;
      parts_ = parts;
      running_ = on_threads;
      ++round_;
    }
    started_.notify_all();
  }
  if (parts > 0) part(0);
  for (std::size_t index = count(); index < parts; ++index) part(index);
  if (on_threads == 0) return;
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return running_ == 0; });
  part_ = nullptr;
}

void PartThreads::Work(std::size_t index) {
  std::size_t seen = 0;
  for (;;) {
    const PartFn* part = nullptr;
    {
      std::unique_lock lock(mutex_);
      started_.wait(lock, [&] { return round_ != seen || stopping_; });
      if (stopping_) return;
      seen = round_;
      // Run did not count this thread in running_, so it must go back to waiting without lowering
      // it.
      if (index >= parts_) continue;
      part = part_;
    }
    (*part)(index);
    bool last = false;
    {
      const std::lock_guard lock(mutex_);
      last = --running_ == 0;
    }
    if (last) finished_.notify_one();
  }
}

void RunInParts(std::size_t parts, const PartFn& part, PartThreads* threads) {
  if (threads != nullptr)
    threads->Run(parts, part);
  else
    RunInParts(parts, part);
}

}  // namespace pkb
