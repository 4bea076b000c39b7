/*
 * Tests making and applying BPS patches, and the number coding inside them. Hand-written actions
 * are wrapped in a head and CRC-32s, so that a test can aim at one action or one fault; patches
 * made from a source and a target must give the target back. Good results are in many places
 * checked with a plain reference applier as well, so a mistake shared by maker and applier shows
 * up. The last test limits the size of the actions for small edits to a 4 MiB image.
 */
#include "patch/bps.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "patch/crc32.h"
#include "patch/patch.h"
#include "support/bytes.h"
#include "support/patch_pairs.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::Bytes;
using testing::BytesOf;

Bytes BytesOfText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Least significant byte first, as BPS stores its CRC-32s.
void Append(Bytes& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A patch around hand-written actions, with the CRC-32s it should carry.
Bytes PatchOf(const Bytes& source, const Bytes& target, const Bytes& actions) {
  ByteBuffer head;
  head.Write("BPS1", 4);
  WriteBpsNumber(head, source.size());
  WriteBpsNumber(head, target.size());
  // The metadata has length 0, so the actions follow at once.
  WriteBpsNumber(head, 0);
  Bytes patch = BytesOf(head);
  patch.insert(patch.end(), actions.begin(), actions.end());
  Append(patch, Crc32(source.data(), std::ssize(source)));
  Append(patch, Crc32(target.data(), std::ssize(target)));
  // Has to come last: it covers the whole patch so far, with the other two CRC-32s.
  Append(patch, Crc32(patch.data(), std::ssize(patch)));
  return patch;
}

Bytes Apply(const Bytes& patch, const Bytes& source) { return BytesOf(ApplyBps(BufferOf(patch), BufferOf(source))); }

PatchError::Fault FaultOf(const Bytes& patch, const Bytes& source) {
  try {
    (void)ApplyBps(BufferOf(patch), BufferOf(source));
  } catch (const PatchError& error) {
    return error.fault();
  }
  ADD_FAILURE() << "the patch applied";
  // The function must return something after the recorded failure; no test here expects this
  // fault.
  return PatchError::Fault::kTooLarge;
}

TEST(BpsNumber, HasOneSpellingForEachValue) {
  // A byte holds seven bits, lowest first, and 0x80 marks the last byte. Bytes after the first
  // count one more than their bits say, so no value has two spellings: 00 80 is 0 + (0 + 1) * 128
  // = 128, and 7F FF is 127 + (127 + 1) * 128 = 16511.
  const std::pair<std::uint64_t, Bytes> cases[] = {
      {0, {0x80}},
      {1, {0x81}},
      {127, {0xFF}},
      {128, {0x00, 0x80}},
      {129, {0x01, 0x80}},
      {16511, {0x7F, 0xFF}},
      {16512, {0x00, 0x00, 0x80}},
      {2113663, {0x7F, 0x7F, 0xFF}},
      {2113664, {0x00, 0x00, 0x00, 0x80}},
      {UINT64_MAX, {0x7F, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x80}},
  };
  for (const auto& [value, spelling] : cases) {
    ByteBuffer written;
    WriteBpsNumber(written, value);
    EXPECT_EQ(BytesOf(written), spelling) << value;
    const std::uint8_t* at = spelling.data();
    EXPECT_EQ(ReadBpsNumber(at, spelling.data() + spelling.size()), value);
    EXPECT_EQ(at, spelling.data() + spelling.size());
  }
}

TEST(BpsNumber, RefusesACutOrTooLargeNumber) {
  // The first three have no byte with 0x80 set. The last two end properly but stand for more than
  // 64 bits can hold.
  const Bytes cases[] = {{}, {0x00}, {0x7F, 0x7F}, {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x80},
                         {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}};
  for (const Bytes& spelling : cases) {
    const std::uint8_t* at = spelling.data();
    EXPECT_EQ(ReadBpsNumber(at, spelling.data() + spelling.size()), std::nullopt) << spelling.size();
    // A refused number leaves the read pointer where it was.
    EXPECT_EQ(at, spelling.data());
  }
}

// Each action, and the cursors they move: a SourceCopy back before its
// cursor, a TargetCopy over its own output, which repeats the bytes between.
TEST(ApplyBps, RunsEachAction) {
  const Bytes source = BytesOfText("ABCDEFGH");
  // An action's number is (length - 1) * 4 plus its kind: 0 source read, 1 target read, 2 source
  // copy, 3 target copy. A copy's offset follows as its size times 2, plus 1 if it goes back. In
  // the forward-then-back case, length 2 at +4 gives EF and leaves the source cursor at 6, then
  // length 1 at -6 gives A.
  struct {
    const char* what;
    Bytes actions;
    std::string target;
  } const cases[] = {
      {"source read", {0x84 | 0}, "AB"},
      {"target read", {0x80 | (2 << 2) | 1, 'x', 'y', 'z'}, "xyz"},
      {"source copy forward then back", {0x80 | (1 << 2) | 2, 0x80 | (4 << 1), 0x80 | 2, 0x80 | (6 << 1) | 1}, "EFA"},
      {"target copy of a byte as a run", {0x80 | 0, 0x80 | (4 << 2) | 3, 0x80}, "AAAAAA"},
      {"target copy of three bytes over itself", {0x80 | (2 << 2) | 1, 'x', 'y', 'z', 0x80 | (6 << 2) | 3, 0x80},
       "xyzxyzxyzx"},
      {"target copy back from its cursor",
       {0x80 | (3 << 2) | 0, 0x80 | (1 << 2) | 3, 0x80 | (2 << 1), 0x80 | 3, 0x80 | (3 << 1) | 1}, "ABCDCDB"},
  };
  for (const auto& c : cases) {
    const Bytes target = BytesOfText(c.target);
    EXPECT_EQ(Apply(PatchOf(source, target, c.actions), source), target) << c.what;
    EXPECT_EQ(testing::ReferenceBpsApply(PatchOf(source, target, c.actions), source), target) << c.what;
  }
}

TEST(ApplyBps, RefusesAWrongBaseNamingBothCrcs) {
  const Bytes source = BytesOfText("ABCDEFGH");
  const Bytes patch = PatchOf(source, BytesOfText("AB"), {0x84});
  try {
    (void)ApplyBps(BufferOf(patch), BufferOf(BytesOfText("ABCDEFGX")));
    FAIL() << "applied";
  } catch (const PatchError& error) {
    // Both bases have 8 bytes, so the CRC-32 alone tells them apart; the 7-byte base below must
    // give the same fault.
    EXPECT_EQ(error.fault(), PatchError::Fault::kWrongBase);
    EXPECT_STREQ(error.what(),
                 "found 8 bytes with CRC32 756BA678, the patch expects 8 bytes with CRC32 68DCB61C");
  }
  EXPECT_EQ(FaultOf(patch, BytesOfText("ABCDEFG")), PatchError::Fault::kWrongBase);
}

TEST(ApplyBps, RefusesABrokenPatch) {
  const Bytes source = BytesOfText("ABCDEFGH");
  const Bytes good = PatchOf(source, BytesOfText("ABx"), {0x84, 0x81, 'x'});
  Bytes damaged = good;
  // Byte 9 is the stored x: BPS1 and three one-byte numbers take 7 bytes, and two action bytes
  // come before it.
  damaged[9] ^= 1;
  // Carries the CRC-32 of ABy while its actions write ABx, so the mismatch shows only in the
  // result.
  Bytes false_target = PatchOf(source, BytesOfText("ABy"), {0x84, 0x81, 'x'});
  // From the third case on the CRC-32s of patch and source match, so the refusal has to come from
  // the actions. The target read asks for three bytes with one stored, and must not run on into
  // the CRC-32s behind it. The target copy finds no output yet to copy.
  struct {
    const char* what;
    Bytes patch;
  } const cases[] = {
      {"a byte changed", damaged},
      {"a target CRC32 its result does not meet", false_target},
      {"a source read past the source", PatchOf(source, Bytes(9, 'A'), {0x80 | (8 << 2)})},
      {"an action past the target's size", PatchOf(source, BytesOfText("A"), {0x84})},
      {"actions short of the target's size", PatchOf(source, BytesOfText("ABC"), {0x84})},
      {"a source copy before the source", PatchOf(source, BytesOfText("A"), {0x82, 0x83})},
      {"a source copy past its end", PatchOf(source, BytesOfText("AB"), {0x86, 0x80 | (7 << 1)})},
      {"a target copy from the first byte", PatchOf(source, BytesOfText("A"), {0x83, 0x80})},
      {"a target read past the patch", PatchOf(source, BytesOfText("ABC"), {0x80 | (2 << 2) | 1, 'A'})},
      {"a number cut off", PatchOf(source, BytesOfText("A"), {0x00})},
  };
  for (const auto& c : cases) EXPECT_EQ(FaultOf(c.patch, source), PatchError::Fault::kBroken) << c.what;
  // Every cut of a good patch.
  for (std::size_t size = 0; size < good.size(); ++size)
    EXPECT_EQ(FaultOf(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)), source),
              PatchError::Fault::kBroken)
        << size;
}

// Made patches give the target through ours and through the plain loop.
TEST(CreateBps, RoundTripsRandomPairs) {
  using testing::PairEdit;
  // The fixed seed gives the same numbers on every run, so a failing round can be repeated.
  std::mt19937 random(3501);
  for (const PairEdit edit : {PairEdit::kChanges, PairEdit::kInsertions, PairEdit::kDeletions, PairEdit::kGrowth,
                              PairEdit::kShrinking, PairEdit::kAll}) {
    for (int round = 0; round < 40; ++round) {
      // The first four rounds take the sizes 0 to 3, so empty and tiny sources are met; later ones
      // take 1 to 5000.
      const std::size_t size = round < 4 ? static_cast<std::size_t>(round) : 1 + random() % 5000;
      const auto [source, target] = testing::RandomPair(random, size, edit);
      const Bytes patch = BytesOf(CreateBps(BufferOf(source), BufferOf(target), "{}"));
      ASSERT_EQ(Apply(patch, source), target) << static_cast<int>(edit) << ' ' << round;
      ASSERT_EQ(testing::ReferenceBpsApply(patch, source), target) << static_cast<int>(edit) << ' ' << round;
    }
  }
  // Unrelated bytes, and a source that is a run.
  const Bytes unrelated_source(3000, 7), unrelated_target = BytesOfText(std::string(2000, 'x') + "end");
  // The two share no byte, so nothing can be copied from the source, and a run can come only from
  // output already written.
  EXPECT_EQ(Apply(BytesOf(CreateBps(BufferOf(unrelated_source), BufferOf(unrelated_target), "")), unrelated_source),
            unrelated_target);
}

// The bytes of actions in a patch: what is left without the head, the
// metadata and the three CRC-32s.
std::int64_t ActionBytes(const ByteBuffer& patch) {
  const BpsHeader header = ReadBpsHeader(patch);
  return patch.size() - header.actions_begin - 12;
}

// A 4 MiB image of 8-byte records, most alike, as a saved game's map is.
Bytes RecordImage() {
  std::mt19937 random(35);
  Bytes image(4 << 20);
  for (std::size_t i = 0; i < image.size(); i += 8) {
    // Gives the multiples of 4 from 0 to 28. In the record below, byte 2 changes every 512 bytes,
    // which is every 64 records.
    const std::uint8_t kind = static_cast<std::uint8_t>(random() % 8 * 4);
    const std::uint8_t record[8] = {kind, 0, static_cast<std::uint8_t>(i >> 9), static_cast<std::uint8_t>(random() % 3),
                                    static_cast<std::uint8_t>(random()), 0, 0, static_cast<std::uint8_t>(random() % 2)};
    std::copy(record, record + 8, image.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return image;
}

TEST(CreateBps, AChangedByteAnInsertedElementOrANewRunCostsAFewBytes) {
  const Bytes source = RecordImage();
  Bytes changed = source;
  // Flipping every bit makes the byte differ whatever the image holds there.
  changed[1234567] ^= 0xFF;
  Bytes inserted = source;
  const std::uint8_t element[8] = {0x14, 1, 2, 3, 4, 5, 6, 7};
  inserted.insert(inserted.begin() + 2000000, element, element + 8);
  Bytes shifted_tail = source;
  // All but the first 100 bytes move 8 places. A source read takes the bytes at the output's own
  // position, so the tail has to come from a source copy with an offset.
  shifted_tail.erase(shifted_tail.begin() + 100, shifted_tail.begin() + 108);
  Bytes new_run = source;  // bytes the source does not hold: a run copied from the output over itself
  new_run.insert(new_run.begin() + 3000000, 300, 0xEE);
  // The second number is the most bytes the actions may take. For the new run 32 is far below its
  // 300 bytes, so they cannot be stored one by one.
  for (const auto& [target, most] :
       {std::pair{changed, 32}, std::pair{inserted, 64}, std::pair{shifted_tail, 64}, std::pair{new_run, 32}}) {
    const ByteBuffer patch = CreateBps(BufferOf(source), BufferOf(target), "{}");
    EXPECT_LE(ActionBytes(patch), most);
    EXPECT_EQ(Apply(BytesOf(patch), source), target);
    EXPECT_EQ(testing::ReferenceBpsApply(BytesOf(patch), source), target);
  }
}

}  // namespace
}  // namespace pkb
