#include "codec/decoded_reader.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

#include "base/errors.h"

namespace pkb {

namespace {

// Enough to keep the decoder busy while a block is scanned.
constexpr std::size_t kQueuedBlocks = 4;

// Thrown through DecodeStream when the reader goes away before the end.
struct Stopped {};

}  // namespace

DecodedReader::DecodedReader(StreamReader packed, const StreamOptions& options)
    : packed_(std::move(packed)), options_(options) {
  // One walk a block: the scans that read the image take it more slowly than
  // one walk makes it, and a window decoded in parts, a few queued blocks
  // ahead of them, measured slower.
  options_.parts.count = 1;
  try {
    decoder_ = std::thread([this] { Decode(); });
  } catch (const std::system_error&) {
    throw OutOfMemory();
  }
}

DecodedReader::~DecodedReader() {
  {
    // Set under the mutex, or a decoder between testing its condition and sleeping could miss the
    // wakeup and join would hang.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  decoder_.join();
}

void DecodedReader::Decode() {
  std::exception_ptr error;
  try {
    DecodeStream(packed_, [this](const std::uint8_t* bytes, std::int64_t count) { Hand(bytes, count); }, options_);
  } catch (const Stopped&) {
  } catch (...) {
    error = std::current_exception();
  }
  {
    const std::lock_guard lock(mutex_);
    finished_ = true;
    error_ = error;
  }
  changed_.notify_all();
}

void DecodedReader::Hand(const std::uint8_t* bytes, std::int64_t count) {
  if (count <= 0) return;  // an empty block would read as the end
  std::vector<std::uint8_t> block(bytes, bytes + count);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return blocks_.size() < kQueuedBlocks || stopping_; });
  // Unwinds out of DecodeStream to the catch in Decode.
  if (stopping_) throw Stopped{};
  blocks_.push_back(std::move(block));
  lock.unlock();
  changed_.notify_all();
}

std::int64_t DecodedReader::Read(std::uint8_t* into, std::int64_t count) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !blocks_.empty() || finished_; });
  // Queued blocks go first, so an error surfaces only once the queue is drained.
  if (blocks_.empty()) {
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    return 0;
  }
  const std::vector<std::uint8_t>& front = blocks_.front();
  // Never crosses a block: with 10 bytes queued in front, two reads of 6 return 6, then 4, and the
  // second pops the block.
  const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)),
                                       front.size() - front_used_);
  std::memcpy(into, front.data() + front_used_, n);
  front_used_ += n;
  if (front_used_ == front.size()) {
    blocks_.pop_front();
    front_used_ = 0;
    lock.unlock();
    changed_.notify_all();
  }
  return static_cast<std::int64_t>(n);
}

}  // namespace pkb
