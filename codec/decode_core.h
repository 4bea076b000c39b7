// The packet loop shared by the whole-buffer decoder and the stream decoder.
// Each packet's image bytes are written as two 8-byte words picked without a
// branch between the literal's bytes and the repeat's value; only packets of
// more than 16 bytes take a second, well-predicted path. Short-run images are
// nearly all short packets whose kind changes at random, where a branch per
// packet would miss half the time.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "codec/codec.h"
#include "codec/packets.h"
#include "codec/words.h"

namespace pkb::decode_core {

// Input bytes a packet may read after its control byte, and image bytes it may
// write: the longest literal (0x7F) and the longest repeat (0x80).
constexpr std::int64_t kMaxPacketRead = 1 + 128;
constexpr std::int64_t kMaxPacketWrite = 129;
constexpr std::int64_t kShortPacket = 2 * words::kWordBytes;

// Image bytes written by the packet of each control byte, looked up rather
// than chosen by a branch that would miss on mixed packet kinds.
inline constexpr std::array<std::uint8_t, 256> kPacketLengths = [] {
  std::array<std::uint8_t, 256> lengths{};
  for (std::size_t control = 0; control < lengths.size(); ++control) {
    const auto byte = static_cast<std::uint8_t>(control);
    lengths[control] = static_cast<std::uint8_t>(packets::IsLiteral(byte) ? packets::LiteralLength(byte)
                                                                          : packets::RepeatLength(byte));
  }
  return lengths;
}();

// The bytes of a packet longer than kShortPacket past its first kShortPacket,
// two words at a time; may write up to 15 bytes past the packet's end.
inline void WriteLongPacket(const std::uint8_t* data, bool literal, std::int64_t length, std::uint8_t* to) {
  using words::Word;
  if (literal) {
    for (std::int64_t at = kShortPacket; at < length; at += kShortPacket) {
      const Word low = words::LoadWord(data + at);
      const Word high = words::LoadWord(data + at + words::kWordBytes);
      words::StoreWord(to + at, low);
      words::StoreWord(to + at + words::kWordBytes, high);
    }
  } else {
    const Word repeated = words::Broadcast(data[0]);
    for (std::int64_t at = kShortPacket; at < length; at += kShortPacket) {
      words::StoreWord(to + at, repeated);
      words::StoreWord(to + at + words::kWordBytes, repeated);
    }
  }
}

struct Cursor {
  std::int64_t read = 0;     // offset of the next control byte
  std::int64_t written = 0;  // image bytes written
};

// Decodes whole packets while `cursor.read` is below `read_stop` and
// `cursor.written` is at or below `write_stop`. The caller sees to it that
// kMaxPacketRead bytes can be read from every offset below `read_stop` and
// kMaxPacketWrite + kShortPacket bytes written from every offset up to
// `write_stop`. `step(read)` is called after each packet with its end.
template <typename Step>
void DecodeFast(const std::uint8_t* in, std::int64_t read_stop, std::uint8_t* out, std::int64_t write_stop,
                Cursor& cursor, Step&& step) {
  using words::Word;
  std::int64_t read = cursor.read;
  std::int64_t written = cursor.written;
  while (read < read_stop && written <= write_stop) {
    const std::uint8_t control = in[read];
    const std::uint8_t* data = in + read + 1;
    const bool literal = packets::IsLiteral(control);
    const Word literal_mask = Word{0} - Word{literal};
    const Word repeated = words::Broadcast(data[0]);
    const std::int64_t length = kPacketLengths[control];
    for (std::int64_t half = 0; half < kShortPacket; half += words::kWordBytes) {
      const Word word = (words::LoadWord(data + half) & literal_mask) | (repeated & ~literal_mask);
      words::StoreWord(out + written + half, word);
    }
    if (length > kShortPacket) [[unlikely]]
      WriteLongPacket(data, literal, length, out + written);
    written += length;
    // The next control byte's offset from arithmetic, not from the table: the
    // load would lengthen the chain from one packet to the next.
    read += 2 + static_cast<std::int64_t>(control & literal_mask);
    step(read);
  }
  cursor = {read, written};
}

// One packet at `cursor.read`, below `size - 4`, of an input that ends at
// `size`; past the end a literal goes on with the input's last byte. Writes
// exactly the packet's bytes, at most kMaxPacketWrite.
inline void DecodeOnePacket(const std::uint8_t* in, std::int64_t size, std::uint8_t* out, Cursor& cursor) {
  const std::uint8_t control = in[cursor.read];
  const std::int64_t first = cursor.read + 1;
  std::uint8_t* to = out + cursor.written;
  if (packets::IsLiteral(control)) {
    const std::int64_t length = packets::LiteralLength(control);
    const std::int64_t present = std::min(length, size - first);
    std::memcpy(to, in + first, static_cast<std::size_t>(present));
    std::memset(to + present, in[size - 1], static_cast<std::size_t>(length - present));
    cursor.read = std::min(first + length, size);
    cursor.written += length;
  } else {
    // The control byte lies below size - 4, so its data byte is there.
    const std::int64_t length = packets::RepeatLength(control);
    std::memset(to, in[first], static_cast<std::size_t>(length));
    cursor.read = first + 1;
    cursor.written += length;
  }
}

// Decodes the packets of `in[0, size)` from `cursor`. When `input_ends`, the
// input ends at `size` and every packet below size - 4 is decoded; otherwise
// more input follows, and packets are decoded only while the bytes held back
// at the end tell that they lie wholly before the trailer. `output` gives
// data() and write_stop() (as for DecodeFast) and MakeRoom(cursor), called
// when the cursor has passed the stop.
template <typename Output, typename Step>
void DecodePackets(const std::uint8_t* in, std::int64_t size, bool input_ends, Cursor& cursor, Output& output,
                   Step&& step) {
  const std::int64_t fast_stop = std::min(size - kTrailerSize, size - kMaxPacketRead);
  const std::int64_t packets_end = input_ends ? size - kTrailerSize : fast_stop - kTrailerSize;
  while (cursor.read < packets_end) {
    DecodeFast(in, std::min(fast_stop, packets_end), output.data(), output.write_stop(), cursor, step);
    if (cursor.read >= packets_end) break;
    if (cursor.written > output.write_stop()) {
      output.MakeRoom(cursor);
      continue;
    }
    // The last packets, which may reach past the end of the input.
    DecodeOnePacket(in, size, output.data(), cursor);
    step(cursor.read);
  }
}

}  // namespace pkb::decode_core
