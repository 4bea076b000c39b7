/*
 * Checks EncodePane on small images whose packets and trailers are written out by hand, then on
 * random images against a reference encoder and back through DecodePane. Encode wraps the call
 * where only the packed bytes matter, and PacketsOf takes the trailer off so that the packet table
 * need not carry checksums. The new name and the progress reports are checked by direct calls. In
 * the packets expected here, a first byte n up to 0x7C means n + 1 literal bytes, and from 0x84 on
 * one byte repeated 257 - n times, so neither kind covers more than 125 image bytes.
 */
#include <gtest/gtest.h>

#include <random>

#include "codec/codec.h"
#include "codec_test_support.h"
#include "support/codec_reference.h"

namespace pkb::testing {
namespace {

constexpr std::uint8_t X = 0x58;

// EncodePane replaces the image in pane by its packed form, so the result is read back from the
// same buffer. The name is a copy that the call may change; the new name is dropped here.
Bytes Encode(const Bytes& image, std::string name = "PARK.SV4DECODED") {
  ByteBuffer pane = BufferOf(image);
  ByteBuffer work;
  EncodePane(pane, name, work);
  return BytesOf(pane);
}

// Needs at least the four trailer bytes; for an empty image nothing is left.
Bytes PacketsOf(const Bytes& packed) { return Bytes(packed.begin(), packed.end() - 4); }

struct EncodeCase {
  const char* what;
  Bytes image;
  Bytes packets;
};

TEST(EncodePane, CutsTheImageIntoPacketsByTheThreeStateTable) {
  // The value that ends a full literal of 125. One more copy after it has to start a new literal
  // and two copies a run, since a finished packet does not give its last byte back.
  const Bytes last_of_125 = {Distinct(125).back()};
  const EncodeCase cases[] = {
      {"empty", {}, {}},
      {"single byte", {X}, {0x00, X}},
      {"example", {0x41, 0x42, 0x43, 0x43, 0x44}, {0x01, 0x41, 0x42, 0xFF, 0x43, 0x00, 0x44}},
      {"run of 2", Repeated(X, 2), {0xFF, X}},
      {"run of 3", Repeated(X, 3), {0xFE, X}},
      {"run of 124", Repeated(X, 124), {0x85, X}},
      {"run of 125", Repeated(X, 125), {0x84, X}},
      {"run of 126", Repeated(X, 126), {0x84, X, 0x00, X}},
      {"run of 127", Repeated(X, 127), {0x84, X, 0xFF, X}},
      {"run of 250", Repeated(X, 250), {0x84, X, 0x84, X}},
      {"run of 251", Repeated(X, 251), {0x84, X, 0x84, X, 0x00, X}},
      {"run of 126 then another byte", Concat({Repeated(X, 126), {0x01}}), {0x84, X, 0x01, X, 0x01}},
      {"125 distinct", Distinct(125), Concat({{0x7C}, Distinct(125)})},
      {"126 distinct", Distinct(126), Concat({{0x7C}, Distinct(125), {0x00, 125}})},
      {"a byte after a cut literal never joins its last byte", Concat({Distinct(125), last_of_125}),
       Concat({{0x7C}, Distinct(125), {0x00}, last_of_125})},
      {"two bytes after a cut literal make a run of their own", Concat({Distinct(125), last_of_125, last_of_125}),
       Concat({{0x7C}, Distinct(125), {0xFF}, last_of_125})},
      {"two equal bytes end a literal before them", Concat({Distinct(124), {123}}),
       Concat({{0x7A}, Distinct(123), {0xFF, 123}})},
      {"a run after a single byte", {0x01, X, X, X}, {0x00, 0x01, 0xFE, X}},
  };
  for (const EncodeCase& c : cases) EXPECT_EQ(PacketsOf(Encode(c.image)), c.packets) << c.what;
}

// The five-byte example has the checksum 0x01457020; with 0x1A67C added that is 0x0147169C, stored
// as 9C 16 47 01.
TEST(EncodePane, AppendsTheTrailerOfTheKindAndRenames) {
  struct {
    Bytes image;
    const char* name;
    Bytes packed;
    const char* renamed;
  } const cases[] = {
      {{}, "PARK.SV4DECODED", {0x7C, 0xA6, 0x01, 0x00}, "PARK.SV4ENCODED"},
      {{}, "RIDE.TD4DECODED", {0x84, 0x59, 0xFE, 0xFF}, "RIDE.TD4ENCODED"},
      {{0x41, 0x42, 0x43, 0x43, 0x44},
       "C:\\PARK.SV4DECODED",
       {0x01, 0x41, 0x42, 0xFF, 0x43, 0x00, 0x44, 0x9C, 0x16, 0x47, 0x01},
       "C:\\PARK.SV4ENCODED"},
      {{0x41, 0x42, 0x43, 0x43, 0x44},
       "/rides/loop.td4decoded",
       {0x01, 0x41, 0x42, 0xFF, 0x43, 0x00, 0x44, 0xA4, 0xC9, 0x43, 0x01},
       "/rides/loop.td4ENCODED"},
      // Saved under another name: the name stays and still tells the kind.
      {{}, "/rides/copy.td4", {0x84, 0x59, 0xFE, 0xFF}, "/rides/copy.td4"},
      {{}, "", {0x7C, 0xA6, 0x01, 0x00}, ""},
  };
  for (const auto& c : cases) {
    ByteBuffer pane = BufferOf(c.image);
    std::string name = c.name;
    ByteBuffer work;
    EncodePane(pane, name, work);
    EXPECT_EQ(BytesOf(pane), c.packed) << c.name;
    EXPECT_EQ(name, c.renamed);
  }
}

TEST(EncodePane, TrailersOfTrackDesignAndSavedGameDifferByTwiceTheAdjustment) {
  const Bytes image = Concat({Distinct(300), Repeated(7, 300), Distinct(3)});
  const Bytes track_design = Encode(image, "X.TD4DECODED");
  const Bytes saved_game = Encode(image, "X.SV4DECODED");
  EXPECT_EQ(PacketsOf(track_design), PacketsOf(saved_game));
  const auto trailer = [](const Bytes& packed) { return *StoredTrailer(BufferOf(packed)); };
  // Equal packets give one checksum c, and the trailers are c + 0x1A67C and c - 0x1A67C. Unsigned
  // subtraction gives 0x34CF8 even if one of them has wrapped.
  EXPECT_EQ(trailer(saved_game) - trailer(track_design), 2 * 0x1A67Cu);
}

TEST(EncodePane, GivesWhatTheByteByByteTableGivesAndDecodesBack) {
  // The fixed seed gives the same images in each run, so a failure can be repeated.
  std::mt19937 random(1996);
  for (int trial = 0; trial < 5000; ++trial) {
    const Bytes image = RandomImage(random);
    const bool track_design = random() % 2 == 0;
    const Bytes packed = Encode(image, track_design ? "R.TD4DECODED" : "P.SV4DECODED");
    ASSERT_EQ(packed, ReferenceEncode(image.data(), image.size(), track_design)) << ::testing::PrintToString(image);
    ByteBuffer pane = BufferOf(packed);
    std::string name;
    ByteBuffer work;
    DecodePane(pane, name, work);
    ASSERT_EQ(BytesOf(pane), image);
  }
}

// A pair ends the literal before it, so 1 2 2 becomes 00 01 FF 02. With two pairs, 7 image bytes
// give 8 + 2 packet bytes and the trailer, 14 in all.
TEST(EncodePane, SingleBytesBetweenPairsGrowTheImageByAThird) {
  for (int pairs = 0; pairs < 200; ++pairs) {
    Bytes image;
    for (int i = 0; i < pairs; ++i) image.insert(image.end(), {1, 2, 2});
    image.push_back(1);
    // Each single byte and pair take four bytes; the last single byte two.
    EXPECT_EQ(std::ssize(Encode(image)), 4 * pairs + 2 + 4);
  }
}

TEST(EncodePane, ReportsProgressEvery51ImageBytesThenZero) {
  // The three steps fall inside a literal, a run and another literal, so the reports do not hang
  // on packet ends. 51 * 100 / 200 is 25 after rounding down.
  const Bytes image = Concat({Distinct(60), Repeated(1, 90), Distinct(50)});
  ByteBuffer pane = BufferOf(image);
  std::string name = "PARK.SV4DECODED";
  ByteBuffer work;
  std::vector<int> seen;
  EncodePane(pane, name, work, [&](int percent) { seen.push_back(percent); });
  // Bytes 51, 102 and 153 of 200.
  EXPECT_EQ(seen, (std::vector<int>{25, 51, 76, 0}));
}

}  // namespace
}  // namespace pkb::testing
