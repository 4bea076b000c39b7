// The encoder finds each packet's end with word-at-a-time scans instead of
// walking the three-state machine byte by byte; the packets are the same:
//  - two equal bytes at the start make a repeat of the whole run, cut at 125;
//  - otherwise a literal runs up to the byte before the first two equal
//    neighbours, cut at 125;
//  - after either, the next byte starts afresh.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "codec/codec.h"
#include "codec/packets.h"
#include "codec/words.h"

namespace pkb {

namespace {

using packets::kMaxEncodedLength;

using words::Broadcast;
using words::kEveryByte;
using words::kWordBytes;
using words::LoadWord;
using words::Word;

constexpr Word kHighBits = 0x8080808080808080;

std::int64_t FirstNonZeroByte(Word word) { return std::countr_zero(word) / 8; }

// The high bit of each zero byte; bytes above the first zero may be marked
// wrongly, which the search for the first one never sees.
Word ZeroBytes(Word word) { return (word - kEveryByte) & ~word & kHighBits; }

// The first offset from `from` below `limit` whose byte differs from the one
// at `from`, or `limit`. Words may be read up to `readable`.
std::int64_t RunEnd(const std::uint8_t* image, std::int64_t from, std::int64_t limit, std::int64_t readable) {
  const Word pattern = Broadcast(image[from]);
  std::int64_t offset = from;
  while (offset < limit && offset + kWordBytes <= readable) {
    const Word different = LoadWord(image + offset) ^ pattern;
    if (different != 0) return std::min(offset + FirstNonZeroByte(different), limit);
    offset += kWordBytes;
  }
  while (offset < limit && image[offset] == image[from]) ++offset;
  return std::min(offset, limit);
}

// The first offset q from `from` below `limit` with image[q] == image[q - 1],
// or `limit`. `from` is 1 or more; words may be read up to `readable`.
std::int64_t FirstRepeat(const std::uint8_t* image, std::int64_t from, std::int64_t limit, std::int64_t readable) {
  std::int64_t offset = from;
  while (offset < limit && offset + kWordBytes <= readable) {
    const Word equal = ZeroBytes(LoadWord(image + offset) ^ LoadWord(image + offset - 1));
    if (equal != 0) return std::min(offset + FirstNonZeroByte(equal), limit);
    offset += kWordBytes;
  }
  while (offset < limit && image[offset] != image[offset - 1]) ++offset;
  return std::min(offset, limit);
}

// A packed stream is at most a third longer than its image: a literal adds one
// byte and, unless it is the last packet or 125 bytes long, is followed by a
// repeat of two or more bytes in two, so every added byte takes three image bytes.
std::int64_t MaxPackedSize(std::int64_t image_size) { return image_size + image_size / 3 + 1 + kTrailerSize; }

class PacketWriter {
 public:
  PacketWriter(std::uint8_t* packed, std::int64_t capacity) : packed_(packed), capacity_(capacity) {}

  void EmitRepeat(std::uint8_t value, std::int64_t length) {
    assert(written_ + 2 <= capacity_);
    packed_[written_] = packets::RepeatControl(length);
    packed_[written_ + 1] = value;
    written_ += 2;
  }

  void EmitLiteral(const std::uint8_t* bytes, std::int64_t length) {
    assert(written_ + 1 + length <= capacity_);
    packed_[written_] = packets::LiteralControl(length);
    std::memcpy(packed_ + written_ + 1, bytes, static_cast<std::size_t>(length));
    written_ += 1 + length;
  }

  void EmitTrailer(PackedKind kind) {
    assert(written_ + kTrailerSize <= capacity_);
    std::uint32_t trailer = TrailerFor(ComputeChecksum(packed_, written_), kind);
    for (std::int64_t i = 0; i < kTrailerSize; ++i, trailer >>= 8)
      packed_[written_ + i] = static_cast<std::uint8_t>(trailer);
    written_ += kTrailerSize;
  }

  [[nodiscard]] std::int64_t written() const { return written_; }

 private:
  std::uint8_t* packed_;
  [[maybe_unused]] std::int64_t capacity_;  // for the assertions
  std::int64_t written_ = 0;
};

// The packet starting at `from`; returns its length in image bytes.
std::int64_t EmitPacket(const std::uint8_t* image, std::int64_t size, std::int64_t from, PacketWriter& packets) {
  const std::int64_t limit = std::min(size, from + kMaxEncodedLength);
  if (from + 1 < size && image[from + 1] == image[from]) {
    const std::int64_t length = RunEnd(image, from + 1, limit, size) - from;
    packets.EmitRepeat(image[from], length);
    return length;
  }
  // The literal stops before the first of two equal neighbours inside it.
  const std::int64_t repeat = FirstRepeat(image, from + 2, limit, size);
  const std::int64_t length = (repeat < limit ? repeat - 1 : limit) - from;
  packets.EmitLiteral(image + from, length);
  return length;
}

}  // namespace

void EncodeImage(ByteBuffer& image, PackedKind kind, ByteBuffer& work, const ProgressFn& progress) {
  const std::int64_t size = image.size();
  const std::int64_t capacity = MaxPackedSize(size);
  PacketWriter packets(work.ResizeForOverwrite(capacity), capacity);
  ProgressCounter counter(progress);
  for (std::int64_t read = 0; read < size;) {
    const std::int64_t length = EmitPacket(image.data(), size, read, packets);
    read += length;
    counter.StepBytes(length, read, size);
  }
  counter.Finish();
  packets.EmitTrailer(kind);
  work.Resize(packets.written());
  image.Swap(work);
  work.Clear();
}

void EncodePane(ByteBuffer& pane, std::string& name, ByteBuffer& work, const ProgressFn& progress) {
  std::string encoded_name = EncodedName(name);
  EncodeImage(pane, KindOfName(name), work, progress);
  name = std::move(encoded_name);
}

}  // namespace pkb
