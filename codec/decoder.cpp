// Decoding in two passes: the control bytes alone tell the image's size, so
// the image is allocated once, and before anything changes, then literals are
// copied and runs filled packet by packet.
#include <algorithm>
#include <cstring>

#include "codec/codec.h"
#include "codec/packets.h"

namespace pkb {

namespace {

using packets::IsLiteral;
using packets::LiteralLength;
using packets::RepeatLength;

// Images of short runs are mostly short packets: one fixed-size store is much
// cheaper than a call to memset or memcpy, and what it spills past the packet
// the next packet overwrites. Taken only where the whole store fits.
constexpr std::int64_t kShortPacket = 16;

std::int64_t DecodedSize(const std::uint8_t* packed, std::int64_t size) {
  const std::int64_t packets_end = size - kTrailerSize;
  std::int64_t image_size = 0;
  for (std::int64_t read = 0; read < packets_end;) {
    const std::uint8_t control = packed[read];
    const std::int64_t length = IsLiteral(control) ? LiteralLength(control) : RepeatLength(control);
    image_size += length;
    read += IsLiteral(control) ? 1 + length : 2;
  }
  return image_size;
}

class ImageWriter {
 public:
  ImageWriter(std::uint8_t* image, std::int64_t size) : image_(image), size_(size) {}

  void Fill(std::uint8_t value, std::int64_t count) {
    std::uint8_t* to = image_ + written_;
    if (count <= kShortPacket && written_ + kShortPacket <= size_) {
      std::uint8_t block[kShortPacket];
      std::memset(block, value, sizeof block);
      std::memcpy(to, block, sizeof block);
    } else {
      std::memset(to, value, static_cast<std::size_t>(count));
    }
    written_ += count;
  }

  // `count` bytes from `from`, where `readable` bytes may be read.
  void Copy(const std::uint8_t* from, std::int64_t count, std::int64_t readable) {
    std::uint8_t* to = image_ + written_;
    if (count <= kShortPacket && readable >= kShortPacket && written_ + kShortPacket <= size_)
      std::memcpy(to, from, kShortPacket);
    else
      std::memcpy(to, from, static_cast<std::size_t>(count));
    written_ += count;
  }

 private:
  std::uint8_t* image_;
  std::int64_t size_;
  std::int64_t written_ = 0;
};

void DecodePackets(const std::uint8_t* packed, std::int64_t size, ImageWriter& image, ProgressCounter& progress) {
  const std::int64_t packets_end = size - kTrailerSize;
  std::int64_t read = 0;
  while (read < packets_end) {
    const std::uint8_t control = packed[read];
    if (IsLiteral(control)) {
      const std::int64_t length = LiteralLength(control);
      const std::int64_t first = read + 1;
      const std::int64_t present = std::min(length, size - first);
      image.Copy(packed + first, present, size - first);
      // Past the end of the buffer a literal goes on with its last byte.
      if (present < length) image.Fill(packed[size - 1], length - present);
      read = std::min(first + length, size);
    } else {
      image.Fill(packed[read + 1], RepeatLength(control));
      read += 2;
    }
    progress.Step(read, size);
  }
}

}  // namespace

void DecodeImage(ByteBuffer& packed, ByteBuffer& work, const ProgressFn& progress) {
  const std::int64_t image_size = DecodedSize(packed.data(), packed.size());
  ImageWriter image(work.ResizeForOverwrite(image_size), image_size);
  ProgressCounter counter(progress);
  DecodePackets(packed.data(), packed.size(), image, counter);
  counter.Finish();
  packed.Swap(work);
  work.Clear();
}

void DecodePane(ByteBuffer& pane, std::string& name, ByteBuffer& work, const ProgressFn& progress) {
  std::string decoded_name = DecodedName(name);
  DecodeImage(pane, work, progress);
  name = std::move(decoded_name);
}

}  // namespace pkb
