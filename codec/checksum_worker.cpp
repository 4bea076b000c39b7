/*
 * Sums a stream's blocks in order, in the caller's thread until enough bytes have come, then
 * through a queue that one worker empties. The mutex guards the queue and stop flag. The running
 * sum needs no lock: it passes to the worker at thread start and back at the join.
 */
#include "codec/checksum_worker.h"

#include <system_error>

#include "codec/codec.h"

namespace pkb {

ChecksumWorker::~ChecksumWorker() {
  {
    const std::lock_guard lock(mutex_);
    // Emptied before Stop, since Run returns only on an empty queue and would otherwise sum all
    // that is left.
    blocks_.clear();
  }
  Stop();
}

void ChecksumWorker::Add(const std::uint8_t* bytes, std::int64_t count) {
  handed_ += count;
  if (!thread_.joinable() && handed_ >= kThreadAfter) {
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      // No thread to be had: the sum goes on in place.
    }
  }
  if (!thread_.joinable()) {
    checksum_ = ContinueChecksum(checksum_, bytes, count);
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    blocks_.push_back({bytes, count});
  }
  changed_.notify_all();
}

void ChecksumWorker::WaitForPending(std::size_t blocks) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return blocks_.size() <= blocks; });
}

std::uint32_t ChecksumWorker::Finish() {
  Stop();
  return checksum_;
}

void ChecksumWorker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return !blocks_.empty() || stopping_; });
    if (blocks_.empty()) return;
    // Copied but left queued while it is summed, so WaitForPending(0) returns only once its bytes
    // are no longer read.
    const Block block = blocks_.front();
    lock.unlock();
    checksum_ = ContinueChecksum(checksum_, block.bytes, block.count);
    lock.lock();
    // The destructor may have dropped the blocks meanwhile, this one with them.
    if (!blocks_.empty()) blocks_.pop_front();
    changed_.notify_all();
  }
}

void ChecksumWorker::Stop() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

}  // namespace pkb
