/*
 * Checks how a history decodes, numbers, compares and drops the versions of a file, and what is
 * later read from them. The history tests pass buffers made in memory to Add with a fixed time,
 * then read the result back, so they need neither a file nor a real clock. Snapshots are built by
 * hand where a test needs states that Add would not give, or only a few fields.
 */
#include "watch/snapshot_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/packed_samples.h"

namespace pkb {
namespace {

using testing::BufferOf;

using pkb::testing::Bytes;
using Numbers = std::vector<std::int64_t>;
using Notes = std::vector<std::string>;

// A fixed time, so that the time stored with a version can be compared exactly.
const SnapshotClock::time_point kNoon{std::chrono::hours(12)};

Numbers NumbersOf(const SnapshotHistory& history) {
  Numbers numbers;
  for (const Snapshot& snapshot : history.snapshots()) numbers.push_back(snapshot.number);
  return numbers;
}

// A 16-byte header and three path elements (byte 0 is 0x04), told apart by byte 2.
Bytes SmallMap() {
  Bytes bytes(16, 0xAB);
  // Elements are eight bytes long, so element `id` starts at 16 + 8 * id and the map ends at 40.
  for (std::uint8_t id = 0; id < 3; ++id) bytes.insert(bytes.end(), {0x04, 0, id, 0, 0, 0, 0, 0});
  return bytes;
}

TEST(SnapshotHistory, DecodesAPackedFileByItsTrailerAndTakesAnyOtherAsItIs) {
  struct Case {
    Bytes file;
    Bytes image;
    bool was_packed;
  };
  const Case cases[] = {{testing::kSavedGame, testing::kImage, true},
                        {testing::kTrackDesign, testing::kImage, true},
                        {testing::kWrongTrailer, testing::kWrongTrailer, false},
                        {{1, 2}, {1, 2}, false}};
  for (const Case& c : cases) {
    SnapshotHistory history;
    // Add returns notes on the versions it dropped; a first version drops none.
    EXPECT_TRUE(history.Add(BufferOf(c.file), kNoon).empty());
    EXPECT_EQ(history.Latest().image, BufferOf(c.image));
    EXPECT_EQ(history.Latest().was_packed, c.was_packed);
    EXPECT_EQ(history.Latest().taken, kNoon);
    // The first version has no earlier one to be compared with.
    EXPECT_FALSE(history.Latest().changes.has_value());
  }
}

TEST(SnapshotHistory, ComparesEachVersionWithTheOneBeforeAsRunsAndElements) {
  SnapshotHistory history;
  Bytes map = SmallMap();
  (void)history.Add(BufferOf(map), kNoon);
  // A change in the header appears among the runs but belongs to no element, so only one element
  // difference is expected below.
  map[3] = 0;           // header
  map[16 + 8 + 5] = 9;  // byte 5 of element 1
  map[16 + 8 + 6] = 9;  // and byte 6
  map.push_back(0x55);  // a longer file: no whole element, no run
  (void)history.Add(BufferOf(map), kNoon + std::chrono::seconds(1));
  const VersionChanges& changes = *history.Latest().changes;
  // Both ends of a run are inclusive: 16 + 8 + 5 = 29 and the byte after it make {29, 30}, and a
  // single byte makes {3, 3}.
  EXPECT_EQ(changes.runs, (std::vector<ByteRun>{{3, 3}, {29, 30}}));
  EXPECT_EQ(changes.before_size, 40);
  EXPECT_EQ(changes.after_size, 41);
  ASSERT_EQ(changes.elements.elements.size(), 1U);
  // Element 1 starts at 16 + 8 = 24, which is 0x18 in the line's address.
  EXPECT_EQ(ElementDifferenceLine(changes.elements.elements[0]), "000018 #1 path -> path bytes 5,6");
  EXPECT_TRUE(changes.Any());
  EXPECT_FALSE(CompareVersions(BufferOf(map), BufferOf(map)).Any());
}

TEST(SnapshotHistory, KeepsTheLastVersionsAndNotesEachOneDropped) {
  SnapshotHistory history(2);
  EXPECT_EQ(history.Add(BufferOf({1}), kNoon), Notes{});
  EXPECT_EQ(history.Add(BufferOf({2}), kNoon), Notes{});
  EXPECT_EQ(history.Add(BufferOf({3}), kNoon), Notes{"version 1 dropped: only the last 2 versions are kept"});
  EXPECT_EQ(NumbersOf(history), (Numbers{2, 3}));
  EXPECT_EQ(history.Find(1), nullptr);
  ASSERT_NE(history.Find(2), nullptr);
  EXPECT_EQ(history.Find(2)->image, BufferOf({2}));
  // The oldest kept still knows what changed before it.
  EXPECT_EQ(history.Find(2)->changes->runs, (std::vector<ByteRun>{{0, 0}}));

  // Raising the limit drops nothing and leaves room for a third version.
  EXPECT_EQ(history.SetKept(5), Notes{});
  (void)history.Add(BufferOf({4}), kNoon);
  // Versions 2, 3 and 4 are held here, so a limit of one drops two of them, noted oldest first.
  EXPECT_EQ(history.SetKept(1), (Notes{"version 2 dropped: only the last 1 versions are kept",
                                       "version 3 dropped: only the last 1 versions are kept"}));
  EXPECT_EQ(NumbersOf(history), Numbers{4});
  // A limit of 0 is taken as 1, so the newest version stays.
  EXPECT_EQ(history.SetKept(0), Notes{});
  EXPECT_EQ(history.kept(), 1U);
}

// Where the panes open on a new version: its first change since the one
// before, a longer image's first extra byte, or nothing at all.
TEST(SnapshotHistory, FirstChangeIsWhereTheLaterVersionFirstDiffers) {
  const Bytes base(0x300, 0x11);
  Bytes changed = base;
  changed[0x123] = 0x22;
  changed[0x2FF] = 0x22;
  Bytes longer = base;
  longer.push_back(0);
  struct Case {
    const char* what;
    Bytes after;
    std::optional<std::int64_t> first;
  } const cases[] = {
      {"two bytes changed", changed, 0x123},
      {"the same bytes", base, std::nullopt},
      {"one byte longer", longer, 0x300},
      {"one byte shorter", Bytes(0x2FF, 0x11), 0x2FF},
  };
  // A shorter version agrees up to its end, so its first difference is its own length: 0x2FF for
  // 0x2FF bytes.
  for (const Case& c : cases) {
    SnapshotHistory history;
    (void)history.Add(BufferOf(base), kNoon);
    (void)history.Add(BufferOf(c.after), kNoon);
    EXPECT_EQ(FirstChange(history.BeforeLatest(), history.Latest()), c.first) << c.what;
  }
}

// The changes taken with a version are read, not scanned for again; between
// versions further apart the images are compared.
TEST(SnapshotHistory, FirstChangeReadsTheChangesTakenWithTheVersionAfterTheOneBefore) {
  Snapshot before{.number = 4, .taken = kNoon, .was_packed = false, .image = BufferOf(Bytes(64, 0)), .changes = {}};
  Snapshot after = before;
  after.number = 5;
  // The image differs at 40 while the stored changes say 8. They disagree on purpose, so the
  // answer shows which of the two was read.
  after.image.data()[40] = 1;
  after.changes = VersionChanges{.runs = {{8, 8}}, .elements = {}, .before_size = 64, .after_size = 64};
  EXPECT_EQ(FirstChange(before, after), 8) << "as the changes say";
  // With numbers 4 and 6 the stored changes no longer describe the step from `before`, so they
  // must not be used.
  after.number = 6;
  EXPECT_EQ(FirstChange(before, after), 40) << "a version between them: the images compared";
}

TEST(SnapshotHistory, AVersionIsNamedAfterTheWatchedFileAndADecodedOneAsDecodeNamesIt) {
  // The name depends on the path and `was_packed`, so the image can stay empty.
  const Snapshot plain{.number = 1, .taken = kNoon, .was_packed = false, .image = {}, .changes = {}};
  Snapshot decoded = plain;
  decoded.was_packed = true;
  EXPECT_EQ(VersionFileName("/saves/PARK.SV4", plain), "/saves/PARK.SV4");
  EXPECT_EQ(VersionFileName("/saves/PARK.SV4", decoded), "/saves/PARK.SV4DECODED");
}

}  // namespace
}  // namespace pkb
