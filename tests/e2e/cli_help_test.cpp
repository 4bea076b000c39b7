// pkbrle-cli's help: the program's and each command's, on standard output
// when asked for, on standard error with exit status 2 on misuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_run.h"
#include "support/temp_folder.h"

namespace pkb {
namespace {

using testing::CliResult;
using testing::TempFolder;

// Asks for help in each accepted spelling and checks where the text goes, what it starts with and
// which status comes back. The first spelling's output serves as the reference for the others, so
// most of the wording is not repeated here; only the help of encode is written out in full. The
// later tests cover unknown commands and arguments that look like options. Only the last test
// needs files, so the helper runs in the root folder unless it is given another.
struct Output {
  int status;
  std::string out;
  std::string err;
};

Output Cli(const std::vector<std::string>& arguments, const std::string& folder = "/") {
  const CliResult result = testing::RunCli(folder, arguments);
  return {result.status, std::string(result.out.begin(), result.out.end()), result.err};
}

// Each of these must have a help text of its own and a line in the program's help, so a name added
// here is checked for both.
const char* const kCommands[] = {"decode", "encode", "verify", "inspect", "find", "diff"};

TEST(CliHelp, EachCommandsHelpGoesToStandardOutputInThreeSpellings) {
  for (const std::string command : kCommands) {
    const Output help = Cli({command, "--help"});
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_EQ(help.err, "") << command;
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(help.out.rfind("Usage: pkbrle-cli " + command + " ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("\n  -h, --help  "), std::string::npos) << help.out;
    // Besides -h and "help COMMAND", --help is recognised between other arguments. The files "a"
    // and "b" need not exist, because the help is printed instead of opening them.
    for (const std::vector<std::string>& spelling :
         {std::vector<std::string>{command, "-h"}, {"help", command}, {command, "a", "--help", "b"}}) {
      const Output other = Cli(spelling);
      EXPECT_EQ(other.status, 0) << command;
      EXPECT_EQ(other.out, help.out) << spelling.back();
    }
  }
}

TEST(CliHelp, ACommandsHelpListsItsOptionsInAColumn) {
  // Compared whole, so the alignment of the column and the blank line before the options count
  // too.
  EXPECT_EQ(Cli({"encode", "--help"}).out,
            "Usage: pkbrle-cli encode [-o OUT] [--kind td4|sv4] IN\n"
            "Pack the plain image IN with a checksum trailer, by default into IN with DECODED turned into ENCODED.\n"
            "\nOptions:\n"
            "  -o OUT       write to OUT ('-' for standard output) instead of the default name\n"
            "  --kind KIND  td4 (track design) or sv4 (saved game); default: TD4 after the dot of IN, else sv4\n"
            "  -h, --help   print this help and exit\n");
}

// Asking for help is never a fault, whatever else is wrong on the line.
TEST(CliHelp, HelpWinsOverBadUsage) {
  // An unknown option, an -o without its value and a command without its files would each be an
  // error without the request for help.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"decode", "--bogus", "--help"}, {"encode", "-h", "-o"}, {"diff", "--help"}}) {
    const Output result = Cli(arguments);
    EXPECT_EQ(result.status, 0) << arguments[1];
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.rfind("Usage: pkbrle-cli " + arguments[0], 0), 0u);
  }
}

TEST(CliHelp, TheProgramsHelpGoesToStandardOutputOnlyWhenAskedFor) {
  const Output asked = Cli({"--help"});
  EXPECT_EQ(asked.status, 0);
  EXPECT_EQ(asked.err, "");
  EXPECT_EQ(asked.out.rfind("Usage: pkbrle-cli COMMAND [OPTIONS] ARGS...\n", 0), 0u);
  // The newline and two spaces before the name and the space after it make sure the command has a
  // line of its own.
  for (const std::string command : kCommands)
    EXPECT_NE(asked.out.find("\n  pkbrle-cli " + command + " "), std::string::npos) << command;
  EXPECT_EQ(Cli({"-h"}).out, asked.out);
  EXPECT_EQ(Cli({"help"}).out, asked.out);

  // Without a command the same text appears, but on standard error and with status 2, so a script
  // does not take it for output.
  const Output none = Cli({});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, asked.out);
}

TEST(CliHelp, UnknownCommandsAreUsageErrors) {
  // An unknown name gives the same message whether it is run or asked about through help. Help on
  // two commands at once is refused even though both exist.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"decompress"}, "pkbrle-cli: unknown command 'decompress' (see pkbrle-cli --help)\n"},
      {{"help", "decompress"}, "pkbrle-cli: unknown command 'decompress' (see pkbrle-cli --help)\n"},
      {{"help", "find", "diff"}, "pkbrle-cli: help takes one command\n"},
  };
  for (const auto& [arguments, err] : cases) {
    const Output result = Cli(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, err);
  }
}

// An option's value is the next argument whatever it looks like; after "--"
// every argument is a file.
TEST(CliArguments, ValuesAndFilesMayLookLikeOptions) {
  const TempFolder folder;
  // The file is named like an option and holds "x--help", so the searched text starts at offset 1.
  folder.Write("-h", {'x', '-', '-', 'h', 'e', 'l', 'p'});
  // Here the first --help is the value of --text, and "--" makes -h a file. The test's folder is
  // the working folder so that the bare name -h finds it.
  const Output found = Cli({"find", "--text", "--help", "--", "-h"}, folder.path().string());
  EXPECT_EQ(found.status, 0);
  EXPECT_EQ(found.out, "000001 -h\n");
  EXPECT_EQ(found.err, "");
  // After "--" even a real option of verify is a file name, and the error shows that it was tried
  // as one.
  const Output missing = Cli({"verify", "--", "--json"}, folder.path().string());
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "pkbrle-cli: Cannot open file --json: No such file or directory\n");
}

}  // namespace
}  // namespace pkb
