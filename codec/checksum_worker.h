// The checksum of a packet stream, summed on a second thread while the
// packets are still being made. The sum is a chain through every byte that
// no two cores can share, but it can run beside the packet loop: the maker
// hands over each finished block and goes on with the next.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace pkb {

class ChecksumWorker {
 public:
  // Blocks are summed in place until this many bytes have been handed over:
  // a small stream costs no thread.
  static constexpr std::int64_t kThreadAfter = std::int64_t{1} << 20;

  ChecksumWorker() = default;
  ChecksumWorker(const ChecksumWorker&) = delete;
  ChecksumWorker& operator=(const ChecksumWorker&) = delete;
  // Stops the thread; blocks not yet summed are dropped.
  ~ChecksumWorker();

  // Hands over the next `count` bytes of the stream, which must stay as they
  // are until they have been summed (WaitForPending or Finish waits for that).
  void Add(const std::uint8_t* bytes, std::int64_t count);
  // Waits until no more than `blocks` handed-over blocks are left to sum.
  void WaitForPending(std::size_t blocks);
  // The checksum of every byte handed over.
  [[nodiscard]] std::uint32_t Finish();

 private:
  struct Block {
    const std::uint8_t* bytes;
    std::int64_t count;
  };

  void Run();
  void Stop();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Block> blocks_;
  bool stopping_ = false;
  std::uint32_t checksum_ = 0;  // the thread's alone while it runs
  std::int64_t handed_ = 0;
  std::thread thread_;
};

}  // namespace pkb
