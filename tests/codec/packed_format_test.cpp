/*
 * Pins the byte-level rules of the packed format with fixed values: the checksum, the trailer
 * built from it, and the file names that go with packing and unpacking. The checksum runs over the
 * packets, a kind-dependent adjustment turns it into the trailer, and comparing the stored trailer
 * with the checksum gives the kind back. The same checksum, 0x01457020, runs through several
 * tests, so its trailers can be followed from computing to storing to recognition.
 */
#include <gtest/gtest.h>

#include <random>

#include "codec/codec.h"
#include "codec_test_support.h"

namespace pkb {
namespace {

using testing::Bytes;
using testing::BufferOf;

struct ChecksumCase {
  Bytes bytes;
  std::uint32_t checksum;
};

TEST(ComputeChecksum, AddsToTheLowByteOnlyAndRotatesByThree) {
  // Two FF bytes, traced: the first gives 0xFF, rotated left to 0x7F8. The second is added to the
  // low byte F8 alone, giving F7 with the carry dropped, so 0x7F7 rotates to 0x3FB8.
  const ChecksumCase cases[] = {
      {{}, 0},
      {{0x61, 0x62, 0x63}, 0xDD98},
      {{0xFF, 0xFF}, 0x3FB8},  // a full 32-bit add would carry into bit 8
      {{0x01}, 0x08},
      {{0x01, 0x41, 0x42, 0xFF, 0x43, 0x00, 0x44}, 0x01457020},  // the packets of 41 42 43 43 44
  };
  for (const ChecksumCase& c : cases)
    EXPECT_EQ(ComputeChecksum(c.bytes.data(), std::ssize(c.bytes)), c.checksum) << ::testing::PrintToString(c.bytes);
}

TEST(ComputeChecksum, RotatesThroughAllThirtyTwoBits) {
  // 32 rotations by 3 turn the value by 96 bits, three full turns: a bit
  // entered first is back where it went in.
  Bytes bytes(32, 0);
  bytes[0] = 0x80;
  EXPECT_EQ(ComputeChecksum(bytes.data(), std::ssize(bytes)), 0x80u);
}

TEST(ContinueChecksum, GivesTheSumOfTheBytesOneAtATimeWhateverTheLengthAndStart) {
  // Long runs of the loop that takes several bytes a step, every way its end
  // can fall, from sums with every kind of bits.
  std::mt19937 random(11);
  Bytes bytes(300);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
  for (const std::uint32_t start : {0U, 0xFFFFFFFFU, 0x80000001U, 0x5A5A5A5AU, 0x01457020U})
    for (std::int64_t count = 0; count <= std::ssize(bytes); ++count) {
      // The expected sum comes from the same function fed single bytes, so this test proves only
      // that splitting the input changes nothing; a count of 0 must return the start value.
      std::uint32_t one_at_a_time = start;
      for (std::int64_t i = 0; i < count; ++i) one_at_a_time = ContinueChecksum(one_at_a_time, &bytes[i], 1);
      ASSERT_EQ(ContinueChecksum(start, bytes.data(), count), one_at_a_time) << start << ' ' << count;
    }
}

// Case does not matter and text may follow the three characters, but the dot must be in the last
// path component, so a directory named old.TD4 does not count. Whatever doesn't match is a saved
// game, the empty name included.
TEST(KindOfName, TellsTrackDesignsFromTheThreeCharactersAfterTheDot) {
  const std::pair<const char*, PackedKind> cases[] = {
      {"X.TD4", PackedKind::kTrackDesign},
      {"X.td4DECODED", PackedKind::kTrackDesign},
      {"X.TD4ENCODED", PackedKind::kTrackDesign},
      {"C:\\RIDES\\loop.Td4", PackedKind::kTrackDesign},
      {"/home/me/ride.TD4x", PackedKind::kTrackDesign},
      {"X.SV4DECODED", PackedKind::kSavedGame},
      {"X.TD", PackedKind::kSavedGame},
      {"X", PackedKind::kSavedGame},
      {"XTD4", PackedKind::kSavedGame},
      {"X.ATD4", PackedKind::kSavedGame},
      {"/old.TD4/park", PackedKind::kSavedGame},
      {"", PackedKind::kSavedGame},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(KindOfName(name), kind) << name;
}

// Saved games add 0x1A67C and track designs subtract it, wrapping at 32 bits: 0xFFFFFFFF + 0x1A67C
// gives 0x1A67B, and 0 - 0x1A67C gives 0xFFFE5984.
TEST(Trailer, IsTheChecksumMinusOrPlusTheAdjustmentModulo32Bits) {
  EXPECT_EQ(TrailerFor(0, PackedKind::kSavedGame), 0x0001A67Cu);
  EXPECT_EQ(TrailerFor(0, PackedKind::kTrackDesign), 0xFFFE5984u);
  EXPECT_EQ(TrailerFor(0xFFFFFFFF, PackedKind::kSavedGame), 0x0001A67Bu);
  EXPECT_EQ(TrailerFor(0x01457020, PackedKind::kSavedGame), 0x0147169Cu);
  EXPECT_EQ(TrailerFor(0x01457020, PackedKind::kTrackDesign), 0x0143C9A4u);
}

TEST(Trailer, TellsTheKindWhoseRuleItFollows) {
  EXPECT_EQ(KindOfTrailer(0x0147169C, 0x01457020), PackedKind::kSavedGame);
  EXPECT_EQ(KindOfTrailer(0x0143C9A4, 0x01457020), PackedKind::kTrackDesign);
  // A trailer equal to the bare checksum fits neither rule, so no kind is reported.
  EXPECT_EQ(KindOfTrailer(0x01457020, 0x01457020), std::nullopt);
}

// Only the last four bytes count, so the leading 0x44 is ignored; a buffer shorter than four bytes
// has no trailer.
TEST(Trailer, IsReadLeastSignificantByteFirst) {
  EXPECT_EQ(StoredTrailer(BufferOf({0x44, 0x9C, 0x16, 0x47, 0x01})), 0x0147169Cu);
  EXPECT_EQ(StoredTrailer(BufferOf({0x7C, 0xA6, 0x01, 0x00})), 0x0001A67Cu);
  EXPECT_EQ(StoredTrailer(BufferOf({0x7C, 0xA6, 0x01})), std::nullopt);
  EXPECT_EQ(StoredTrailer(BufferOf({})), std::nullopt);
}

// Both results are computed from `name` itself; `encoded` is not made from `decoded`.
struct RenameCase {
  const char* name;
  const char* decoded;
  const char* encoded;
};

// Decoding replaces a trailing ENCODED, in either case, but stacks a second DECODED on an existing
// one. Encoding changes only a DECODED ending that follows an extension: PARKDECODED stays as it
// is, since the dot in games.old belongs to the directory.
TEST(Renaming, DecoderAppendsDecodedAndEncoderTurnsItIntoEncoded) {
  const RenameCase cases[] = {
      {"PARK.SV4", "PARK.SV4DECODED", "PARK.SV4"},
      {"PARK.SV4ENCODED", "PARK.SV4DECODED", "PARK.SV4ENCODED"},
      {"park.sv4encoded", "park.sv4DECODED", "park.sv4encoded"},
      {"PARK.SV4DECODED", "PARK.SV4DECODEDDECODED", "PARK.SV4ENCODED"},
      {"park.sv4decoded", "park.sv4decodedDECODED", "park.sv4ENCODED"},
      {"C:\\GAMES.OLD\\PARK", "C:\\GAMES.OLD\\PARKDECODED", "C:\\GAMES.OLD\\PARK"},
      {"/games.old/PARKDECODED", "/games.old/PARKDECODEDDECODED", "/games.old/PARKDECODED"},
      {"/home/me/ride.TD4DECODED", "/home/me/ride.TD4DECODEDDECODED", "/home/me/ride.TD4ENCODED"},
      {"", "DECODED", ""},
  };
  for (const RenameCase& c : cases) {
    EXPECT_EQ(DecodedName(c.name), c.decoded) << c.name;
    EXPECT_EQ(EncodedName(c.name), c.encoded) << c.name;
  }
}

}  // namespace
}  // namespace pkb
