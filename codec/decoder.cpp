// The whole-buffer decoder: one pass over the packets into the work memory,
// which grows as the image does, so the pane is untouched until the image is
// complete.
#include <algorithm>

#include "codec/codec.h"
#include "codec/decode_core.h"
#include "codec/release.h"

namespace pkb {

namespace {

using decode_core::kMaxPacketWrite;
using decode_core::kShortPacket;
constexpr std::int64_t kPacketRoom = kMaxPacketWrite + kShortPacket;

// The image in `work`, grown as needed and keeping what it holds.
class GrowingImage {
 public:
  GrowingImage(ByteBuffer& work, std::int64_t packed_size) : work_(work) {
    // A first guess at the image's size; long runs make it grow.
    data_ = work_.ResizeForOverwrite(std::max(work_.capacity(), packed_size + packed_size / 2 + kPacketRoom));
  }

  [[nodiscard]] std::uint8_t* data() const { return data_; }
  [[nodiscard]] std::int64_t write_stop() const { return work_.capacity() - kPacketRoom; }

  void MakeRoom(const decode_core::Cursor& cursor) {
    work_.Reserve(std::max(cursor.written + kPacketRoom, 2 * work_.capacity()));
    data_ = work_.ResizeForOverwrite(work_.capacity());
  }

 private:
  ByteBuffer& work_;
  std::uint8_t* data_;
};

}  // namespace

void DecodeInto(const std::uint8_t* packed, std::int64_t size, ByteBuffer& image, const ProgressFn& progress) {
  ProgressCounter counter(progress);
  GrowingImage growing(image, size);
  decode_core::Cursor cursor;
  // Without a receiver for progress, the loop does not count.
  if (progress)
    decode_core::DecodePackets(packed, size, true, cursor, growing,
                               [&counter, size](std::int64_t read) { counter.Step(read, size); });
  else
    decode_core::DecodePackets(packed, size, true, cursor, growing, [](std::int64_t) {});
  counter.Finish();
  image.ResizeForOverwrite(cursor.written);
}

void DecodeImage(ByteBuffer& packed, ByteBuffer& work, const ProgressFn& progress) {
  DecodeInto(packed.data(), packed.size(), work, progress);
  packed.Swap(work);
  ReleaseReplacedMemory(packed, work);
}

void DecodePane(ByteBuffer& pane, std::string& name, ByteBuffer& work, const ProgressFn& progress) {
  std::string decoded_name = DecodedName(name);
  DecodeImage(pane, work, progress);
  name = std::move(decoded_name);
}

}  // namespace pkb
