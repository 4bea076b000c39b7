/*
 * Checks that a stored file is recognised by its identity on disk and not by its path or its
 * contents. The first test compares descriptors opened through several names in one folder; the
 * second takes files from two file systems whose inode numbers agree, so that only the device
 * tells them apart.
 */
#include "base/same_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "base/descriptor.h"
#include "base/input_file.h"
#include "support/small_file_system.h"
#include "support/temp_folder.h"

namespace pkb {
namespace {

using testing::SmallFileSystem;
using testing::TempFolder;

Descriptor OpenToRead(const std::string& path) { return Descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC)); }

TEST(SameStoredFile, EveryNameOfOneFileAndNoOther) {
  const TempFolder folder;
  const std::string file = folder.Write("a.SV4", {1, 2, 3});
  // Holds the same bytes as a.SV4, so a comparison by contents would wrongly call them one file.
  const std::string twin = folder.Write("b.SV4", {1, 2, 3});
  std::filesystem::create_hard_link(file, folder.File("hard.SV4"));
  const Descriptor opened = OpenToRead(file);
  // The temporary Descriptor lives until the full expression ends, so its number is still valid
  // during the call.
  EXPECT_TRUE(IsSameStoredFile(opened.get(), OpenToRead(file).get()));
  EXPECT_TRUE(IsSameStoredFile(opened.get(), OpenToRead(folder.File("hard.SV4")).get()));
  EXPECT_FALSE(IsSameStoredFile(opened.get(), OpenToRead(twin).get()));
  // A terminal or a pipe is never "the same file", even as itself.
  const Descriptor null = OpenToRead("/dev/null");
  EXPECT_FALSE(IsSameStoredFile(null.get(), null.get()));
}

// Two fresh file systems number their first files alike: the same inode
// number on another device is another file.
TEST(SameStoredFile, OneInodeNumberOnTwoDevicesIsTwoFiles) {
  const SmallFileSystem first(64);
  const SmallFileSystem second(64);
  if (!first.mounted()) GTEST_SKIP() << first.why_not();
  const std::string a = first.folder().Write("a.SV4", {1, 2, 3});
  const std::string b = second.folder().Write("a.SV4", {1, 2, 3});
  struct stat status_a {}, status_b {};
  ASSERT_EQ(::stat(a.c_str(), &status_a), 0);
  ASSERT_EQ(::stat(b.c_str(), &status_b), 0);
  // With different inode numbers the files would be told apart without a look at the device, and
  // the test would prove nothing.
  if (status_a.st_ino != status_b.st_ino)
    GTEST_SKIP() << "this system's small file systems share one inode count (" << status_a.st_ino << ", "
                 << status_b.st_ino << ")";
  ASSERT_NE(status_a.st_dev, status_b.st_dev);

  EXPECT_FALSE(IsSameStoredFile(OpenToRead(a).get(), OpenToRead(b).get()));
  EXPECT_FALSE(InputFile(a, InputFile::Accept::kAnyStream).SameFileAs(b));
  EXPECT_TRUE(InputFile(a, InputFile::Accept::kAnyStream).SameFileAs(a));
}

}  // namespace
}  // namespace pkb
