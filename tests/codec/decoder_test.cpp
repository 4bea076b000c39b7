#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "codec/codec.h"
#include "codec/decode_core.h"
#include "codec/trailer_verdict.h"
#include "codec_test_support.h"
#include "support/codec_reference.h"

namespace pkb::testing {
namespace {

const Bytes kTrailer = {0xAA, 0xBB, 0xCC, 0xDD};

Bytes Decode(const Bytes& packed) {
  ByteBuffer pane = BufferOf(packed);
  std::string name = "PARK.SV4";
  ByteBuffer work;
  DecodePane(pane, name, work);
  return BytesOf(pane);
}

Bytes ReferenceDecode(const Bytes& packed) { return pkb::testing::ReferenceDecode(packed.data(), packed.size()); }

// The pane's decode and the counting pass that sizes its image (which takes
// runs of two-byte packets in groups) both agree with the byte-by-byte loop;
// so does the input taken up in stretches, each but the first from a guessed
// place, as large inputs are: small stretches here, so that their walks meet
// after a few packets, or not at all, and counted and decoded in parts on
// threads of their own.
::testing::AssertionResult DecodesAsTheReference(const Bytes& packed) {
  const Bytes image = ReferenceDecode(packed);
  const std::int64_t packed_size = std::ssize(packed);
  if (Decode(packed) != image) return ::testing::AssertionFailure() << "image of " << ::testing::PrintToString(packed);
  const std::int64_t size = decode_core::DecodedSize(packed.data(), packed_size);
  if (size != std::ssize(image))
    return ::testing::AssertionFailure() << "counted " << size << " bytes of " << ::testing::PrintToString(packed);
  for (const std::int64_t stretch : {1, 7, 40}) {
    for (const std::size_t parts : {1, 2, 3}) {
      const decode_core::PacketSplit split = decode_core::SplitPackets(packed.data(), packed_size, stretch, parts);
      if (split.image_size != std::ssize(image))
        return ::testing::AssertionFailure() << "counted " << split.image_size << " bytes in stretches of " << stretch
                                             << ", " << parts << " parts, of " << ::testing::PrintToString(packed);
      ByteBuffer decoded;
      decode_core::DecodeInStretches(packed.data(), packed_size, decoded, stretch, parts);
      if (BytesOf(decoded) != image)
        return ::testing::AssertionFailure() << "image in stretches of " << stretch << ", " << parts << " parts, of "
                                             << ::testing::PrintToString(packed);
    }
  }
  return ::testing::AssertionSuccess();
}

struct DecodeCase {
  const char* what;
  Bytes packed;
  Bytes image;
};

TEST(DecodePane, FollowsThePacketRules) {
  const DecodeCase cases[] = {
      {"empty", {}, {}},
      {"four bytes hold no packet", {0x00, 0x41, 0x42, 0x43}, {}},
      {"five bytes hold one", {0x00, 0x41, 0x42, 0x43, 0x44}, {0x41}},
      {"example", {0x01, 0x41, 0x42, 0xFF, 0x43, 0x00, 0x44, 0x9C, 0x16, 0x47, 0x01}, {0x41, 0x42, 0x43, 0x43, 0x44}},
      {"7F gives 128 literal bytes", Concat({{0x7F}, Distinct(128), kTrailer}), Distinct(128)},
      {"FF gives 2 copies", Concat({{0xFF, 0x07}, kTrailer}), Repeated(0x07, 2)},
      {"82 gives 127 copies", Concat({{0x82, 0x07}, kTrailer}), Repeated(0x07, 127)},
      {"81 gives 128 copies", Concat({{0x81, 0x07}, kTrailer}), Repeated(0x07, 128)},
      {"80 gives 129 copies", Concat({{0x80, 0x07}, kTrailer}), Repeated(0x07, 129)},
      {"zero trailer", {0x01, 0x41, 0x42, 0x00, 0x00, 0x00, 0x00}, {0x41, 0x42}},
      {"literal reaching into the trailer", Concat({{0x02, 0x41, 0x42}, kTrailer}), {0x41, 0x42, 0xAA}},
      {"literal past the end", {0x05, 0x41, 0x42, 0x43, 0x44}, {0x41, 0x42, 0x43, 0x44, 0x44, 0x44}},
      {"long literal past the end after a run",
       {0xFF, 0x11, 0x7F, 0x22, 0x33, 0x44, 0x55},
       Concat({{0x11, 0x11, 0x22, 0x33, 0x44}, Repeated(0x55, 125)})},
      {"repeat taking the trailer's first byte", Concat({{0x00, 0x41, 0xFE}, kTrailer}), {0x41, 0xAA, 0xAA, 0xAA}},
  };
  for (const DecodeCase& c : cases) EXPECT_EQ(Decode(c.packed), c.image) << c.what;
}

// A decode writes its image whatever the file holds, and says what was wrong
// with it: the last packet running into the trailer or past the end first,
// then a trailer that does not check.
TEST(DecodePane, TellsWhatWasWrongWithThePackedFile) {
  const Bytes example = {0x01, 0x41, 0x42, 0xFF, 0x43, 0x00, 0x44, 0x9C, 0x16, 0x47, 0x01};
  const Bytes mismatch = {0x01, 0x41, 0x42, 0xFF, 0x43, 0x00, 0x44, 0x9C, 0x16, 0x47, 0x00};  // the trailer's last byte
  struct Case {
    const char* what;
    Bytes packed;
    std::optional<std::string> warning;
  };
  const Case cases[] = {
      {"a saved game", example, std::nullopt},
      {"the empty stream's saved-game trailer", {0x7C, 0xA6, 0x01, 0x00}, std::nullopt},
      {"a wrong trailer", mismatch,
       "checksum mismatch: trailer 0047169C, saved game expects 0147169C, track design expects 0143C9A4"},
      {"cut inside a literal", Bytes(example.begin(), example.end() - 5), "ends inside a packet"},
      {"a literal reaching into the trailer", Concat({{0x02, 0x41, 0x42}, kTrailer}), "ends inside a packet"},
      {"a repeat taking the trailer's first byte", Concat({{0x00, 0x41, 0xFE}, kTrailer}), "ends inside a packet"},
      {"three bytes", {0x01, 0x41, 0x42}, "too short for a checksum trailer"},
      {"empty", {}, "too short for a checksum trailer"},
  };
  for (const Case& c : cases) {
    ByteBuffer pane = BufferOf(c.packed), work;
    std::string name = "PARK.SV4";
    EXPECT_EQ(DecodeWarning(DecodePane(pane, name, work)), c.warning) << c.what;
    EXPECT_EQ(BytesOf(pane), ReferenceDecode(c.packed)) << c.what;
  }
}

TEST(DecodePane, MatchesTheByteByByteLoopOnArbitraryBytes) {
  std::mt19937 random(2024);
  for (int trial = 0; trial < 20000; ++trial) {
    Bytes packed(random() % 400);
    // Mostly short packets, so neighbouring packets meet inside a word.
    for (std::uint8_t& byte : packed)
      byte = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : random() % 20 + 0xF0);
    ASSERT_TRUE(DecodesAsTheReference(packed));
  }
}

// Long streams of packets as short runs give, broken at random by the packets
// a group of short ones stops at: the first repeat too long for it (F1), a
// literal of two or three bytes, long literals and repeats, 80 and 81. In
// every other stream the short packets give at most 4 bytes (00, FF to FD).
TEST(DecodePane, MatchesTheByteByByteLoopWhereRunsOfShortPacketsBreak) {
  std::mt19937 random(1312);
  const auto byte = [&] { return static_cast<std::uint8_t>(random()); };
  for (int trial = 0; trial < 3000; ++trial) {
    Bytes packed;
    const std::size_t size = 100 + random() % 1500;
    const std::uint64_t breaks = 1 + random() % 30;  // in 100 packets
    const std::uint8_t first_repeat = trial % 2 == 0 ? 0xFD : 0xF2;
    while (packed.size() < size) {
      if (random() % 100 >= breaks) {
        const auto repeat = static_cast<std::uint8_t>(first_repeat + random() % (0x100 - first_repeat));
        packed.insert(packed.end(), {static_cast<std::uint8_t>(random() % 5 == 0 ? 0x00 : repeat), byte()});
        continue;
      }
      switch (random() % 5) {
        case 0:
          packed.insert(packed.end(), {0xF1, byte()});
          break;
        case 1:
          packed.insert(packed.end(), {static_cast<std::uint8_t>(1 + random() % 2), byte(), byte(), byte()});
          packed.resize(packed.size() - (packed[packed.size() - 4] == 1 ? 1 : 0));
          break;
        case 2:
          packed.push_back(static_cast<std::uint8_t>(random() % 0x80));
          for (int i = packed.back(); i >= 0; --i) packed.push_back(byte());
          break;
        default:
          packed.insert(packed.end(), {static_cast<std::uint8_t>(0x80 + random() % 0x71), byte()});
      }
    }
    ASSERT_TRUE(DecodesAsTheReference(packed));
  }
}

// A run of tiny packets, as long as a group or longer, up to the last long
// literal, which the end cuts short: the group must stop where the packet
// after it can still be read whole. Long repeats first, and runs of 4 bytes,
// give the image room for groups up to the literal.
TEST(DecodePane, MatchesTheByteByByteLoopWhereAGroupRunsUpToALiteralCutShortByTheEnd) {
  for (std::size_t pairs = 0; pairs < 80; ++pairs) {
    for (const std::size_t kept : {5, 40, 100}) {
      Bytes packed;
      for (int i = 0; i < 8; ++i) packed.insert(packed.end(), {0x82, static_cast<std::uint8_t>(i)});
      for (std::size_t i = 0; i < pairs; ++i)
        packed.insert(packed.end(), {0xFD, static_cast<std::uint8_t>(i)});
      packed.push_back(0x7F);
      for (std::size_t i = 0; i < kept; ++i) packed.push_back(static_cast<std::uint8_t>(0x30 + i));
      ASSERT_TRUE(DecodesAsTheReference(packed));
    }
  }
}

// One-byte literals of a byte that reads as a repeat: a walk from an odd
// offset takes every literal's byte for a control and never meets the true
// walk, so the true one goes on through the stretch alone; stretches longer
// than the meeting is looked for.
TEST(DecodePane, MatchesTheByteByByteLoopWhereAGuessedWalkNeverMeetsTheTrueOne) {
  for (std::size_t pairs = 40000; pairs < 40004; ++pairs) {
    Bytes packed;
    for (std::size_t i = 0; i < pairs; ++i) packed.insert(packed.end(), {0x00, 0xFF});
    ASSERT_TRUE(DecodesAsTheReference(Concat({packed, kTrailer})));
  }
}

TEST(DecodePane, RenamesEvenAnEmptyPane) {
  for (const Bytes& packed : {Bytes{}, Bytes{1, 2, 3, 4}}) {
    ByteBuffer pane = BufferOf(packed);
    std::string name;
    ByteBuffer work;
    DecodePane(pane, name, work);
    EXPECT_TRUE(pane.empty());
    EXPECT_EQ(name, "DECODED");
  }
  ByteBuffer pane = BufferOf({0x00, 0x41, 0, 0, 0, 0});
  std::string name = "C:\\GAMES\\PARK.SV4ENCODED";
  ByteBuffer work;
  DecodePane(pane, name, work);
  EXPECT_EQ(name, "C:\\GAMES\\PARK.SV4DECODED");
}

TEST(DecodePane, ReportsProgressEvery51PacketsAtTheReadOffsetThenZero) {
  Bytes packed;
  for (int packet = 0; packet < 102; ++packet) packed.insert(packed.end(), {0xFF, 0x01});
  packed.insert(packed.end(), kTrailer.begin(), kTrailer.end());
  ByteBuffer pane = BufferOf(packed);
  std::string name = "PARK.SV4";
  ByteBuffer work;
  std::vector<int> seen;
  DecodePane(pane, name, work, [&](int percent) { seen.push_back(percent); });
  // Packets 51 and 102 end at offsets 102 and 204 of 208 bytes.
  EXPECT_EQ(seen, (std::vector<int>{49, 98, 0}));
}

TEST(DecodePane, BuildsTheImageInTheWorkMemoryAndKeepsThePaneMemoryForNextTime) {
  ByteBuffer pane = BufferOf(Concat({{0x80, 0x07}, kTrailer}));
  const std::uint8_t* packed_memory = pane.data();
  ByteBuffer work;
  const std::uint8_t* work_memory = work.ResizeForOverwrite(1000);
  std::string name = "PARK.SV4";
  DecodePane(pane, name, work);
  EXPECT_EQ(BytesOf(pane), Repeated(0x07, 129));
  EXPECT_EQ(pane.data(), work_memory);
  EXPECT_EQ(work.size(), 0);
  EXPECT_EQ(work.data(), packed_memory);
}

TEST(DecodeAndEncode, GiveLargeReplacedMemoryBackSoAPaneCostsItsOwnSize) {
  constexpr std::int64_t kLarge = std::int64_t{80} << 20;
  ByteBuffer pane;
  pane.Resize(kLarge);
  ByteBuffer work;
  EncodeImage(pane, PackedKind::kSavedGame, work);
  EXPECT_EQ(work.capacity(), 0) << "the 80 MiB image stays allocated";
  EXPECT_EQ(pane.capacity(), pane.size()) << "the packets keep room for a third more than the image";

  const std::int64_t packed_capacity = pane.capacity();
  DecodeImage(pane, work);
  EXPECT_EQ(pane.size(), kLarge);
  EXPECT_EQ(pane.capacity(), kLarge) << "the image keeps the room it grew into";
  EXPECT_EQ(work.size(), 0);
  EXPECT_EQ(work.capacity(), packed_capacity) << "small memory is kept for the next command";
}

// Sized by a counting pass: the image is allocated once, with a packet's room
// to spare, where growing it would have copied it again and again.
TEST(DecodeInto, AllocatesALongRunImageOnceAtItsSize) {
  Bytes packed;
  for (int packet = 0; packet < (1 << 16); ++packet) packed.insert(packed.end(), {0x80, 0x01});
  packed.insert(packed.end(), {0x02, 0x03, 0x04});  // a literal cut short by the end
  packed.insert(packed.end(), kTrailer.begin(), kTrailer.end());
  ByteBuffer image;
  DecodeInto(packed.data(), static_cast<std::int64_t>(packed.size()), image);
  EXPECT_EQ(BytesOf(image), ReferenceDecode(packed));
  EXPECT_EQ(image.size(), 129 * (1 << 16) + 3);
  EXPECT_LE(image.capacity(), image.size() + 256);
}

// Into the caller's memory, asked for once: the reference's image, of long
// runs, arbitrary bytes and a literal cut short, whole and in parts.
TEST(DecodeIntoMemory, AsksForRoomOnceAndWritesTheReferenceImage) {
  std::mt19937 random(77);
  std::vector<Bytes> inputs;
  for (int trial = 0; trial < 200; ++trial) {
    Bytes packed(random() % 3000);
    for (std::uint8_t& byte : packed) byte = static_cast<std::uint8_t>(random());
    inputs.push_back(packed);
  }
  Bytes large;
  for (int packet = 0; packet < (1 << 20); ++packet) large.insert(large.end(), {0xFE, 0x07, 0x01, 0x08, 0x09});
  large.insert(large.end(), {0x20, 0x03});  // a literal cut short by the end
  large.insert(large.end(), kTrailer.begin(), kTrailer.end());
  inputs.push_back(large);
  for (const Bytes& packed : inputs) {
    std::vector<std::uint8_t> memory;
    int asked = 0;
    const std::int64_t size =
        DecodeIntoMemory(packed.data(), static_cast<std::int64_t>(packed.size()), [&](std::int64_t room) {
          ++asked;
          memory.resize(static_cast<std::size_t>(room));
          return memory.data();
        });
    ASSERT_EQ(asked, 1);
    ASSERT_LE(size, static_cast<std::int64_t>(memory.size()));
    memory.resize(static_cast<std::size_t>(size));
    ASSERT_EQ(memory, ReferenceDecode(packed));
  }
}

}  // namespace
}  // namespace pkb::testing
