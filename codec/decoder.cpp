// The whole-buffer decoder: a counting pass over the control bytes sizes the
// image, then one pass over the packets fills the work memory, allocated once,
// so the pane is untouched until the image is complete. Growing the image as
// it comes would copy it again and again: a long-run file that expands to
// gigabytes would spend most of its time there and hold two blocks at once.
// Without progress to report, a large input's passes run in parts on threads
// of their own.
#include <algorithm>
#include <cstdlib>

#include "codec/checksum_worker.h"
#include "codec/codec.h"
#include "codec/decode_core.h"
#include "codec/packets.h"
#include "codec/release.h"

namespace pkb {

namespace {

constexpr std::int64_t kPacketRoom = decode_core::kOverwrite;

// The image in `work`, sized once for the whole image.
class GrowingImage {
 public:
  GrowingImage(ByteBuffer& work, std::int64_t image_size) : work_(work) {
    data_ = work_.ResizeForOverwrite(std::max(work_.capacity(), image_size + kPacketRoom));
  }

  [[nodiscard]] std::uint8_t* data() const { return data_; }
  [[nodiscard]] std::int64_t write_stop() const { return work_.capacity() - kPacketRoom; }

  // Not reached when the image was sized by the counting pass; kept for the
  // interface the packet loop shares with the stream decoder.
  void MakeRoom(const decode_core::Cursor& cursor) {
    work_.Reserve(std::max(cursor.written + kPacketRoom, 2 * work_.capacity()));
    data_ = work_.ResizeForOverwrite(work_.capacity());
  }

 private:
  ByteBuffer& work_;
  std::uint8_t* data_;
};

// The image in memory of a fixed size, sized by the counting pass.
class FixedImage {
 public:
  FixedImage(std::uint8_t* data, std::int64_t room) : data_(data), room_(room) {}
  [[nodiscard]] std::uint8_t* data() const { return data_; }
  [[nodiscard]] std::int64_t write_stop() const { return room_ - kPacketRoom; }
  // The counting pass sized the memory: the cursor never passes the stop.
  void MakeRoom(const decode_core::Cursor&) { std::abort(); }

 private:
  std::uint8_t* data_;
  std::int64_t room_;
};

}  // namespace

std::int64_t decode_core::DecodeInStretches(const std::uint8_t* packed, std::int64_t size, ByteBuffer& image,
                                            std::int64_t least_stretch, std::size_t parts) {
  const PacketSplit split = SplitPackets(packed, size, least_stretch, parts);
  GrowingImage growing(image, split.image_size);
  Cursor cursor;
  DecodeSplit(packed, size, split, cursor, growing);
  image.ResizeForOverwrite(cursor.written);
  return std::min(cursor.read, size);
}

std::int64_t DecodeInto(const std::uint8_t* packed, std::int64_t size, ByteBuffer& image,
                        const ProgressFn& progress) {
  // Progress follows the packets in order, so with a receiver for it the
  // packets are decoded in one walk; without, in stretches side by side.
  if (!progress) return decode_core::DecodeInStretches(packed, size, image, decode_core::kLeastStretch, PartsFor(size));
  ProgressCounter counter(progress);
  GrowingImage growing(image, decode_core::DecodedSize(packed, size));
  decode_core::Cursor cursor;
  const decode_core::PacketProgress steps{&counter, 0, size};
  decode_core::DecodePackets(packed, size, true, cursor, growing, &steps);
  counter.Finish();
  image.ResizeForOverwrite(cursor.written);
  return std::min(cursor.read, size);
}

std::int64_t DecodeIntoMemory(const std::uint8_t* packed, std::int64_t size,
                              const std::function<std::uint8_t*(std::int64_t room)>& allocate) {
  const decode_core::PacketSplit split =
      decode_core::SplitPackets(packed, size, decode_core::kLeastStretch, PartsFor(size));
  const std::int64_t room = split.image_size + kPacketRoom;
  FixedImage image(allocate(room), room);
  decode_core::Cursor cursor;
  decode_core::DecodeSplit(packed, size, split, cursor, image);
  return cursor.written;
}

namespace {

// The image made in `work` becomes the pane's content.
void TakeImage(ByteBuffer& packed, ByteBuffer& work) {
  packed.Swap(work);
  ReleaseReplacedMemory(packed, work);
}

}  // namespace

void DecodeImage(ByteBuffer& packed, ByteBuffer& work, const ProgressFn& progress) {
  DecodeInto(packed.data(), packed.size(), work, progress);
  TakeImage(packed, work);
}

PackedEnd DecodePane(ByteBuffer& pane, std::string& name, ByteBuffer& work, const ProgressFn& progress) {
  std::string decoded_name = DecodedName(name);
  PackedEnd end{.size = pane.size(), .packets_end = 0, .checksum = 0, .trailer = StoredTrailer(pane)};
  {
    // Summed while the packets are decoded, and done before the packed bytes go.
    ChecksumWorker checksum;
    checksum.Add(pane.data(), std::max<std::int64_t>(pane.size() - kTrailerSize, 0));
    end.packets_end = DecodeInto(pane.data(), pane.size(), work, progress);
    end.checksum = checksum.Finish();
  }
  TakeImage(pane, work);
  name = std::move(decoded_name);
  return end;
}

}  // namespace pkb
