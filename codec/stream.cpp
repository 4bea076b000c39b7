// Both stream codecs keep one input block with the bytes that a packet may
// still need carried over to its front, and one output block handed to the
// writer whenever it fills.
#include "codec/stream.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include "codec/checksum_worker.h"
#include "codec/decode_core.h"
#include "codec/encode_core.h"

namespace pkb {

namespace {

std::int64_t Block(const StreamOptions& options) { return std::max<std::int64_t>(options.block_bytes, 1); }

// The input in blocks, read by turns into two buffers, each with room for
// `carry` bytes in front of its block: the unread tail of one block (never
// more than `carry`, since the packet loops stop only that close to the end)
// goes in front of the next. With read-ahead a second thread reads the next
// blocks while this one is worked on, by turns into three buffers: with two,
// the packet loop waited for the read in over half of the blocks of a mixed
// image (random bytes decode faster than the kernel copies them in), and a
// third buffer measured faster. `offset` counts the bytes that went before
// data()[0].
class InputWindow {
 public:
  InputWindow(const StreamReader& read, std::int64_t block, std::int64_t carry, bool read_ahead)
      : read_(read), block_(block), carry_(carry), turns_(read_ahead ? buffers_.size() : 2) {
    for (std::size_t index = 0; index < turns_; ++index)
      buffers_[index].bytes.resize(static_cast<std::size_t>(carry + block));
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
    if (!reader_.joinable()) return;
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    reader_.join();
  }

  // Drops the bytes before `consumed` and goes on with the next block, the
  // rest in front of it. Passes on the reader's exception where it happened.
  void Refill(std::int64_t consumed) {
    const std::int64_t keep = filled_ - consumed;
    Buffer& next = Take(next_);
    std::uint8_t* front = next.bytes.data() + carry_ - keep;
    if (keep > 0) std::memmove(front, data_ + consumed, static_cast<std::size_t>(keep));
    // The block before, if any, may be read into again.
    if (data_ != nullptr) Release(Before(next_));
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
    std::vector<std::uint8_t> bytes;
    std::int64_t got = 0;
    bool ended = false;
    std::exception_ptr error;
    bool full = false;  // read, and not yet given back
  };

  // Reads until the block is full or the input ends.
  void Fill(Buffer& buffer) {
    buffer.got = 0;
    try {
      while (buffer.got < block_) {
        const std::int64_t got = read_(buffer.bytes.data() + carry_ + buffer.got, block_ - buffer.got);
        if (got == 0) {
          buffer.ended = true;
          break;
        }
        buffer.got += got;
      }
    } catch (...) {
      buffer.error = std::current_exception();
    }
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

  // The buffers whose turns follow and come before that of `index`.
  [[nodiscard]] std::size_t After(std::size_t index) const { return (index + 1) % turns_; }
  [[nodiscard]] std::size_t Before(std::size_t index) const { return (index + turns_ - 1) % turns_; }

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
  std::array<Buffer, 3> buffers_;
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

// The packets go out in blocks from a ring of kRing, so that the checksum can
// go on summing a block while the next ones are made and written.
class EncodeOutput {
 public:
  EncodeOutput(const StreamWriter& write, std::int64_t block, std::int64_t packet_room)
      : write_(write),
        bytes_(kRing * static_cast<std::size_t>(block + packet_room)),
        block_(block),
        stride_(block + packet_room) {}

  [[nodiscard]] std::uint8_t* Resume() { return Current() + written_; }
  [[nodiscard]] std::uint8_t* Stop() { return Current() + block_; }
  std::uint8_t* Pass(std::uint8_t* at) {
    Pause(at);
    FlushPackets();
    return Current();
  }
  void Pause(std::uint8_t* at) { written_ = at - Current(); }

  // Hands the packets of the current block to the checksum and the writer,
  // and goes on in the next block of the ring once the checksum is done with it.
  void FlushPackets() {
    checksum_.Add(Current(), written_);
    Write(Current(), written_);
    written_ = 0;
    current_ = (current_ + 1) % kRing;
    checksum_.WaitForPending(kRing - 1);
  }

  void WriteTrailer(PackedKind kind) {
    FlushPackets();
    StoreTrailer(TrailerFor(checksum_.Finish(), kind), Current());
    Write(Current(), kTrailerSize);
  }

  [[nodiscard]] std::int64_t total() const { return total_; }

 private:
  static constexpr std::size_t kRing = 4;

  std::uint8_t* Current() { return bytes_.data() + static_cast<std::int64_t>(current_) * stride_; }
  void Write(const std::uint8_t* bytes, std::int64_t count) {
    if (count > 0) write_(bytes, count);
    total_ += count;
  }

  const StreamWriter& write_;
  std::vector<std::uint8_t> bytes_;
  std::int64_t block_;
  std::int64_t stride_;
  std::size_t current_ = 0;
  std::int64_t written_ = 0;
  std::int64_t total_ = 0;
  // Last, so that it stops summing before the ring goes.
  ChecksumWorker checksum_;
};

// The packets of every block; `counter`, when there is one, gets each
// packet's end as an offset in the whole input of `input_size` bytes. With a
// `checksum`, each block is summed beside its packets, done before the next
// Refill lets its buffer be read into again.
void DecodeBlocks(InputWindow& input, DecodeOutput& output, decode_core::Cursor& cursor, ChecksumWorker* checksum,
                  ProgressCounter* counter, std::int64_t input_size) {
  do {
    if (checksum != nullptr) checksum->WaitForPending(0);
    input.Refill(cursor.read);
    if (checksum != nullptr) checksum->Add(input.fresh(), input.fresh_count());
    cursor.read = 0;
    const decode_core::PacketProgress steps{counter, input.offset(), input_size};
    decode_core::DecodePackets(input.data(), input.filled(), input.ended(), cursor, output,
                               counter != nullptr ? &steps : nullptr);
  } while (!input.ended());
}

template <typename Step>
void EncodeBlocks(InputWindow& input, EncodeOutput& output, Step&& step) {
  std::int64_t at = 0;
  do {
    input.Refill(at);
    at = 0;
    const std::int64_t offset = input.offset();
    if constexpr (std::is_same_v<std::remove_cvref_t<Step>, encode_core::NoSteps>)
      encode_core::EncodePackets(input.data(), input.filled(), input.ended(), at, output, step);
    else
      encode_core::EncodePackets(input.data(), input.filled(), input.ended(), at, output,
                                 [&step, offset](std::int64_t length, std::int64_t end) { step(length, offset + end); });
  } while (!input.ended());
}

}  // namespace

namespace {

// With an `end`, also what the end of the packed stream says.
std::int64_t DecodeStreamTo(const StreamReader& read, const StreamWriter& write, const StreamOptions& options,
                            PackedEnd* end) {
  // Held back: a whole packet and the trailer behind it, so the last block
  // holds the trailer too.
  InputWindow input(read, Block(options), decode_core::kMaxPacketRead + kTrailerSize, options.read_ahead);
  DecodeOutput output(write, Block(options), decode_core::kMaxPacketWrite + decode_core::kShortPacket);
  ProgressCounter counter(options.report);
  decode_core::Cursor cursor;
  std::optional<ChecksumWorker> checksum;
  if (end != nullptr) checksum.emplace();
  ChecksumWorker* summing = checksum ? &*checksum : nullptr;
  // Without a receiver for progress, the loop does not count.
  DecodeBlocks(input, output, cursor, summing, options.report ? &counter : nullptr, options.input_size);
  output.Flush(cursor.written);
  counter.Finish();
  if (end != nullptr) {
    end->size = input.offset() + input.filled();
    end->packets_end = std::min(input.offset() + cursor.read, end->size);
    end->checksum = checksum->Finish();
    if (input.filled() >= kTrailerSize) {
      const std::uint8_t* trailer = input.data() + input.filled() - kTrailerSize;
      end->trailer = LoadTrailer(trailer);
      end->checksum = ChecksumWithout(end->checksum, trailer, kTrailerSize);
    } else {
      end->checksum = 0;  // nothing lies before a trailer that is not there
    }
  }
  return output.total();
}

}  // namespace

std::int64_t DecodeStream(const StreamReader& read, const StreamWriter& write, const StreamOptions& options) {
  return DecodeStreamTo(read, write, options, nullptr);
}

DecodedStream DecodeStreamChecked(const StreamReader& read, const StreamWriter& write, const StreamOptions& options) {
  DecodedStream decoded;
  decoded.image_size = DecodeStreamTo(read, write, options, &decoded.end);
  return decoded;
}


std::int64_t EncodeStream(const StreamReader& read, const StreamWriter& write, PackedKind kind,
                          const StreamOptions& options) {
  InputWindow input(read, Block(options), encode_core::kMaxEncodedLength, options.read_ahead);
  EncodeOutput output(write, Block(options), encode_core::kMaxPacketWrite);
  ProgressCounter counter(options.report);
  if (options.report)
    EncodeBlocks(input, output,
                 [&](std::int64_t length, std::int64_t end) { counter.StepBytes(length, end, options.input_size); });
  else
    EncodeBlocks(input, output, encode_core::NoSteps{});
  counter.Finish();
  output.WriteTrailer(kind);
  return output.total();
}

StreamTrailer ReadStreamTrailer(const StreamReader& read, const StreamOptions& options) {
  InputWindow input(read, Block(options), kTrailerSize, options.read_ahead);
  StreamTrailer result;
  std::int64_t summed = 0;
  do {
    input.Refill(summed);
    summed = std::max<std::int64_t>(input.filled() - kTrailerSize, 0);
    result.checksum = ContinueChecksum(result.checksum, input.data(), summed);
  } while (!input.ended());
  result.size = input.offset() + input.filled();
  if (input.filled() >= kTrailerSize) result.trailer = LoadTrailer(input.data() + summed);
  return result;
}

}  // namespace pkb
