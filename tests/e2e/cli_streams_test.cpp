// pkbrle-cli's standard output and the files that are not regular files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <future>
#include <string>
#include <vector>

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
  const std::string stream_error = "pkbrle-cli: Stream write error: No space left on device\n";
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

}  // namespace
}  // namespace pkb
