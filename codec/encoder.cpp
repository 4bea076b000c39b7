// The whole-buffer encoder: the packets go into work memory sized for the
// longest packed file the image can give, so nothing moves while it runs.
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

class FixedOutput {
 public:
  FixedOutput(std::uint8_t* packed, std::int64_t capacity) : packed_(packed), capacity_(capacity) {}

  [[nodiscard]] std::uint8_t* Room() const {
    assert(written_ + kMaxPacketWrite <= capacity_);
    return packed_ + written_;
  }
  void Advance(std::int64_t bytes) {
    written_ += bytes;
    if (written_ - summed_ >= kChecksumBlock) [[unlikely]]
      HandOver();
  }

  void WriteTrailer(PackedKind kind) {
    assert(written_ + kTrailerSize <= capacity_);
    HandOver();
    std::uint32_t trailer = TrailerFor(checksum_.Finish(), kind);
    for (std::int64_t i = 0; i < kTrailerSize; ++i, trailer >>= 8)
      packed_[written_ + i] = static_cast<std::uint8_t>(trailer);
    written_ += kTrailerSize;
  }

  [[nodiscard]] std::int64_t written() const { return written_; }

 private:
  // The packets go to the checksum in blocks of this size as they are made.
  static constexpr std::int64_t kChecksumBlock = std::int64_t{64} << 10;

  void HandOver() {
    checksum_.Add(packed_ + summed_, written_ - summed_);
    summed_ = written_;
  }

  std::uint8_t* packed_;
  [[maybe_unused]] std::int64_t capacity_;  // for the assertions
  std::int64_t written_ = 0;
  std::int64_t summed_ = 0;
  ChecksumWorker checksum_;
};

}  // namespace

void EncodeInto(const std::uint8_t* image, std::int64_t size, PackedKind kind, ByteBuffer& packed,
                const ProgressFn& progress) {
  const std::int64_t capacity = MaxPackedSize(size);
  FixedOutput output(packed.ResizeForOverwrite(capacity), capacity);
  ProgressCounter counter(progress);
  std::int64_t read = 0;
  // Without a receiver for progress, the loop does not count.
  if (progress)
    encode_core::EncodePackets(image, size, true, read, output, [&counter, size](std::int64_t length, std::int64_t at) {
      counter.StepBytes(length, at, size);
    });
  else
    encode_core::EncodePackets(image, size, true, read, output, [](std::int64_t, std::int64_t) {});
  counter.Finish();
  output.WriteTrailer(kind);
  packed.ResizeForOverwrite(output.written());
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
