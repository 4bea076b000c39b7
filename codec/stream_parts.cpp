// The checksum is handed each window as it is read, so its thread sums on
// without waiting for the packet loop; the image of a window goes in one
// buffer, kept from window to window, which the parts fill side by side.
#include "codec/stream_parts.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "codec/checksum_worker.h"
#include "codec/decode_core.h"
#include "codec/in_parts.h"
#include "codec/stream_blocks.h"

namespace pkb::stream_parts {

namespace {

using decode_core::Cursor;

// A window whose image is larger than this many windows is walked once, its
// image handed on as each output block fills (long runs, which expand up to
// 64 times): the memory stays bounded by the window.
constexpr std::int64_t kImageWindows = 2;
// Smaller inputs take one walk a block: a few windows would hardly pay for
// the threads.
constexpr std::int64_t kLeastWindows = 2;

// The image of a window, sized by the counting pass.
class WindowImage {
 public:
  // Room for `image_size` bytes and what the packet loop writes past them.
  void Resize(std::int64_t image_size) {
    const std::int64_t room = image_size + decode_core::kOverwrite;
    if (room > room_) {
      // The old memory goes first, so the two are never held at once.
      bytes_.reset();
      room_ = 0;
      bytes_.reset(new std::uint8_t[static_cast<std::size_t>(room)]);
      room_ = room;
    }
    stop_ = image_size;
  }
  [[nodiscard]] std::uint8_t* data() const { return bytes_.get(); }
  [[nodiscard]] std::int64_t write_stop() const { return stop_; }
  // The counting pass sized the memory: the cursor never passes the stop.
  void MakeRoom(const Cursor&) { std::abort(); }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::int64_t room_ = 0;
  std::int64_t stop_ = 0;
};

struct Windows {
  const StreamWriter& write;
  std::int64_t block;
  std::int64_t window;
  std::int64_t least_stretch;
  PartThreads& threads;
  WindowImage& image;
  stream_blocks::DecodeOutput& walked;  // for the windows walked once
  std::int64_t written = 0;             // from `image`

  // Decodes the packets of the window `in[0, size)`: all of them when the
  // input ends there, else those wholly before its last bytes, which the next
  // window takes up again. Returns where the walk stands.
  Cursor Decode(const std::uint8_t* in, std::int64_t size, bool input_ends) {
    Cursor cursor;
    const std::int64_t packets_end = decode_core::PacketsEnd(size, input_ends);
    if (packets_end <= 0) return cursor;
    const decode_core::PacketSplit split =
        decode_core::SplitPackets(in, packets_end + kTrailerSize, least_stretch, threads.count(), &threads);
    if (split.image_size > kImageWindows * window) {
      decode_core::DecodePackets(in, size, input_ends, cursor, walked, nullptr);
      walked.Flush(cursor.written);
      cursor.written = 0;
      return cursor;
    }
    image.Resize(split.image_size);
    decode_core::DecodeSplit(in, size, split, cursor, image, input_ends, &threads);
    for (std::int64_t at = 0; at < cursor.written; at += block)
      write(image.data() + at, std::min(block, cursor.written - at));
    written += cursor.written;
    return cursor;
  }
};

}  // namespace

std::size_t PartsOf(const StreamOptions& options) {
  if (options.report) return 1;
  if (options.parts.count > 0) return options.parts.count;
  const std::int64_t window = std::max<std::int64_t>(options.parts.window_bytes, 1);
  if (options.input_size < kLeastWindows * window) return 1;
  return PartsFor(window);
}

std::int64_t DecodeInWindows(const StreamReader& read, const StreamWriter& write, const StreamOptions& options,
                             std::size_t parts, PackedEnd* end) {
  const std::int64_t block = std::max<std::int64_t>(options.block_bytes, 1);
  const std::int64_t window = std::max<std::int64_t>(options.parts.window_bytes, 1);
  // Before the input, which hands it the bytes as they are read.
  std::optional<ChecksumWorker> checksum;
  if (end != nullptr) checksum.emplace();
  // Held back as by one walk a block: a whole packet and the trailer behind it.
  stream_blocks::InputWindow input(read, window, decode_core::kMaxPacketRead + kTrailerSize, options.read_ahead,
                                   checksum ? &*checksum : nullptr);
  stream_blocks::DecodeOutput walked(write, block, decode_core::kMaxPacketWrite + decode_core::kShortPacket);
  WindowImage image;
  PartThreads threads(parts);
  Windows windows{write, block, window, std::max<std::int64_t>(options.parts.least_stretch, 1), threads, image, walked};
  Cursor cursor;
  do {
    input.Refill(cursor.read);
    cursor = windows.Decode(input.data(), input.filled(), input.ended());
  } while (!input.ended());
  if (end != nullptr) *end = stream_blocks::EndOf(input, cursor, *checksum);
  return windows.written + walked.total();
}

}  // namespace pkb::stream_parts
