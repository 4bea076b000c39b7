/*
 * Tests the byte buffer in memory and against real files. The first tests pin down how reads,
 * writes and seeks treat the position at and past the end, and when memory is kept. The others
 * load and save in a temporary folder, checking the error text and also what a failure leaves
 * behind: the buffer, the old file and the number of files in the folder. The FIFO tests need a
 * reader opened without blocking, since a save with no reader is expected to fail.
 */
#include "base/byte_buffer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "base/errors.h"
#include "support/temp_folder.h"

namespace pkb {
namespace {

using testing::TempFolder;

ByteBuffer Bytes(std::initializer_list<std::uint8_t> bytes) { return ByteBuffer(bytes.begin(), std::ssize(bytes)); }

TEST(ByteBuffer, ReadAtOrPastTheEndDeliversNothingAndKeepsPositionAndVariable) {
  ByteBuffer buffer = Bytes({0x11, 0x22});
  std::uint8_t value = 0x77;
  buffer.Seek(1);
  EXPECT_TRUE(buffer.ReadByte(value));
  EXPECT_EQ(value, 0x22);
  EXPECT_EQ(buffer.position(), 2);
  EXPECT_FALSE(buffer.ReadByte(value));
  EXPECT_EQ(value, 0x22);
  EXPECT_EQ(buffer.position(), 2);
  // Seeking past the end is allowed, and a failed read does not pull the position back to the
  // size.
  buffer.Seek(9);
  EXPECT_FALSE(buffer.ReadByte(value));
  EXPECT_EQ(buffer.position(), 9);
}

TEST(ByteBuffer, ReadStopsAtTheEnd) {
  ByteBuffer buffer = Bytes({1, 2, 3});
  std::uint8_t into[5] = {9, 9, 9, 9, 9};
  buffer.Seek(1);
  EXPECT_EQ(buffer.Read(into, 5), 2);
  EXPECT_EQ(into[0], 2);
  EXPECT_EQ(into[1], 3);
  // The third byte keeps its filler, so nothing is written beyond the two bytes delivered.
  EXPECT_EQ(into[2], 9);
  EXPECT_EQ(buffer.position(), 3);
}

TEST(ByteBuffer, WritePastTheEndExtendsWithZeroGap) {
  ByteBuffer buffer = Bytes({0xAA});
  // Position 4 with a size of 1 leaves offsets 1 to 3 unwritten; the write must fill them with
  // zeros and bring the size to 5.
  buffer.Seek(4);
  buffer.WriteByte(0xBB);
  EXPECT_EQ(buffer, Bytes({0xAA, 0, 0, 0, 0xBB}));
  EXPECT_EQ(buffer.position(), 5);
  // A write inside the data replaces one byte and must not cut off what follows.
  buffer.Seek(0);
  buffer.WriteByte(0xCC);
  EXPECT_EQ(buffer, Bytes({0xCC, 0, 0, 0, 0xBB}));
}

TEST(ByteBuffer, ClearKeepsMemoryForReuseAndReleaseGivesItBack) {
  ByteBuffer buffer;
  std::uint8_t* block = buffer.ResizeForOverwrite(1 << 20);
  buffer.Clear();
  EXPECT_EQ(buffer.size(), 0);
  // Getting the same address back shows that the megabyte block was reused, not allocated anew.
  EXPECT_EQ(buffer.ResizeForOverwrite(1000), block);
  buffer.Release();
  EXPECT_EQ(buffer.capacity(), 0);
  EXPECT_EQ(buffer.data(), nullptr);
}

TEST(ByteBuffer, LoadsAWholeFileAndAnEmptyOne) {
  TempFolder folder;
  // The buffer starts with a byte of its own, to show that loading replaces the content instead of
  // appending to it.
  ByteBuffer buffer = Bytes({7});
  buffer.LoadFromFile(folder.Write("PARK.SV4", {1, 2, 3, 0}));
  EXPECT_EQ(buffer, Bytes({1, 2, 3, 0}));
  EXPECT_EQ(buffer.position(), 0);
  buffer.LoadFromFile(folder.Write("EMPTY", {}));
  EXPECT_TRUE(buffer.empty());
}

// Opening a FIFO must not wait for a writer: the window would hang.
TEST(ByteBuffer, FailedLoadNamesThePathAndReasonAndLeavesTheBufferAsItWas) {
  TempFolder folder;
  const std::string fifo = folder.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // /dev/zero opens without trouble but has no end, so reading it until the end would never
  // finish.
  const std::pair<std::string, std::string> cases[] = {
      {folder.File("missing.SV4"), "No such file or directory"},
      {folder.path().string(), "Is a directory"},
      {fifo, "Not a regular file"},
      {"/dev/zero", "Not a regular file"},
  };
  ByteBuffer buffer = Bytes({5, 6});
  for (const auto& [path, reason] : cases) {
    try {
      buffer.LoadFromFile(path);
      ADD_FAILURE() << "loaded " << path;
    } catch (const PlatformError& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot open file " + path);
      EXPECT_EQ(error.reason(), reason);
    }
    // Checked after each case, so a failure that disturbs the buffer is tied to the path that
    // caused it.
    EXPECT_EQ(buffer, Bytes({5, 6}));
  }
}

// Files under /proc report a size of 0 and still have content.
TEST(ByteBuffer, LoadReadsToTheEndWhateverTheFileSizeSays) {
  ByteBuffer buffer;
  buffer.LoadFromFile("/proc/self/status");
  const std::string text(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(buffer.size()));
  // rfind with position 0 can match only at the very start, which makes this a test for a prefix.
  EXPECT_EQ(text.rfind("Name:", 0), 0u);
  EXPECT_NE(text.find("\nPid:"), std::string::npos);
}

TEST(ByteBuffer, SaveReplacesAnExistingFileAndWritesEmptyFiles) {
  TempFolder folder;
  const std::string path = folder.Write("out.bin", {9, 9, 9, 9, 9, 9});
  // Two bytes over six: any of the old tail left behind would show in the comparison.
  Bytes({1, 2}).SaveToFile(path);
  EXPECT_EQ(TempFolder::Read(path), (std::vector<unsigned char>{1, 2}));
  ByteBuffer().SaveToFile(path);
  EXPECT_TRUE(TempFolder::Read(path).empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "temporary file left behind";
}

// The failure to write is made with a file-size limit, which binds root as
// well; the child process that runs the save tells the outcome by its exit code.
TEST(ByteBuffer, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  TempFolder folder;
  const std::string path = folder.Write("keep.bin", {4, 5, 6});
  // The limit and the ignored signal are set in a child process, so the tests that run later in
  // the parent are not affected.
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Two bytes allowed and four to write, so the save cannot complete. With SIGXFSZ ignored, the
    // write past the limit returns an error instead of killing the child.
    const rlimit limit{2, 2};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      Bytes({1, 2, 3, 4}).SaveToFile(path);
    } catch (const PlatformError& error) {
      ::_exit(std::string(error.what()) == "Stream write error" ? 0 : 3);
    }
    ::_exit(4);
  }
  int status = 0;
  // The exit code and the folder are looked at only once the child has ended, when its save is
  // over.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: wrong message, 4: no error";
  EXPECT_EQ(TempFolder::Read(path), (std::vector<unsigned char>{4, 5, 6}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(ByteBuffer, SaveIntoAMissingFolderCannotCreateTheFile) {
  TempFolder folder;
  const std::string path = folder.File("no/such/folder/x.bin");
  try {
    Bytes({1}).SaveToFile(path);
    FAIL();
  } catch (const PlatformError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot create file " + path);
  }
}

// The window saves through SaveToFile and must never wait on a FIFO: one that
// no process reads is refused at once, one whose reader takes the bytes gets them.
TEST(ByteBuffer, SaveOntoAFifoNeverWaitsForAReader) {
  TempFolder folder;
  const std::string fifo = folder.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  try {
    Bytes({1, 2, 3}).SaveToFile(fifo);
    FAIL() << "saved with no reader";
  } catch (const PlatformError& error) {
    EXPECT_EQ(MessageWithReason(error, ": "), "Cannot create file " + fifo + ": No process is reading from it");
  }

  // O_NONBLOCK lets this open return although no writer is there yet. It has to come before the
  // save, which would otherwise be refused as above.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::vector<unsigned char> received;
  // The reading runs in its own thread because the data is larger than a pipe normally holds: the
  // save can finish only while someone empties it.
  std::thread drain([&] {
    // Until the writer has come and gone; an end of file before any byte only
    // says that it has not opened the FIFO yet.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::array<unsigned char, 4096> block{};
    while (std::chrono::steady_clock::now() < deadline) {
      const ssize_t got = ::read(reader, block.data(), block.size());
      if (got > 0) received.insert(received.end(), block.begin(), block.begin() + got);
      if (got == 0 && !received.empty()) break;
      // Zero means no writer has the FIFO open, and a negative result usually that it is empty for
      // now; a short sleep avoids spinning in both cases.
      if (got <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  std::vector<std::uint8_t> large(300000);
  // The values wrap at 256 (index 37 gives 259, stored as 3), so neighbouring bytes differ and a
  // lost or shifted piece shows up.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7);
  ByteBuffer(large.data(), std::ssize(large)).SaveToFile(fifo);
  // The join must come before received is compared, as the thread fills it without a lock.
  drain.join();
  ::close(reader);
  EXPECT_TRUE(std::equal(received.begin(), received.end(), large.begin(), large.end()));
}

TEST(ByteBuffer, SaveOntoAFifoWhoseReaderTakesNothingFailsAfterAShortWait) {
  TempFolder folder;
  const std::string fifo = folder.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // This reader stays open but is never read from, so the save gets past opening the FIFO, fills
  // the pipe and then finds no more room.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::vector<std::uint8_t> large(1 << 20);  // more than the pipe holds
  try {
    ByteBuffer(large.data(), std::ssize(large)).SaveToFile(fifo);
    FAIL() << "a reader that takes nothing took a megabyte";
  } catch (const PlatformError& error) {
    // EAGAIN is what a non-blocking write reports on a full pipe, so the message shows that the
    // save gave up waiting for room.
    EXPECT_EQ(MessageWithReason(error, ": "), "Stream write error: " + ErrorText(EAGAIN));
  }
  ::close(reader);
}

}  // namespace
}  // namespace pkb
