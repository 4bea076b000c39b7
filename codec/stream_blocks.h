// The blocks the stream codecs work in: the input read by turns into a few
// buffers, the bytes a packet may still need carried over from one block to
// the front of the next, and the decoder's output block.
#pragma once

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "codec/checksum_worker.h"
#include "codec/codec.h"
#include "codec/decode_packet.h"
#include "codec/stream.h"

namespace pkb::stream_blocks {

// The input in blocks, read by turns into two buffers, each with room for
// `carry` bytes in front of its block: the unread tail of one block (never
// more than `carry`, since the packet loops stop only that close to the end)
// goes in front of the next. With read-ahead a second thread reads the next
// blocks while this one is worked on, by turns into three buffers: with two,
// the packet loop waited for the read in over half of the blocks of a mixed
// image (random bytes decode faster than the kernel copies them in), and a
// third buffer measured faster. Given a checksum to `sum`, which must outlive
// the window, each block is handed to it as soon as it is read (by the
// reading thread), and a buffer is read into again only once it has been
// summed; it then takes a buffer more, so the sum can go on while the packet
// loop is a block behind or ahead. `offset` counts the bytes that went before
// data()[0].
class InputWindow {
 public:
  InputWindow(const StreamReader& read, std::int64_t block, std::int64_t carry, bool read_ahead,
              ChecksumWorker* sum = nullptr)
      : read_(read), block_(block), carry_(carry), sum_(sum), turns_((read_ahead ? 3 : 2) + (sum ? 1 : 0)) {
    for (std::size_t index = 0; index < turns_; ++index)
      buffers_[index].bytes.reset(new std::uint8_t[static_cast<std::size_t>(carry + block)]);
    if (!read_ahead) return;
    try {
      reader_ = std::thread([this] { ReadAhead(); });
    } catch (const std::system_error&) {
      // No thread to be had: each block is read when it is needed.
    }
  }
  InputWindow(const InputWindow&) = delete;
  InputWindow& operator=(const InputWindow&) = delete;
  // Waits for a read in flight: read-ahead is for inputs whose reads end.
  ~InputWindow() {
    if (reader_.joinable()) {
      {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
      }
      changed_.notify_all();
      reader_.join();
    }
    // The checksum may still be reading the buffers, with or without a reader thread.
    if (sum_ != nullptr) sum_->WaitForPending(0);
  }

  // Drops the bytes before `consumed` and goes on with the next block, the
  // rest in front of it. Passes on the reader's exception where it happened.
  void Refill(std::int64_t consumed) {
    const std::int64_t keep = filled_ - consumed;
    Buffer& next = Take(next_);
    std::uint8_t* front = next.bytes.get() + carry_ - keep;
    if (keep > 0) std::memmove(front, data_ + consumed, static_cast<std::size_t>(keep));
    // The block before, if any, may be read into again.
    if (data_ != nullptr) Release((next_ + turns_ - 1) % turns_);
    next_ = After(next_);
    data_ = front;
    filled_ = keep + next.got;
    offset_ += consumed;
    fresh_ = next.got;
    ended_ = next.ended;
    if (next.error) std::rethrow_exception(next.error);
  }

  [[nodiscard]] const std::uint8_t* data() const { return data_; }
  [[nodiscard]] std::int64_t filled() const { return filled_; }
  [[nodiscard]] std::int64_t offset() const { return offset_; }
  [[nodiscard]] bool ended() const { return ended_; }
  // The bytes the last Refill read, at the end of data(); they stay there
  // until the Refill after the next one.
  [[nodiscard]] const std::uint8_t* fresh() const { return data_ + filled_ - fresh_; }
  [[nodiscard]] std::int64_t fresh_count() const { return fresh_; }

 private:
  struct Buffer {
    // Not cleared: every byte is read into before it is looked at, and
    // clearing megabytes of windows held up the start.
    std::unique_ptr<std::uint8_t[]> bytes;
    std::int64_t got = 0;
    bool ended = false;
    std::exception_ptr error;
    bool full = false;  // read, and not yet given back
  };

  // Reads until the block is full or the input ends, and hands the bytes
  // read to the checksum once it is done with the block before them here.
  void Fill(Buffer& buffer) {
    buffer.got = 0;
    if (sum_ != nullptr) sum_->WaitForPending(turns_ - 1);
    try {
      while (buffer.got < block_) {
        const std::int64_t got = read_(buffer.bytes.get() + carry_ + buffer.got, block_ - buffer.got);
        if (got == 0) {
          buffer.ended = true;
          break;
        }
        buffer.got += got;
      }
    } catch (...) {
      buffer.error = std::current_exception();
    }
    if (sum_ != nullptr) sum_->Add(buffer.bytes.get() + carry_, buffer.got);
  }

  Buffer& Take(std::size_t index) {
    Buffer& buffer = buffers_[index];
    if (!reader_.joinable()) {
      Fill(buffer);
      return buffer;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return buffer.full; });
    return buffer;
  }

  void Release(std::size_t index) {
    if (!reader_.joinable()) return;
    {
      const std::lock_guard lock(mutex_);
      buffers_[index].full = false;
    }
    changed_.notify_all();
  }

  // The buffer whose turn follows that of `index`.
  [[nodiscard]] std::size_t After(std::size_t index) const { return (index + 1) % turns_; }

  void ReadAhead() {
    for (std::size_t index = 0;; index = After(index)) {
      Buffer& buffer = buffers_[index];
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !buffer.full || stopping_; });
        if (stopping_) return;
      }
      Fill(buffer);
      {
        const std::lock_guard lock(mutex_);
        buffer.full = true;
      }
      changed_.notify_all();
      if (buffer.ended || buffer.error) return;
    }
  }

  const StreamReader& read_;
  const std::int64_t block_;
  const std::int64_t carry_;
  ChecksumWorker* const sum_;
  std::array<Buffer, 4> buffers_;
  const std::size_t turns_;  // the buffers taken by turns
  std::size_t next_ = 0;
  const std::uint8_t* data_ = nullptr;
  std::int64_t filled_ = 0;
  std::int64_t offset_ = 0;
  std::int64_t fresh_ = 0;
  bool ended_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  std::thread reader_;  // last: it starts once the rest is there
};

// An output block with room for one more packet past its stop.
class DecodeOutput {
 public:
  DecodeOutput(const StreamWriter& write, std::int64_t block, std::int64_t packet_room)
      : write_(write), bytes_(static_cast<std::size_t>(block + packet_room)), block_(block) {}

  [[nodiscard]] std::uint8_t* data() { return bytes_.data(); }
  [[nodiscard]] std::int64_t write_stop() const { return block_; }

  // Hands `count` bytes from the front to the writer.
  void Flush(std::int64_t count) {
    if (count > 0) write_(bytes_.data(), count);
    total_ += count;
  }
  [[nodiscard]] std::int64_t total() const { return total_; }

  void MakeRoom(decode_core::Cursor& cursor) {
    Flush(cursor.written);
    cursor.written = 0;
  }

 private:
  const StreamWriter& write_;
  std::vector<std::uint8_t> bytes_;
  std::int64_t block_;
  std::int64_t total_ = 0;
};

// What the end of a packed stream says once `input` has ended, its last
// packet walked up to `cursor` in the last block and every byte read handed
// to `checksum`.
inline PackedEnd EndOf(const InputWindow& input, const decode_core::Cursor& cursor, ChecksumWorker& checksum) {
  PackedEnd end;
  end.size = input.offset() + input.filled();
  end.packets_end = std::min(input.offset() + cursor.read, end.size);
  end.checksum = checksum.Finish();
  if (input.filled() >= kTrailerSize) {
    const std::uint8_t* trailer = input.data() + input.filled() - kTrailerSize;
    end.trailer = LoadTrailer(trailer);
    end.checksum = ChecksumWithout(end.checksum, trailer, kTrailerSize);
  } else {
    end.checksum = 0;  // nothing lies before a trailer that is not there
  }
  return end;
}

}  // namespace pkb::stream_blocks
