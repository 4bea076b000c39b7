// pkbrle-cli's standard output and the files that are not regular files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <future>
#include <string>
#include <vector>

#include "support/address_space.h"
#include "support/cli_run.h"
#include "support/packed_samples.h"
#include "support/temp_folder.h"

namespace pkb {
namespace {

using testing::CliOptions;
using testing::CliResult;
using testing::RunCli;
using testing::TempFolder;
using Bytes = std::vector<unsigned char>;

using testing::kImage;
using testing::kSavedGame;

// Every command that prints, with standard output on a full device: the
// output is lost, and the command must say so rather than succeed.
TEST(CliStandardOutput, AFullDeviceFailsEveryCommandWithTheReason) {
  const TempFolder folder;
  folder.Write("PARK.SV4", kSavedGame);
  folder.Write("IMAGE", kImage);
  folder.Write("MAP", Bytes(16 + 8, 0));
  const std::string write_error = "pkbrle-cli: write error: No space left on device\n";
  const std::string stream_error = "pkbrle-cli: Stream write error on standard output: No space left on device\n";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--help"}, write_error},
      {{"--version"}, write_error},
      {{"decode", "--help"}, write_error},
      {{"verify", "--json", "PARK.SV4"}, write_error},
      {{"diff", "--json", "PARK.SV4", "IMAGE"}, write_error},
      {{"verify", "PARK.SV4"}, write_error},
      {{"inspect", "MAP"}, write_error},
      {{"find", "--text", "B", "PARK.SV4"}, write_error},
      {{"find", "--all", "--text", "B", "PARK.SV4"}, write_error},
      {{"diff", "PARK.SV4", "IMAGE"}, write_error},
      {{"decode", "-o", "-", "PARK.SV4"}, stream_error},
      {{"encode", "-o", "-", "IMAGE"}, stream_error},
  };
  CliOptions full;
  full.output_path = "/dev/full";
  for (const auto& [arguments, error] : cases) {
    const CliResult result = RunCli(folder.File(""), arguments, full);
    EXPECT_EQ(result.status, 2) << arguments.front();
    EXPECT_EQ(result.err, error) << arguments.front();
  }
}

// A FIFO is read and written as a stream, never replaced by a file.
TEST(CliStandardOutput, FifosAreReadAndWrittenInPlace) {
  const TempFolder folder;
  const std::string in = folder.File("in"), out = folder.File("out");
  ASSERT_EQ(::mkfifo(in.c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(out.c_str(), 0644), 0);
  auto writer = std::async(std::launch::async, [&] { folder.Write("in", kSavedGame); });
  auto reader = std::async(std::launch::async, [&] { return TempFolder::Read(out); });
  const CliResult result = RunCli(folder.File(""), {"decode", "-o", "out", "in"});
  writer.get();
  EXPECT_EQ(reader.get(), kImage);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  struct stat status {};
  EXPECT_TRUE(::stat(out.c_str(), &status) == 0 && S_ISFIFO(status.st_mode));
}

// --- memory ------------------------------------------------------------------

// Writes `size` zero bytes into the FIFO, `last` as the last of them, and
// stops early when the reader goes away.
std::future<void> FeedFifo(const std::string& fifo, std::int64_t size, unsigned char last) {
  return std::async(std::launch::async, [=] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    std::vector<unsigned char> block(1 << 20, 0);
    for (std::int64_t written = 0; fd >= 0 && written < size;) {
      const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(size - written, block.size()));
      if (written + static_cast<std::int64_t>(chunk) == size) block[chunk - 1] = last;
      const ssize_t n = ::write(fd, block.data(), chunk);
      if (n <= 0) break;
      written += n;
    }
    if (fd >= 0) ::close(fd);
  });
}

// A few megabytes: what a command may hold at its peak. AddressSanitizer's
// shadow memory and the freed blocks it holds back add to the same work's
// peak (by a few dozen kilobytes past 32 MiB on a 15-core machine).
#ifdef PKBRLE_ADDRESS_SANITIZER
constexpr long kFewMegabytesInKilobytes = 48 << 10;
#else
constexpr long kFewMegabytesInKilobytes = 32 << 10;
#endif

// A gigabyte through a pipe is never held: each command reads it in blocks.
TEST(CliMemory, InspectFindAndDiffStreamAGigabyteInAFewMegabytes) {
  ::signal(SIGPIPE, SIG_IGN);
  constexpr std::int64_t kGigabyte = std::int64_t{1} << 30;
  const TempFolder folder;
  ASSERT_EQ(::mkfifo(folder.File("zeros").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(folder.File("one").c_str(), 0644), 0);
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string out;
  } cases[] = {
      {{"inspect", "zeros"}, 0, ""},
      {{"find", "--all", "--hex", "01", "zeros", "one"}, 0, "3FFFFFFF one\n"},
      {{"diff", "zeros", "one"}, 1, "3FFFFFFF 3FFFFFFF\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::future<void>> feeds;
    feeds.push_back(FeedFifo(folder.File("zeros"), kGigabyte, 0));
    if (c.arguments.back() == "one") feeds.push_back(FeedFifo(folder.File("one"), kGigabyte, 1));
    const CliResult result = RunCli(folder.File(""), c.arguments);
    for (std::future<void>& feed : feeds) feed.get();
    EXPECT_EQ(result.status, c.status) << c.arguments.front();
    if (!c.out.empty()) {
      EXPECT_EQ(std::string(result.out.begin(), result.out.end()), c.out);
    }
    EXPECT_LT(result.peak_kilobytes, kFewMegabytesInKilobytes) << c.arguments.front();
  }
}

// Under an address-space limit each command either does its work or says
// that memory ran out; none aborts.
TEST(CliMemory, EveryCommandSaysWhenMemoryRunsOut) {
#ifdef PKBRLE_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  const TempFolder folder;
  Bytes bomb;
  for (int packet = 0; packet < (1 << 20); ++packet) bomb.insert(bomb.end(), {0x80, 0x00});
  bomb.insert(bomb.end(), 4, 0);
  folder.Write("BOMB.SV4", bomb);
  folder.Write("MAP", Bytes(3 << 20, 1));
  const std::vector<std::vector<std::string>> commands = {
      {"decode", "-o", "/dev/null", "BOMB.SV4"}, {"encode", "-o", "/dev/null", "MAP"},
      {"verify", "BOMB.SV4"},                    {"inspect", "MAP"},
      {"inspect", "--decode", "BOMB.SV4"},       {"find", "--hex", "02", "MAP", "BOMB.SV4"},
      {"find", "--decode", "--hex", "01", "BOMB.SV4"}, {"diff", "MAP", "BOMB.SV4"},
      {"diff", "--elements", "MAP", "MAP"},
  };
  for (const std::vector<std::string>& command : commands) {
    int out_of_memory = 0;
    // From where the program can just start to where every command has room,
    // in quarters of a megabyte near the start, where the commands that need
    // little run out.
    for (rlim_t kilobytes = 5 << 10; kilobytes <= 24 << 10; kilobytes += kilobytes < 8 << 10 ? 256 : 1024) {
      CliOptions limited;
      limited.address_space_limit = kilobytes << 10;
      const CliResult result = RunCli(folder.File(""), command, limited);
      if (result.status == 127) continue;  // too little to load the program
      // Too little for the C++ runtime to set aside room for an exception as it
      // starts: the program never gets going, whichever command it is given.
      if (result.status == 128 + SIGABRT && result.err == "terminate called without an active exception\n") continue;
      if (result.status == 2) {
        EXPECT_EQ(result.err, "pkbrle-cli: out of memory\n") << command.front() << " in " << kilobytes << " KiB";
        ++out_of_memory;
      } else {
        EXPECT_TRUE(result.status == 0 || result.status == 1) << command.front() << " in " << kilobytes << " KiB";
      }
    }
    EXPECT_GT(out_of_memory, 0) << command.front() << ": memory never ran out";
  }
}

}  // namespace
}  // namespace pkb
