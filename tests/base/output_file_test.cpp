/*
 * Writes small results through OutputFile to different kinds of target and checks what is left
 * afterwards: bytes, mode, link count and the names in the folder. Save makes a complete write
 * ending in Commit, while ErrorOf turns a thrown PlatformError into text that can be compared. The
 * fixture gives each test its own folder and a fixed umask, because modes and leftover names are
 * compared exactly. Where a test needs a user without root's rights or a writer that gets killed,
 * the write runs in a forked child and the parent looks at the folder once the child has ended.
 */
#include "base/output_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "base/errors.h"
#include "support/bytes.h"
#include "support/small_file_system.h"
#include "support/temp_folder.h"

namespace pkb {

// Test names and messages show the kind of temporary file by name.
void PrintTo(OutputFile::Temporary temporary, std::ostream* out) {
  *out << (temporary == OutputFile::Temporary::kNamed ? "named temporary" : "unnamed temporary");
}

namespace {

using testing::SmallFileSystem;
using testing::TempFolder;
using pkb::testing::Bytes;
using Temporary = OutputFile::Temporary;

// Longer than kNew, six bytes against three, so a write in place that did not shorten the file
// would leave 9s behind the new bytes and fail the comparison.
const Bytes kOld{9, 9, 9, 9, 9, 9};
const Bytes kNew{1, 2, 3};
// Used as both the user and the group number; setuid and setgid take the bare number, so no
// account has to exist for it.
constexpr uid_t kNobody = 65534;

// Written in two blocks, as a streaming writer would.
void Save(const std::string& path, Temporary temporary = Temporary::kUnnamedFirst) {
  OutputFile file(path, temporary);
  file.Write(kNew.data(), 2);
  file.Write(kNew.data() + 2, 1);
  // Needed for the bytes to reach a regular file: a writer destroyed without it leaves the target
  // as it was.
  file.Commit();
}

// With `follow` false the status is that of a symbolic link itself, not of what it points to. A
// failed call is recorded as a test failure and the zeroed struct is returned, because ASSERT
// cannot be used in a function that returns a value.
struct stat StatusOf(const std::string& path, bool follow = true) {
  struct stat status {};
  EXPECT_EQ(follow ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status), 0) << path;
  return status;
}

// Runs `body` in a child process, as an unprivileged user when the test runs
// as root (root may write anything); the child's exit code is the result.
int RunUnprivileged(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups. Exit code 100 marks a child that could not drop its rights, and _exit ends it
    // without running the parent's exit handlers a second time.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(100);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal has no exit status; 200 keeps that apart from the 0 and 1 the bodies
  // here return and from the 100 above.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// The message and reason of the error `body` throws, or "no error".
std::string ErrorOf(const std::function<void()>& body) {
  // Only PlatformError is turned into text; an exception of another type passes through to the
  // caller.
  try {
    body();
  } catch (const PlatformError& error) {
    return MessageWithReason(error, ": ");
  }
  return "no error";
}

class OutputFileTest : public ::testing::Test {
 protected:
  // The umask belongs to the whole process, so the old one is kept and put back in TearDown. With
  // 022 a file asked for with mode 0666 gets 0644.
  void SetUp() override { previous_umask_ = ::umask(022); }
  void TearDown() override { ::umask(previous_umask_); }
  TempFolder folder_;

 private:
  mode_t previous_umask_ = 0;
};

// --- what a committed write leaves, by kind of target ------------------------

struct TargetCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  std::string name;
  // Makes the target in the folder and returns the path to write to.
  std::function<std::string(const TempFolder&)> make;
  // Checks the folder after the write.
  std::function<void(const TempFolder&)> check;
  // May be listed in any order, since the test sorts a copy before comparing.
  std::vector<std::string> files;  // everything in the folder afterwards
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would show the struct
// as raw bytes.
void PrintTo(const TargetCase& target, std::ostream* out) { *out << target.name; }

// Common Linux file systems allow 255 bytes in a name, so a temporary name made by adding more
// than five bytes to this one would be refused. It must stand before kTargetCases, whose
// initialiser copies it.
const std::string kLongName(250, 'n');

// Each case is run once for each kind of temporary, in a new folder, so `make` has to build its
// target from nothing and take paths only from the folder it is given.
const TargetCase kTargetCases[] = {
    {"NewFileGetsTheUmasksMode",
     [](const TempFolder& f) { return f.File("new.bin"); },
     [](const TempFolder& f) {
       EXPECT_EQ(TempFolder::Read(f.File("new.bin")), kNew);
       EXPECT_EQ(StatusOf(f.File("new.bin")).st_mode & 07777, 0644u);
     },
     {"new.bin"}},
    {"ReplacedFileKeepsMode0640",
     [](const TempFolder& f) {
       const std::string path = f.Write("old.bin", kOld);
       ::chmod(path.c_str(), 0640);
       return path;
     },
     [](const TempFolder& f) {
       EXPECT_EQ(TempFolder::Read(f.File("old.bin")), kNew);
       // 0640 differs from the 0644 the umask would give a new file, so a replacement that did not
       // take over the old mode shows here.
       EXPECT_EQ(StatusOf(f.File("old.bin")).st_mode & 07777, 0640u);
     },
     {"old.bin"}},
    {"SymbolicLinkIsFollowedAndStaysALink",
     [](const TempFolder& f) {
       f.Write("real.bin", kOld);
       // The link's text is relative and is resolved from the link's own folder, not from the
       // working directory.
       std::filesystem::create_symlink("real.bin", f.File("link"));
       return f.File("link");
     },
     [](const TempFolder& f) {
       EXPECT_EQ(TempFolder::Read(f.File("real.bin")), kNew);
       // Must not follow the link: a followed status describes real.bin and would never say it is
       // a link.
       EXPECT_TRUE(S_ISLNK(StatusOf(f.File("link"), false).st_mode));
     },
     {"link", "real.bin"}},
    {"DanglingLinkIsCreatedThrough",
     [](const TempFolder& f) {
       // The link is made while made.bin does not exist, so the write has to create the file at
       // the far end rather than at the link's own name.
       std::filesystem::create_symlink("made.bin", f.File("link"));
       return f.File("link");
     },
     [](const TempFolder& f) {
       EXPECT_EQ(TempFolder::Read(f.File("made.bin")), kNew);
       EXPECT_TRUE(S_ISLNK(StatusOf(f.File("link"), false).st_mode));
     },
     {"link", "made.bin"}},
    {"HardLinkedFileIsWrittenInPlaceForEveryName",
     [](const TempFolder& f) {
       const std::string path = f.Write("a.bin", {9, 9, 9, 9, 9, 9, 9, 9});
       std::filesystem::create_hard_link(path, f.File("b.bin"));
       return path;
     },
     [](const TempFolder& f) {
       EXPECT_EQ(TempFolder::Read(f.File("a.bin")), kNew);
       EXPECT_EQ(TempFolder::Read(f.File("b.bin")), kNew);
       // Renaming a new file over a.bin would leave it with a count of 1 and b.bin with the old
       // bytes; two names and new bytes in both mean the one shared file was rewritten.
       EXPECT_EQ(StatusOf(f.File("a.bin")).st_nlink, 2u);
     },
     {"a.bin", "b.bin"}},
    {"NameOf250Bytes",
     [](const TempFolder& f) { return f.Write(kLongName, kOld); },
     [](const TempFolder& f) { EXPECT_EQ(TempFolder::Read(f.File(kLongName)), kNew); },
     {kLongName}},
};

class OutputFileTargets : public OutputFileTest,
                          public ::testing::WithParamInterface<std::tuple<TargetCase, Temporary>> {};

TEST_P(OutputFileTargets, CommittedWriteLandsWhereItShould) {
  const auto& [target, temporary] = GetParam();
  Save(target.make(folder_), temporary);
  target.check(folder_);
  // The parameter is const, so the list is copied before it is sorted.
  std::vector<std::string> expected = target.files;
  std::sort(expected.begin(), expected.end());
  // Comparing the whole listing also catches a temporary file left beside the target.
  EXPECT_EQ(folder_.Names(), expected);
}

// Six targets by two kinds of temporary give twelve tests.
INSTANTIATE_TEST_SUITE_P(Targets, OutputFileTargets,
                         ::testing::Combine(::testing::ValuesIn(kTargetCases),
                                            ::testing::Values(Temporary::kUnnamedFirst, Temporary::kNamed)),
                         [](const auto& row) {
                           // GoogleTest needs unique names, so the second kind gets a suffix, as
                           // in NameOf250Bytes_NamedTemporary.
                           return std::get<0>(row.param).name +
                                  (std::get<1>(row.param) == Temporary::kNamed ? "_NamedTemporary" : "");
                         });

// --- targets that are not regular files --------------------------------------

TEST_F(OutputFileTest, FifoWithAReaderGetsTheBytesAndStaysAFifo) {
  const std::string path = folder_.File("fifo");
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  // Opening a FIFO for reading waits for a writer, so a reader on this thread would never get as
  // far as Save.
  auto reader = std::async(std::launch::async, [&path] { return TempFolder::Read(path); });
  Save(path);
  EXPECT_EQ(reader.get(), kNew);
  EXPECT_TRUE(S_ISFIFO(StatusOf(path).st_mode));
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"fifo"});
}

TEST_F(OutputFileTest, CharacterDeviceIsWrittenAndNotReplaced) {
  // Device 1, 3 is the null device on Linux. A node of its own in the test folder keeps the write
  // away from /dev/null itself.
  const std::string path = folder_.File("null");
  if (::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
    GTEST_SKIP() << "cannot make a device node here (needs root): " << std::strerror(errno);
  Save(path);
  // The null device discards what it is given, so only the node's type can be checked, not the
  // bytes.
  EXPECT_TRUE(S_ISCHR(StatusOf(path).st_mode));
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"null"});
}

TEST_F(OutputFileTest, SocketAndFolderAreRefusedAndKept) {
  const std::string socket_path = folder_.File("socket");
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path is a fixed array and strcpy checks no length; the path must be strictly shorter to
  // leave room for the closing zero.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socket_path.c_str());
  // Binding is what creates the socket's entry in the folder.
  ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  std::filesystem::create_directory(folder_.File("folder"));

  // open() on a socket file fails with ENXIO, which strerror words as "No such device or address";
  // writing to a folder gives EISDIR.
  EXPECT_EQ(ErrorOf([&] { Save(socket_path); }), "Cannot create file " + socket_path + ": No such device or address");
  EXPECT_EQ(ErrorOf([&] { Save(folder_.File("folder")); }),
            "Cannot create file " + folder_.File("folder") + ": Is a directory");
  EXPECT_TRUE(S_ISSOCK(StatusOf(socket_path).st_mode));
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"folder", "socket"}));
  ::close(socket);
}

// An open descriptor (standard output, say) is written as it is and stays open.
TEST(OutputFileDescriptor, WriteToAFullDeviceIsAStreamWriteError) {
  // Opening /dev/full succeeds, but writes to it fail with ENOSPC, so a full disk can be had
  // without filling one.
  const int fd = ::open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(ErrorOf([fd] { OutputFile::ToDescriptor(fd).Write(kNew.data(), 3); }),
            "Stream write error: No space left on device");
  // The OutputFile is already destroyed here. Had it closed the descriptor, this close would fail
  // with EBADF.
  EXPECT_EQ(::close(fd), 0) << "the descriptor was closed";
}

// --- rights ------------------------------------------------------------------

TEST_F(OutputFileTest, ReadOnlyFileIsRefusedForAUserAndWrittenByRoot) {
  ::chmod(folder_.path().c_str(), 0777);
  // The folder has just been opened to everyone, so the child could rename a new file over this
  // one; the refusal has to come from the file's own mode.
  const std::string path = folder_.Write("locked.bin", kOld);
  ::chmod(path.c_str(), 0444);
  // Only an exit code comes back from the child, so the message is compared inside it and reduced
  // to 0 or 1.
  const int refused = RunUnprivileged([&] {
    const std::string error = ErrorOf([&] { Save(path); });
    return error == "Cannot create file " + path + ": Permission denied" ? 0 : 1;
  });
  EXPECT_EQ(refused, 0) << "1: not refused with the expected message";
  EXPECT_EQ(TempFolder::Read(path), kOld);
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"locked.bin"});

  // The rest holds for root alone, whom mode 0444 does not stop.
  if (::geteuid() != 0) return;
  Save(path);  // root's rights are root's, as for cp
  EXPECT_EQ(TempFolder::Read(path), kNew);
  EXPECT_EQ(StatusOf(path).st_mode & 07777, 0444u);
}

TEST_F(OutputFileTest, WritableFileInAReadOnlyFolderIsWrittenInPlace) {
  ::chmod(folder_.path().c_str(), 0755);
  const std::string path = folder_.Write("open.bin", kOld);
  ::chmod(path.c_str(), 0666);
  ::chmod(folder_.path().c_str(), 0555);
  // The folder is 0555 by now, so the child can neither create a file in it nor rename one into
  // it. The same inode number afterwards shows that the old file was written and not replaced.
  const ino_t inode = StatusOf(path).st_ino;
  const int result = RunUnprivileged([&] { return ErrorOf([&] { Save(path); }) == "no error" ? 0 : 1; });
  ::chmod(folder_.path().c_str(), 0755);
  EXPECT_EQ(result, 0) << "the write failed";
  EXPECT_EQ(TempFolder::Read(path), kNew);
  EXPECT_EQ(StatusOf(path).st_ino, inode);
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"open.bin"});
}

// --- writes that do not finish -----------------------------------------------

// As when the input turns out bad half-way: the writer is dropped uncommitted.
TEST_F(OutputFileTest, WriteWithoutCommitLeavesTheTargetAndNothingBehind) {
  const std::string old_path = folder_.Write("old.bin", kOld);
  const std::string linked_path = folder_.Write("linked.bin", kOld);
  std::filesystem::create_hard_link(linked_path, folder_.File("link.bin"));
  for (const Temporary temporary : {Temporary::kUnnamedFirst, Temporary::kNamed}) {
    for (const std::string& path : {old_path, linked_path, folder_.File("new.bin")}) {
      // Destroyed at the end of each pass without a Commit, which is the event under test.
      OutputFile file(path, temporary);
      file.Write(kNew.data(), 3);
    }
    EXPECT_EQ(TempFolder::Read(old_path), kOld);
    EXPECT_EQ(TempFolder::Read(linked_path), kOld);
    // new.bin is missing from the list because a target that did not exist must not appear either.
    EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"link.bin", "linked.bin", "old.bin"}));
  }
}

// A full disk found while the result is made, or when its new size is
// reserved at Commit, leaves every name of a hard-linked file with its old
// bytes. On a 64 KiB file system an 8 KiB file is replaced by 40 KiB (the
// result fits, its room in the target does not) and by 80 KiB (not even the
// result fits).
TEST(OutputFileInPlace, AFullDiskLeavesAHardLinkedFileAsItWas) {
  // For 40 KiB, the old 8 and the result take 48 of the 64 KiB, but growing the target to 40 as
  // well would need 80. For 80 KiB the result alone is larger than the disk.
  for (const std::int64_t new_size : {40 << 10, 80 << 10}) {
    SCOPED_TRACE(new_size);
    const SmallFileSystem disk(64);
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    const Bytes old(8 << 10, 0x5A);
    const std::string path = disk.folder().Write("park.sv4", old);
    std::filesystem::create_hard_link(path, disk.File("link.sv4"));
    const Bytes fresh(static_cast<std::size_t>(new_size), 0xC3);
    const std::string error = ErrorOf([&] {
      OutputFile file(path);
      file.Write(fresh.data(), new_size / 2);
      file.Write(fresh.data() + new_size / 2, new_size - new_size / 2);
      file.Commit();
    });
    EXPECT_EQ(error, "Stream write error: No space left on device");
    EXPECT_EQ(TempFolder::Read(path), old);
    EXPECT_EQ(StatusOf(path).st_nlink, 2u);
    EXPECT_EQ(disk.folder().Names(), (std::vector<std::string>{"link.sv4", "park.sv4"}));
    // With the room there, the same write goes through to both names.
    ::unlink(disk.File("link.sv4").c_str());
    std::filesystem::create_hard_link(path, disk.File("link.sv4"));
    OutputFile file(path);
    // The result and the target grown to 24 KiB need 48 of the 64. It also shows the failed
    // write's space was given back: 8 + 40 KiB still in use would leave only 16.
    file.Write(fresh.data(), 24 << 10);
    file.Commit();
    EXPECT_EQ(TempFolder::Read(disk.File("link.sv4")), Bytes(fresh.begin(), fresh.begin() + (24 << 10)));
  }
}

// Shorter and longer results over a hard-linked file: the new bytes, the new
// length, and the old bytes nowhere.
TEST_F(OutputFileTest, AHardLinkedFileTakesTheNewLengthEitherWay) {
  // Against the 1000 old bytes these are an empty, a shorter and a much longer result. For 0 the
  // vector's data() may be null, so Write has to accept that with a length of 0.
  for (const std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{300000}}) {
    SCOPED_TRACE(size);
    const std::string path = folder_.Write("a.bin", Bytes(1000, 9));
    // Clears the link of the pass before, as create_hard_link fails on a name that exists. On the
    // first pass there is nothing to remove, which is not an error.
    std::filesystem::remove(folder_.File("b.bin"));
    std::filesystem::create_hard_link(path, folder_.File("b.bin"));
    Bytes fresh(size);
    // The values wrap at 256 (i = 37 gives 259, stored as 3) and repeat only every 256 bytes, so
    // most misplaced blocks would show.
    for (std::size_t i = 0; i < size; ++i) fresh[i] = static_cast<unsigned char>(i * 7);
    OutputFile file(path);
    file.Write(fresh.data(), std::ssize(fresh));
    file.Commit();
    EXPECT_EQ(TempFolder::Read(folder_.File("b.bin")), fresh);
  }
}

struct KillCase {
  int signal_number;
  Temporary temporary;
  bool hard_linked = false;  // the target has a second name, so it is written in place
};

void PrintTo(const KillCase& kill, std::ostream* out) {
  *out << sigabbrev_np(kill.signal_number) << (kill.temporary == Temporary::kNamed ? " named" : "")
       << (kill.hard_linked ? " hard-linked" : "");
}

class OutputFileKilled : public OutputFileTest, public ::testing::WithParamInterface<KillCase> {};

// The child writes, tells the parent through a pipe and waits to be killed.
TEST_P(OutputFileKilled, LeavesTheTargetAndNothingBehind) {
  const auto [signal_number, temporary, hard_linked] = GetParam();
  const std::string path = folder_.Write("keep.bin", kOld);
  if (hard_linked) std::filesystem::create_hard_link(path, folder_.File("link.bin"));
  // Taken before the fork, so it lists the folder without any file of the writer's.
  const std::vector<std::string> names = folder_.Names();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    try {
      OutputFile file(path, temporary);
      file.Write(kNew.data(), 3);
      (void)!::write(ready[1], "w", 1);
      // pause returns once a signal handler has run, so it is called again; only the signal itself
      // should end the child.
      for (;;) ::pause();
    } catch (...) {
      ::_exit(1);
    }
  }
  char byte = 0;
  // The byte is sent after Write has returned, so the signal meets a writer that has taken its
  // data and not committed it.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  // An in-place write's scratch file never has a name.
  if (temporary == Temporary::kNamed && !hard_linked) {
    // Shows that there is a named file at this moment; otherwise the final check of the names
    // would prove nothing.
    EXPECT_EQ(folder_.Names().size(), names.size() + 1) << "no named temporary file to remove";
  }
  ::kill(child, signal_number);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A writer that cleaned up and then called exit would fail here: its parent must still see death
  // by that signal.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << "the signal did not end the writer";
  EXPECT_EQ(TempFolder::Read(path), kOld);
  EXPECT_EQ(folder_.Names(), names);
  ::close(ready[0]);
  ::close(ready[1]);
}

// SIGKILL cannot be caught, so no cleanup can run after it; it is paired only with a hard-linked
// target, whose scratch file has no name to remove.
INSTANTIATE_TEST_SUITE_P(Signals, OutputFileKilled,
                         ::testing::Values(KillCase{SIGTERM, Temporary::kUnnamedFirst},
                                           KillCase{SIGTERM, Temporary::kNamed}, KillCase{SIGINT, Temporary::kNamed},
                                           KillCase{SIGHUP, Temporary::kNamed},
                                           KillCase{SIGKILL, Temporary::kUnnamedFirst, true},
                                           KillCase{SIGTERM, Temporary::kNamed, true}),
                         [](const auto& row) {
                           return std::string(sigabbrev_np(row.param.signal_number)) +
                                  (row.param.temporary == Temporary::kNamed ? "_NamedTemporary" : "") +
                                  (row.param.hard_linked ? "_HardLinked" : "");
                         });

}  // namespace
}  // namespace pkb
