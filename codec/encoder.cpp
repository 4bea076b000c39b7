// The whole-buffer encoder: the packets go into work memory sized for the
// longest packed file the image can give, so nothing moves while it runs.
#include <algorithm>
#include <cassert>

#include "codec/checksum_worker.h"
#include "codec/codec.h"
#include "codec/encode_core.h"
#include "codec/release.h"

namespace pkb {

namespace {

using encode_core::kMaxPacketWrite;

// A packed stream is at most a third longer than its image: a literal adds one
// byte and, unless it is the last packet or 125 bytes long, is followed by a
// repeat of two or more bytes in two, so every added byte takes three image
// bytes. The last packet may copy a few bytes more than it keeps.
std::int64_t MaxPackedSize(std::int64_t image_size) {
  return image_size + image_size / 3 + kMaxPacketWrite + kTrailerSize;
}

// The packets go to the checksum in blocks as they are made.
class FixedOutput {
 public:
  FixedOutput(std::uint8_t* packed, std::int64_t capacity)
      : packed_(packed), end_(packed + capacity), written_(packed), summed_(packed) {}

  [[nodiscard]] std::uint8_t* Resume() const { return written_; }
  // MaxPackedSize sees to it that the packets never pass the last stop.
  [[nodiscard]] std::uint8_t* Stop() const { return std::min(summed_ + kChecksumBlock, end_ - kMaxPacketWrite); }
  std::uint8_t* Pass(std::uint8_t* at) {
    written_ = at;
    HandOver();
    return at;
  }
  void Pause(std::uint8_t* at) {
    assert(at + kTrailerSize <= end_);
    written_ = at;
  }

  void WriteTrailer(PackedKind kind) {
    HandOver();
    StoreTrailer(TrailerFor(checksum_.Finish(), kind), written_);
    written_ += kTrailerSize;
  }

  [[nodiscard]] std::int64_t written() const { return written_ - packed_; }

 private:
  static constexpr std::int64_t kChecksumBlock = std::int64_t{64} << 10;

  void HandOver() {
    checksum_.Add(summed_, written_ - summed_);
    summed_ = written_;
  }

  std::uint8_t* packed_;
  std::uint8_t* end_;
  std::uint8_t* written_;
  std::uint8_t* summed_;
  ChecksumWorker checksum_;
};

}  // namespace

void EncodeInto(const std::uint8_t* image, std::int64_t size, PackedKind kind, ByteBuffer& packed,
                const ProgressFn& progress) {
  const std::int64_t written = EncodeIntoMemory(
      image, size, kind, [&packed](std::int64_t room) { return packed.ResizeForOverwrite(room); }, progress);
  packed.ResizeForOverwrite(written);
}

std::int64_t EncodeIntoMemory(const std::uint8_t* image, std::int64_t size, PackedKind kind,
                              const std::function<std::uint8_t*(std::int64_t room)>& allocate,
                              const ProgressFn& progress) {
  const std::int64_t capacity = MaxPackedSize(size);
  FixedOutput output(allocate(capacity), capacity);
  ProgressCounter counter(progress);
  std::int64_t read = 0;
  // Without a receiver for progress, the loop does not count.
  if (progress)
    encode_core::EncodePackets(image, size, true, read, output, [&counter, size](std::int64_t length, std::int64_t at) {
      counter.StepBytes(length, at, size);
    });
  else
    encode_core::EncodePackets(image, size, true, read, output, encode_core::NoSteps{});
  counter.Finish();
  output.WriteTrailer(kind);
  return output.written();
}

void EncodeImage(ByteBuffer& image, PackedKind kind, ByteBuffer& work, const ProgressFn& progress) {
  EncodeInto(image.data(), image.size(), kind, work, progress);
  image.Swap(work);
  ReleaseReplacedMemory(image, work);
}

void EncodePane(ByteBuffer& pane, std::string& name, ByteBuffer& work, const ProgressFn& progress) {
  std::string encoded_name = EncodedName(name);
  EncodeImage(pane, KindOfName(name), work, progress);
  name = std::move(encoded_name);
}

}  // namespace pkb
