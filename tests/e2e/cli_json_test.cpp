// What --json says beyond the text output (the text cases compare the two):
// an unreadable file in verify's array, and names that are not UTF-8.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/cli_run.h"
#include "support/temp_folder.h"

namespace pkb {
namespace {

using nlohmann::json;
using testing::CliResult;
using testing::RunCli;
using testing::TempFolder;

json OutputOf(const CliResult& result) { return json::parse(result.out.begin(), result.out.end()); }

TEST(CliJson, VerifyNamesAnUnreadableFileInItsArray) {
  const TempFolder folder;
  folder.Write("TINY", {1, 2});
  const CliResult result = RunCli(folder.File(""), {"verify", "--json", "missing", "TINY"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "pkbrle-cli: Cannot open file missing: No such file or directory\n");
  EXPECT_EQ(OutputOf(result), json::parse(R"([{"file": "missing", "result": "unreadable",
                                               "error": "Cannot open file missing: No such file or directory"},
                                              {"file": "TINY", "result": "too short"}])"));
}

// JSON text is UTF-8; a name that is not keeps its other characters.
TEST(CliJson, ABadByteInANameBecomesTheReplacementCharacter) {
  const TempFolder folder;
  folder.Write("a\xff.bin", {'x', 'A'});
  const CliResult result = RunCli(folder.File(""), {"find", "--json", "--text", "A", "a\xff.bin"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(OutputOf(result), json::parse(R"({"offset": 1, "file": "a\ufffd.bin"})"));
}

}  // namespace
}  // namespace pkb
