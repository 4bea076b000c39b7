/*
 * Tests reading and writing IPS patches, first with patches built byte by byte, then by creating a
 * patch and applying it to its own source. Ips assembles a patch from raw records, Apply runs it
 * on plain byte vectors, and RecordOffsets walks a created patch to see where its records start.
 * The later tests sit at the two edges of the three-byte offset: the value that reads as the end
 * marker, and the 16 MiB limit.
 */
#include "patch/ips.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "patch/patch.h"
#include "support/bytes.h"
#include "support/patch_pairs.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::Bytes;
using testing::BytesOf;

// A record is given as raw bytes: three of offset, two of size, then the data. A size of 0 marks a
// run, followed by a two-byte count and the value. Bytes in after_end follow the marker, where
// three of them give the size to cut the target to.
Bytes Ips(std::initializer_list<Bytes> records, const Bytes& after_end = {}) {
  Bytes patch = {'P', 'A', 'T', 'C', 'H'};
  for (const Bytes& record : records) patch.insert(patch.end(), record.begin(), record.end());
  patch.insert(patch.end(), {'E', 'O', 'F'});
  patch.insert(patch.end(), after_end.begin(), after_end.end());
  return patch;
}

Bytes Apply(const Bytes& patch, const Bytes& source) { return BytesOf(ApplyIps(BufferOf(patch), BufferOf(source))); }

// The offsets at which the records of a well-formed patch start.
std::vector<std::int64_t> RecordOffsets(const Bytes& patch) {
  std::vector<std::int64_t> offsets;
  // Starts past the five bytes of "PATCH". The marker is looked for as well as the remaining
  // length, since a cut after it leaves six bytes, not three.
  for (std::size_t at = 5; patch.size() - at > 3 && !(patch[at] == 'E' && patch[at + 1] == 'O' && patch[at + 2] == 'F');) {
    offsets.push_back(patch[at] << 16 | patch[at + 1] << 8 | patch[at + 2]);
    const std::size_t size = static_cast<std::size_t>(patch[at + 3] << 8 | patch[at + 4]);
    // A run has size 0 but still takes three bytes after its header, two of count and one of
    // value.
    at += 5 + (size == 0 ? 3 : size);
  }
  return offsets;
}

TEST(ApplyIps, WritesRecordsRunsAndTheCut) {
  const Bytes source = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(Apply(Ips({{0, 0, 1, 0, 2, 9, 9}}), source), (Bytes{1, 9, 9, 4, 5, 6}));
  EXPECT_EQ(Apply(Ips({{0, 0, 4, 0, 0, 0, 4, 7}}), source), (Bytes{1, 2, 3, 4, 7, 7, 7, 7}));  // a run past the end
  // Offset 8 lies two past the end of the six source bytes, so the gap is filled with zeros.
  EXPECT_EQ(Apply(Ips({{0, 0, 8, 0, 1, 5}}), source), (Bytes{1, 2, 3, 4, 5, 6, 0, 0, 5}));
  EXPECT_EQ(Apply(Ips({{0, 0, 0, 0, 1, 8}}, {0, 0, 3}), source), (Bytes{8, 2, 3}));
}

TEST(ApplyIps, RefusesABrokenPatch) {
  const Bytes cases[] = {
      {'P', 'A', 'T', 'C'},
      {'P', 'A', 'T', 'C', 'H'},                      // no end marker
      {'P', 'A', 'T', 'C', 'H', 0, 0, 1, 0, 3, 9},     // a record cut short
      {'P', 'A', 'T', 'C', 'H', 0, 0, 1, 0, 0, 0, 3},  // a run cut short
      Ips({}, {0, 0}),                                 // a cut of two bytes
      Ips({}, {0, 0, 1, 2}),
  };
  for (const Bytes& patch : cases) {
    try {
      (void)ApplyIps(BufferOf(patch), BufferOf({1, 2, 3}));
      ADD_FAILURE() << patch.size();
    } catch (const PatchError& error) {
      EXPECT_EQ(error.fault(), PatchError::Fault::kBroken);
    }
  }
}

TEST(CreateIps, RoundTripsRandomPairsWithRunsAndTheCut) {
  using testing::PairEdit;
  std::mt19937 random(3502);
  for (const PairEdit edit : {PairEdit::kChanges, PairEdit::kInsertions, PairEdit::kDeletions, PairEdit::kGrowth,
                              PairEdit::kShrinking, PairEdit::kAll})
    for (int round = 0; round < 40; ++round) {
      auto [source, target] = testing::RandomPair(random, random() % 3000, edit);
      // The + 1 allows insertion at the very end and keeps the modulus above zero for an empty
      // target.
      if (round % 5 == 0) target.insert(target.begin() + static_cast<std::ptrdiff_t>(random() % (target.size() + 1)), 100, 0xEE);
      ASSERT_EQ(Apply(BytesOf(CreateIps(BufferOf(source), BufferOf(target))), source), target)
          << static_cast<int>(edit) << ' ' << round;
    }
}

// A change at the offset whose three bytes read "EOF" goes into a record
// that starts a byte earlier, whether bytes or a run start there, and
// however long the record before it was.
TEST(CreateIps, NeverStartsARecordAtTheEndMarkersOffset) {
  const Bytes source(kIpsEndMarkerOffset + 0x20000, 0);
  struct {
    const char* what;
    std::int64_t from, count;
    bool run;
  } const cases[] = {
      {"one byte", kIpsEndMarkerOffset, 1, false},
      {"a run", kIpsEndMarkerOffset, 40, true},
      {"bytes reaching it as a second record", kIpsEndMarkerOffset - 0xFFFF, 0x10010, false},
  };
  for (const auto& c : cases) {
    Bytes target = source;
    // Neither 7 nor 1 to 200 is ever 0, so each byte written here differs from the zero source.
    for (std::int64_t i = 0; i < c.count; ++i) target[static_cast<std::size_t>(c.from + i)] = static_cast<std::uint8_t>(c.run ? 7 : 1 + i % 200);
    const Bytes patch = BytesOf(CreateIps(BufferOf(source), BufferOf(target)));
    const std::vector<std::int64_t> offsets = RecordOffsets(patch);
    // Without a record the count below would be 0 for the wrong reason.
    EXPECT_FALSE(offsets.empty()) << c.what;
    EXPECT_EQ(std::count(offsets.begin(), offsets.end(), kIpsEndMarkerOffset), 0) << c.what;
    EXPECT_EQ(Apply(patch, source), target) << c.what;
  }
}

TEST(CreateIps, RefusesChangesAt16MiBOrPast) {
  const Bytes large(kIpsOffsetLimit + 10, 0), limit(kIpsOffsetLimit, 0);
  Bytes changed_past = large;
  changed_past[kIpsOffsetLimit] = 1;
  Bytes grown = limit;
  grown.push_back(1);
  const Bytes cut_past(kIpsOffsetLimit + 5, 0);
  // Three ways past the limit: a change at it, growth beyond it, and a cut to a size that three
  // bytes cannot hold.
  const std::pair<const Bytes*, const Bytes*> cases[] = {{&large, &changed_past}, {&limit, &grown}, {&large, &cut_past}};
  for (const auto& [source, target] : cases) {
    try {
      (void)CreateIps(BufferOf(*source), BufferOf(*target));
      ADD_FAILURE() << target->size();
    } catch (const PatchError& error) {
      EXPECT_EQ(error.fault(), PatchError::Fault::kTooLarge);
    }
  }
  Bytes changed_below = large;
  // The last offset three bytes can hold, 0xFFFFFF, must still work. Both sizes are equal, so no
  // cut is needed even though the file is longer than the limit.
  changed_below[kIpsOffsetLimit - 1] = 1;
  EXPECT_EQ(Apply(BytesOf(CreateIps(BufferOf(large), BufferOf(changed_below))), large), changed_below);
}

}  // namespace
}  // namespace pkb
