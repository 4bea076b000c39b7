#include "codec/stream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "codec/checksum_worker.h"
#include "codec/stream_blocks.h"
#include "codec/codec.h"
#include "codec_test_support.h"
#include "support/codec_reference.h"

namespace pkb::testing {
namespace {

// A reader that hands out `input` in pieces of 1 to `longest` bytes, however
// many were asked for, as a pipe may.
StreamReader PieceReader(const Bytes& input, std::mt19937& random, std::int64_t longest) {
  // The position lives in the closure, so a reader goes through the input once and then returns 0.
  // It refers to input and random, which have to outlive it.
  return [&input, &random, longest, at = std::int64_t{0}](std::uint8_t* into, std::int64_t count) mutable {
    // The smallest of what was asked for, what is left, and a random 1 to longest: with 300 asked
    // for, 10 left and a draw of 40 it hands out 10.
    const std::int64_t piece = std::min({count, std::ssize(input) - at, 1 + std::int64_t(random() % longest)});
    std::copy_n(input.begin() + at, piece, into);
    at += piece;
    return piece;
  };
}

struct Written {
  Bytes bytes;
  std::int64_t largest_write = 0;
  // The writer points back to this object, so a Written has to outlive its writer and stay where
  // it is.
  StreamWriter Writer() {
    return [this](const std::uint8_t* from, std::int64_t count) {
      bytes.insert(bytes.end(), from, from + count);
      largest_write = std::max(largest_write, count);
    };
  }
};

Bytes WholeDecode(const Bytes& packed) {
  ByteBuffer image;
  DecodeInto(packed.data(), std::ssize(packed), image);
  return BytesOf(image);
}

Bytes WholeEncode(const Bytes& image, PackedKind kind) {
  ByteBuffer packed;
  EncodeInto(image.data(), std::ssize(image), kind, packed);
  return BytesOf(packed);
}

// Packets of every kind, cut off anywhere: literals past the end and repeats
// before the trailer included.
Bytes RandomPacked(std::mt19937& random, std::size_t size) {
  Bytes packed(size);
  // About a third of the bytes take any value; the rest lie in 0 to 23 or 0xE8 to 0xFF. Read as
  // packet headers, those are literals of 1 to 24 bytes and repeats of 25 down to 2, so even a
  // short input holds many packets.
  for (std::uint8_t& byte : packed)
    byte = static_cast<std::uint8_t>(random() % 3 == 0 ? random() : random() % 24 + (random() % 2 ? 0xE8 : 0));
  return packed;
}

TEST(DecodeStream, WritesWhatTheWholeBufferDecoderMakesWhateverTheBlocks) {
  std::mt19937 random(31);
  for (int trial = 0; trial < 3000; ++trial) {
    // Sizes start at 0, so inputs shorter than a trailer are covered.
    const Bytes packed = RandomPacked(random, random() % 700);
    Written out;
    // No progress callback, blocks of 1 to 300 bytes, and read-ahead in every second trial. A
    // block may thus be smaller than a single packet.
    const StreamOptions options{{}, 0, 1 + std::int64_t(random() % 300), trial % 2 == 1};
    const std::int64_t size = DecodeStream(PieceReader(packed, random, 1 + random() % 400), out.Writer(), options);
    const Bytes expected = WholeDecode(packed);
    ASSERT_EQ(out.bytes, expected) << ::testing::PrintToString(packed) << " block " << options.block_bytes;
    ASSERT_EQ(size, std::ssize(expected));
  }
}

// The decoder's packet walk, byte by byte, for where its last packet ends.
std::int64_t ReferencePacketsEnd(const Bytes& packed) {
  std::int64_t at = 0;
  while (at < std::ssize(packed) - 4) {
    const std::uint8_t control = packed[static_cast<std::size_t>(at)];
    at += control < 0x80 ? control + 2 : 2;
  }
  return at;
}

PackedEnd ReferenceEnd(const Bytes& packed) {
  const std::int64_t size = std::ssize(packed);
  return {.size = size,
          .packets_end = std::min(ReferencePacketsEnd(packed), size),
          .checksum = size >= 4 ? ReferenceChecksum(packed.data(), packed.size() - 4) : 0,
          .trailer = StoredTrailer(BufferOf(packed))};
}

// The stream decoder and the pane's tell the same end, whatever the blocks
// and pieces: files cut inside a packet and wrong trailers among them.
TEST(DecodeStreamChecked, TellsTheEndOfThePackedFileAsThePaneDecodeDoes) {
  std::mt19937 random(38);
  for (int trial = 0; trial < 3000; ++trial) {
    const Bytes packed = RandomPacked(random, random() % 700);
    Written out;
    const StreamOptions options{{}, 0, 1 + std::int64_t(random() % 300), trial % 2 == 1};
    const DecodedStream decoded =
        DecodeStreamChecked(PieceReader(packed, random, 1 + random() % 400), out.Writer(), options);
    ByteBuffer pane = BufferOf(packed), work;
    std::string name = "PARK.SV4";
    const PackedEnd pane_end = DecodePane(pane, name, work);
    ASSERT_EQ(decoded.end, ReferenceEnd(packed)) << ::testing::PrintToString(packed) << " block " << options.block_bytes;
    ASSERT_EQ(pane_end, decoded.end) << ::testing::PrintToString(packed);
    ASSERT_EQ(out.bytes, BytesOf(pane));
    ASSERT_EQ(decoded.image_size, std::ssize(out.bytes));
  }
}

// Random packets with stretches of long repeats among them (80 00 is 129
// bytes), so some windows outgrow their image's room and are walked once.
Bytes RandomPackedWithLongRuns(std::mt19937& random, std::size_t size) {
  Bytes packed = RandomPacked(random, size);
  for (std::size_t at = 0; at + 2 <= packed.size(); at += 2)
    if (at % 1024 < 400) packed[at] = 0x80;
  return packed;
}

// Windows decoded in parts side by side, whatever the windows, stretches,
// blocks and pieces: the image, the writes' sizes and the end of one walk a
// block.
TEST(DecodeStream, InWindowsWritesWhatOneWalkABlockWrites) {
  std::mt19937 random(61);
  for (int trial = 0; trial < 2000; ++trial) {
    const std::size_t size = random() % 4000;
    const Bytes packed = trial % 3 == 0 ? RandomPackedWithLongRuns(random, size) : RandomPacked(random, size);
    StreamOptions options{{}, 0, 1 + std::int64_t(random() % 300), trial % 2 == 1};
    options.parts = {2 + random() % 3, 1 + std::int64_t(random() % 900), 1 + std::int64_t(random() % 24)};
    Written out;
    const DecodedStream decoded =
        DecodeStreamChecked(PieceReader(packed, random, 1 + random() % 400), out.Writer(), options);
    const std::string trace = ::testing::PrintToString(packed) + " window " + std::to_string(options.parts.window_bytes);
    ASSERT_EQ(out.bytes, WholeDecode(packed)) << trace;
    ASSERT_EQ(decoded.end, ReferenceEnd(packed)) << trace;
    ASSERT_EQ(decoded.image_size, std::ssize(out.bytes));
    ASSERT_LE(out.largest_write, options.block_bytes + 256);
  }
}

TEST(EncodeStream, WritesWhatTheWholeBufferEncoderMakesWhateverTheBlocks) {
  std::mt19937 random(47);
  for (int trial = 0; trial < 3000; ++trial) {
    const Bytes image = RandomImage(random);
    const PackedKind kind = random() % 2 ? PackedKind::kTrackDesign : PackedKind::kSavedGame;
    Written out;
    const StreamOptions options{{}, 0, 1 + std::int64_t(random() % 300), trial % 2 == 1};
    const std::int64_t size = EncodeStream(PieceReader(image, random, 1 + random() % 400), out.Writer(), kind, options);
    const Bytes expected = WholeEncode(image, kind);
    ASSERT_EQ(out.bytes, expected) << ::testing::PrintToString(image) << " block " << options.block_bytes;
    // The returned size includes the trailer, as the whole-buffer result does.
    ASSERT_EQ(size, std::ssize(expected));
  }
}

// Large enough that the checksum is summed beside the packet loop: with the
// default blocks, and with small ones that keep the ring of blocks waiting
// for the checksum.
TEST(StreamCodec, CrossesTheDefaultBlocksOfLargeFiles) {
  std::mt19937 random(5);
  Bytes image;
  while (image.size() < 5 * ChecksumWorker::kThreadAfter) {
    const Bytes piece = RandomImage(random);
    image.insert(image.end(), piece.begin(), piece.end());
  }
  const Bytes packed = WholeEncode(image, PackedKind::kSavedGame);
  ASSERT_EQ(packed, ReferenceEncode(image.data(), image.size(), false));
  for (const bool read_ahead : {false, true}) {
    for (const std::int64_t block : {kStreamBlockBytes, std::int64_t{4096}}) {
      Written encoded;
      EncodeStream(PieceReader(image, random, 100000), encoded.Writer(), PackedKind::kSavedGame,
                   {{}, 0, block, read_ahead});
      EXPECT_EQ(encoded.bytes, packed) << "block " << block << " read-ahead " << read_ahead;
    }
    Written decoded;
    DecodeStream(PieceReader(packed, random, 100000), decoded.Writer(), {{}, 0, kStreamBlockBytes, read_ahead});
    EXPECT_EQ(decoded.bytes, image) << "read-ahead " << read_ahead;
    // Summed on the checksum's thread while the blocks are decoded.
    Written checked;
    const DecodedStream checked_end = DecodeStreamChecked(PieceReader(packed, random, 100000), checked.Writer(),
                                                          {{}, 0, kStreamBlockBytes, read_ahead});
    EXPECT_EQ(checked.bytes, image);
    EXPECT_EQ(checked_end.end, ReferenceEnd(packed)) << "read-ahead " << read_ahead;
    // In windows on threads of their own, the checksum on its thread too.
    StreamOptions in_windows{{}, 0, kStreamBlockBytes, read_ahead};
    in_windows.parts = {3, (std::int64_t{256} << 10) + 7, std::int64_t{1} << 12};
    Written windowed;
    const DecodedStream windowed_end =
        DecodeStreamChecked(PieceReader(packed, random, 100000), windowed.Writer(), in_windows);
    EXPECT_EQ(windowed.bytes, image);
    EXPECT_EQ(windowed_end.end, ReferenceEnd(packed)) << "read-ahead " << read_ahead;
    // The pane's decode, in stretches side by side, sums it on its own thread too.
    ByteBuffer pane = BufferOf(packed), work;
    std::string name = "PARK.SV4";
    EXPECT_EQ(DecodePane(pane, name, work), ReferenceEnd(packed));
    const StreamTrailer end =
        ReadStreamTrailer(PieceReader(packed, random, 100000), {{}, 0, kStreamBlockBytes, read_ahead});
    EXPECT_EQ(end.size, std::ssize(packed));
    EXPECT_EQ(end.checksum, ComputeChecksum(packed.data(), std::ssize(packed) - kTrailerSize));
  }
}

// A read that fails part way reaches the caller, from the second thread too,
// and the stream stops there.
// A window left by an exception while its checksum still sums its blocks
// waits for the sum before its buffers go, with or without a reader thread
// (the sanitizer build sees a read of freed memory otherwise).
TEST(StreamWindow, LeftMidStreamWaitsForTheChecksumOfItsBlocks) {
  struct WriterFailed {};
  for (const bool read_ahead : {false, true}) {
    ChecksumWorker checksum;  // outlives the window
    std::int64_t left = std::int64_t{32} << 20;
    const StreamReader read = [&](std::uint8_t* into, std::int64_t count) {
      const std::int64_t piece = std::min(count, left);
      std::fill_n(into, piece, std::uint8_t{0x5A});
      left -= piece;
      return piece;
    };
    EXPECT_THROW(
        {
          stream_blocks::InputWindow input(read, std::int64_t{8} << 20, 0, read_ahead, &checksum);
          input.Refill(0);
          input.Refill(input.filled());
          throw WriterFailed{};
        },
        WriterFailed)
        << read_ahead;
  }
}

TEST(StreamCodec, PassesOnAFailedRead) {
  struct ReadFailed {};
  const Bytes input(3 * 4096 + 100, 0x41);
  for (const bool read_ahead : {false, true}) {
    for (const std::int64_t fail_at : {std::int64_t{0}, std::int64_t{5000}}) {
      const auto failing = [&] {
        return StreamReader([&, at = std::int64_t{0}](std::uint8_t* into, std::int64_t count) mutable {
          if (at >= fail_at) throw ReadFailed{};
          const std::int64_t piece = std::min(count, std::ssize(input) - at);
          std::copy_n(input.begin() + at, piece, into);
          at += piece;
          return piece;
        });
      };
      const StreamOptions options{{}, 0, 4096, read_ahead};
      StreamOptions in_windows = options;
      in_windows.parts = {2, 4096, 64};
      Written out;
      EXPECT_THROW(DecodeStream(failing(), out.Writer(), options), ReadFailed) << read_ahead << ' ' << fail_at;
      EXPECT_THROW(DecodeStream(failing(), out.Writer(), in_windows), ReadFailed) << read_ahead << ' ' << fail_at;
      EXPECT_THROW(EncodeStream(failing(), out.Writer(), PackedKind::kSavedGame, options), ReadFailed);
      EXPECT_THROW((void)ReadStreamTrailer(failing(), options), ReadFailed);
    }
  }
}

TEST(DecodeStream, ExpandsASmallFileInBoundedWrites) {
  // 80 00 asks for 129 zero bytes: 64 KiB of it expand to over 4 MiB.
  Bytes packed;
  for (int i = 0; i < 32 << 10; ++i) packed.insert(packed.end(), {0x80, 0x00});
  std::mt19937 random(1);
  Written out;
  const std::int64_t size = DecodeStream(PieceReader(packed, random, 1 << 16), out.Writer());
  // The last two packets are the trailer.
  EXPECT_EQ(size, ((32 << 10) - 2) * 129);
  EXPECT_EQ(std::ssize(out.bytes), size);
  EXPECT_TRUE(std::all_of(out.bytes.begin(), out.bytes.end(), [](std::uint8_t byte) { return byte == 0; }));
  // A packet makes at most 129 bytes, so the 256 bytes on top of a block leave room for one that
  // crosses its end.
  EXPECT_LE(out.largest_write, kStreamBlockBytes + 256);
}

TEST(StreamCodec, ReportsTheProgressOfTheWholeBufferCommands) {
  std::mt19937 random(8);
  for (int trial = 0; trial < 200; ++trial) {
    const Bytes image = Concat({RandomImage(random), RandomImage(random), RandomImage(random)});
    const Bytes packed = WholeEncode(image, PackedKind::kSavedGame);
    std::vector<int> whole_decode, stream_decode, parts_asked, whole_encode, stream_encode;
    ByteBuffer buffer;
    DecodeInto(packed.data(), std::ssize(packed), buffer, [&](int p) { whole_decode.push_back(p); });
    EncodeInto(image.data(), std::ssize(image), PackedKind::kSavedGame, buffer,
               [&](int p) { whole_encode.push_back(p); });
    Written sink;
    const std::int64_t block = 1 + random() % 200;
    DecodeStream(PieceReader(packed, random, 50), sink.Writer(),
                 {[&](int p) { stream_decode.push_back(p); }, std::ssize(packed), block});
    // Progress follows the packets in order: asked for parts, the decoder
    // still walks the blocks once.
    StreamOptions in_parts{[&](int p) { parts_asked.push_back(p); }, std::ssize(packed), block};
    in_parts.parts = {3, 64, 1};
    DecodeStream(PieceReader(packed, random, 50), sink.Writer(), in_parts);
    EncodeStream(PieceReader(image, random, 50), sink.Writer(), PackedKind::kSavedGame,
                 {[&](int p) { stream_encode.push_back(p); }, std::ssize(image), block});
    ASSERT_EQ(stream_decode, whole_decode);
    ASSERT_EQ(parts_asked, whole_decode);
    ASSERT_EQ(stream_encode, whole_encode);
  }
}

TEST(ReadStreamTrailer, SumsAllButTheLastFourBytesAndReadsThem) {
  std::mt19937 random(3);
  for (int trial = 0; trial < 500; ++trial) {
    Bytes packed(random() % 600);
    for (std::uint8_t& byte : packed) byte = static_cast<std::uint8_t>(random());
    // Blocks of 1 to 50 bytes can split the four trailer bytes between them.
    const StreamTrailer trailer =
        ReadStreamTrailer(PieceReader(packed, random, 100), {{}, 0, 1 + std::int64_t(random() % 50)});
    ASSERT_EQ(trailer.size, std::ssize(packed));
    ASSERT_EQ(trailer.trailer, StoredTrailer(BufferOf(packed)));
    // Shorter inputs have no trailer, and their checksum is left unchecked.
    if (packed.size() >= 4) {
      ASSERT_EQ(trailer.checksum, ReferenceChecksum(packed.data(), packed.size() - 4));
    }
  }
}

}  // namespace
}  // namespace pkb::testing
