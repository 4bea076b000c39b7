#include "watch/file_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "support/bytes.h"
#include "support/packed_samples.h"
#include "support/temp_folder.h"

namespace pkb {
namespace {

using testing::BufferOf;

using pkb::testing::Bytes;
using Kind = WatchEvent::Kind;

constexpr std::int64_t kSettle = FileWatch::kSettleMilliseconds;

// A second packed saved game: "AB" and its trailer.
const Bytes kOtherSavedGame = {0x01, 0x41, 0x42, 0xCC, 0xBA, 0x01, 0x00};

class FileWatchTest : public ::testing::Test {
 protected:
  // Writes `bytes` to a new file and renames it over the watched one.
  void RenameOver(const Bytes& bytes) const {
    const std::string temporary = folder_.Write("new.tmp", bytes);
    std::filesystem::rename(temporary, path_);
  }

  // Appends to the watched file in place (truncating it first when asked).
  void WriteInPlace(const Bytes& bytes, bool truncate) const {
    std::ofstream out(path_, std::ios::binary | (truncate ? std::ios::trunc : std::ios::app));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Polls at each time, and returns the kinds seen and the bytes of the last version.
  std::vector<Kind> PollAt(FileWatch& watch, const std::vector<std::int64_t>& times) {
    std::vector<Kind> kinds;
    for (const std::int64_t now : times) {
      WatchEvent event = watch.Poll(now);
      kinds.push_back(event.kind);
      if (event.kind == Kind::kVersion) last_ = std::move(event.bytes);
    }
    return kinds;
  }

  testing::TempFolder folder_;
  std::string path_ = folder_.File("park.sv4");
  ByteBuffer last_;
};

TEST_F(FileWatchTest, ARenameOverIsANewVersionAtOnceWhenItsTrailerChecks) {
  folder_.Write("park.sv4", testing::kSavedGame);
  FileWatch watch(path_);
  EXPECT_EQ(PollAt(watch, {0, 20}), (std::vector<Kind>{Kind::kVersion, Kind::kNone}));
  EXPECT_EQ(last_, BufferOf(testing::kSavedGame));
  RenameOver(kOtherSavedGame);
  // Taken at once; read again once settled, and the same bytes are no second version.
  EXPECT_EQ(PollAt(watch, {40, 60, 40 + kSettle, 80 + kSettle}),
            (std::vector<Kind>{Kind::kVersion, Kind::kNone, Kind::kNone, Kind::kNone}));
  EXPECT_EQ(last_, BufferOf(kOtherSavedGame));
}

TEST_F(FileWatchTest, APackedFileWrittenInPlaceInPiecesIsTakenOnlyWhole) {
  folder_.Write("park.sv4", testing::kSavedGame);
  FileWatch watch(path_);
  ASSERT_EQ(PollAt(watch, {0}), std::vector<Kind>{Kind::kVersion});
  const Bytes& next = kOtherSavedGame;
  WriteInPlace(Bytes(next.begin(), next.begin() + 3), true);
  EXPECT_EQ(PollAt(watch, {20, 40}), (std::vector<Kind>{Kind::kNone, Kind::kNone}));
  WriteInPlace(Bytes(next.begin() + 3, next.end() - 1), false);
  EXPECT_EQ(PollAt(watch, {60, 80}), (std::vector<Kind>{Kind::kNone, Kind::kNone}));
  WriteInPlace(Bytes(next.end() - 1, next.end()), false);
  EXPECT_EQ(PollAt(watch, {100}), std::vector<Kind>{Kind::kVersion});
  EXPECT_EQ(last_, BufferOf(next));
}

TEST_F(FileWatchTest, AnUnpackedFileIsTakenWhenItStopsChanging) {
  WriteInPlace({1, 2, 3}, true);
  FileWatch watch(path_);
  EXPECT_EQ(PollAt(watch, {0, 100}), (std::vector<Kind>{Kind::kNone, Kind::kNone}));
  WriteInPlace({4, 5}, false);
  EXPECT_EQ(PollAt(watch, {200, 199 + kSettle, 200 + kSettle, 400 + kSettle}),
            (std::vector<Kind>{Kind::kNone, Kind::kNone, Kind::kVersion, Kind::kNone}));
  EXPECT_EQ(last_, BufferOf({1, 2, 3, 4, 5}));
  // A second write, slowly and in place: one version at its end.
  WriteInPlace({9}, true);
  EXPECT_EQ(PollAt(watch, {1000, 1100}), (std::vector<Kind>{Kind::kNone, Kind::kNone}));
  WriteInPlace({8}, false);
  EXPECT_EQ(PollAt(watch, {1200, 1200 + kSettle}), (std::vector<Kind>{Kind::kNone, Kind::kVersion}));
  EXPECT_EQ(last_, BufferOf({9, 8}));
}

TEST_F(FileWatchTest, TheWatchEndsWhenTheFileStaysGone) {
  folder_.Write("park.sv4", testing::kSavedGame);
  FileWatch watch(path_);
  ASSERT_EQ(PollAt(watch, {0}), std::vector<Kind>{Kind::kVersion});
  // Gone for a moment and written anew: a new version, no end.
  std::filesystem::remove(path_);
  EXPECT_EQ(PollAt(watch, {20}), std::vector<Kind>{Kind::kNone});
  folder_.Write("park.sv4", kOtherSavedGame);
  EXPECT_EQ(PollAt(watch, {40}), std::vector<Kind>{Kind::kVersion});
  std::filesystem::remove(path_);
  EXPECT_EQ(PollAt(watch, {60, 59 + kSettle, 60 + kSettle, 80 + kSettle}),
            (std::vector<Kind>{Kind::kNone, Kind::kNone, Kind::kDeleted, Kind::kNone}));
  EXPECT_TRUE(watch.ended());
  // Once ended, a new file there is not looked at.
  folder_.Write("park.sv4", testing::kSavedGame);
  EXPECT_EQ(PollAt(watch, {100 + kSettle}), std::vector<Kind>{Kind::kNone});
}

// A writer that deletes the file and makes it anew so fast that every look
// finds it gone: each look falls in another gap, so the watch goes on; only a
// file that then stays gone for the settle time ends it.
TEST_F(FileWatchTest, AFileMadeAnewBetweenLooksIsNotGone) {
  folder_.Write("park.sv4", testing::kSavedGame);
  FileWatch watch(path_);
  ASSERT_EQ(PollAt(watch, {0}), std::vector<Kind>{Kind::kVersion});
  std::filesystem::remove(path_);
  std::int64_t now = 20;
  for (; now < 4 * kSettle; now += FileWatch::kPollMilliseconds) {
    ASSERT_EQ(watch.Poll(now).kind, Kind::kNone) << "at " << now << " ms";
    // Past the coarsest clock tick of a file system's times.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    folder_.Write("park.sv4", testing::kSavedGame);
    std::filesystem::remove(path_);
  }
  EXPECT_EQ(PollAt(watch, {now, now + kSettle - 1, now + kSettle}),
            (std::vector<Kind>{Kind::kNone, Kind::kNone, Kind::kDeleted}));
}

TEST(FileStamp, ChangesWithARenameOverOfTheSameSizeAndTime) {
  const testing::TempFolder folder;
  const std::string path = folder.Write("a", {1});
  const FileStamp before = StampOf(path);
  std::filesystem::rename(folder.Write("b", {2}), path);
  const FileStamp after = StampOf(path);
  EXPECT_TRUE(before.exists);
  EXPECT_EQ(after.size, 1);
  EXPECT_NE(after.inode, before.inode);
  EXPECT_FALSE(StampOf(folder.File("none")).exists);
}

}  // namespace
}  // namespace pkb
