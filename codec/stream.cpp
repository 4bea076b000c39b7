// Both stream codecs keep one input block with the bytes that a packet may
// still need carried over to its front, and one output block handed to the
// writer whenever it fills.
#include "codec/stream.h"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <vector>

#include "codec/checksum_worker.h"
#include "codec/decode_core.h"
#include "codec/encode_core.h"
#include "codec/stream_blocks.h"
#include "codec/stream_parts.h"

namespace pkb {

namespace {

using stream_blocks::DecodeOutput;
using stream_blocks::InputWindow;

std::int64_t Block(const StreamOptions& options) { return std::max<std::int64_t>(options.block_bytes, 1); }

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
  if (const std::size_t parts = stream_parts::PartsOf(options); parts > 1)
    return stream_parts::DecodeInWindows(read, write, options, parts, end);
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
  if (end != nullptr) *end = stream_blocks::EndOf(input, cursor, *checksum);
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
