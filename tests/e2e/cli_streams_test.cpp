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
#include "support/bytes.h"
#include "support/cli_run.h"
#include "support/packed_samples.h"
#include "support/temp_folder.h"

namespace pkb {
namespace {

using testing::CliOptions;
using testing::CliResult;
using testing::RunCli;
using testing::TempFolder;
using pkb::testing::Bytes;

using testing::kImage;
using testing::kSavedGame;

// Every command that prints, with standard output on a full device: the
// output is lost, and the command must say so rather than succeed.
TEST(CliStandardOutput, AFullDeviceFailsEveryCommandWithTheReason) {
  const TempFolder folder;
  folder.Write("PARK.SV4", kSavedGame);
  folder.Write("IMAGE", kImage);
  folder.Write("MAP", Bytes(16 + 16384 * 8, 0));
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

// The commands that write long lists in blocks fail long before the end, where
// the last flush has nothing left to fail on: the reason is still named.
TEST(CliStandardOutput, LongListsNameTheReasonOfAClosedOrFullOutput) {
  const TempFolder folder;
  folder.Write("MAP", Bytes(16 + 16384 * 8, 0));
  folder.Write("OLD", Bytes(100000, 0));
  folder.Write("NEW", Bytes(100000, 1));
  CliOptions full;
  full.output_path = "/dev/full";
  CliOptions closed;
  closed.output_closed = true;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"elements", "MAP"}, {"changes", "--width", "1", "--increased", "OLD", "NEW"}}) {
    for (const auto& [options, reason] : {std::pair{full, "No space left on device"}, {closed, "Bad file descriptor"}}) {
      const CliResult result = RunCli(folder.File(""), arguments, options);
      EXPECT_EQ(result.status, 2) << arguments.front() << ", " << reason;
      EXPECT_EQ(result.err, std::string("pkbrle-cli: write error: ") + reason + "\n") << arguments.front();
    }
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
// peak (inspect reached 50 MiB there on a 15-core machine, the plain build
// stays under 32), so its allowance is wider.
#ifdef PKBRLE_ADDRESS_SANITIZER
constexpr long kFewMegabytesInKilobytes = 64 << 10;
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
      {"diff", "--elements", "MAP", "MAP"},      {"patch", "create", "-o", "/dev/null", "MAP", "BOMB.SV4"},
  };
  for (const std::vector<std::string>& command : commands) {
    int out_of_memory = 0;
    // From where the program can just start to where every command has room,
    // in steps small enough that the narrow span between the two is not
    // stepped over as the program grows.
    constexpr rlim_t kStep = 256 << 10;
    for (rlim_t limit = 5 << 20; limit <= 24 << 20; limit += kStep) {
      const double megabytes = static_cast<double>(limit) / (1 << 20);
      CliOptions limited;
      limited.address_space_limit = limit;
      const CliResult result = RunCli(folder.File(""), command, limited);
      if (result.status == 127) continue;  // too little to load the program
      if (result.status == 2) {
        EXPECT_EQ(result.err, "pkbrle-cli: out of memory\n") << command.front() << " in " << megabytes << " MiB";
        ++out_of_memory;
      } else {
        EXPECT_TRUE(result.status == 0 || result.status == 1) << command.front() << " in " << megabytes << " MiB";
      }
    }
    EXPECT_GT(out_of_memory, 0) << command.front() << ": memory never ran out";
  }
}

// Just above the limit where the program can be loaded at all, memory runs
// out while the command table is built, before main: there too the program
// must say so and end with status 2. The band is a few dozen KiB wide, so it
// is walked in steps of 8 KiB from the first limit that loads the program.
TEST(CliMemory, NoAbortJustAboveTheLeastLimitThatLoadsTheProgram) {
#ifdef PKBRLE_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  const TempFolder folder;
  folder.Write("PARK.SV4", kSavedGame);
  folder.Write("MAP", Bytes(16 + 16384 * 8, 0));
  const auto status_in = [&](const std::vector<std::string>& command, rlim_t kib) {
    CliOptions limited;
    limited.address_space_limit = kib << 10;
    return RunCli(folder.File(""), command, limited);
  };
  rlim_t loads = 24 << 10, not_loaded = 2 << 10;  // KiB
  while (loads - not_loaded > 8) {
    const rlim_t middle = (loads + not_loaded) / 2;
    (status_in({"--version"}, middle).status == 127 ? not_loaded : loads) = middle;
  }
  const std::vector<std::vector<std::string>> commands = {
      {"--version"}, {"verify", "PARK.SV4"}, {"decode", "-o", "-", "PARK.SV4"}, {"inspect", "MAP"}, {"elements", "MAP"},
  };
  for (const std::vector<std::string>& command : commands) {
    for (rlim_t kib = loads; kib < loads + 512; kib += 8) {
      const CliResult result = status_in(command, kib);
      if (result.status == 127) continue;  // a command may need a little more to load
      EXPECT_LT(result.status, 128) << command.front() << " in " << kib << " KiB: " << result.err;
      if (result.status == 2) {
        EXPECT_EQ(result.err, "pkbrle-cli: out of memory\n") << command.front() << " in " << kib;
      }
    }
  }
}

}  // namespace
}  // namespace pkb
