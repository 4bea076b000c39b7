// pkbrle-cli changes on versions made here, with the values that changed
// written out: exit status, standard output and standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/cli_run.h"
#include "support/packed_samples.h"
#include "support/temp_folder.h"

namespace pkb {
namespace {

using testing::TempFolder;
using pkb::testing::Bytes;
using Words = std::vector<std::string>;

// Runs the `changes` command on small hand-made versions and compares the exit status and the full
// text of both output streams. A row of the table gives the bytes of the versions, the options and
// the three expected results; the parameterised test writes the versions into a folder of its own,
// hands their paths over in order and checks what comes back. In these rows status 0 goes with
// printed offsets, 1 with a search that keeps nothing and 2 with a message on standard error. A
// separate test at the end covers a file that cannot be opened.
const std::string kUsage =
    "usage: pkbrle-cli changes --width 1|2|4 [--signed] [--start V] [--by N | --increased | --decreased | --same | "
    "--equals N] [--json | --format csv|markdown] FILE1 [FILE2 ...]\n";

// The rows below fill this by position, so a field added or moved here changes the meaning of
// every row.
struct ChangesCase {
  // Becomes part of the test's name once its dashes are replaced, so two rows must not differ by a
  // dash against an underscore alone.
  std::string name;
  std::vector<Bytes> versions;  // written as v1, v2, ...
  // Placed between the word `changes` and the file paths, in the order given here.
  Words options;
  int status;
  // Compared whole, final newline included, so an extra or missing offset fails the row.
  std::string out;
  std::string err;
};

// Holds no state: it carries the row type, and the folder is made inside the test body, so rows
// cannot see one another's files.
class CliChanges : public ::testing::TestWithParam<ChangesCase> {};

// The order of the paths is the order of the versions: a rule is applied from v1 to v2, then from
// v2 to v3. An empty list of versions passes no path, which is how the row without a file reaches
// its error.
TEST_P(CliChanges, PrintsTheMatchingOffsetsWithTheirValuesInEachVersion) {
  const ChangesCase& c = GetParam();
  const TempFolder folder;
  Words arguments = {"changes"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  for (std::size_t v = 0; v < c.versions.size(); ++v)
    arguments.push_back(folder.Write("v" + std::to_string(v + 1), c.versions[v]));
  const testing::CliResult result = testing::RunCli(folder.path().string(), arguments);
  EXPECT_EQ(result.status, c.status);
  // The captured output is a sequence of bytes; as a string it compares with the expected text and
  // a failure stays readable.
  EXPECT_EQ(std::string(result.out.begin(), result.out.end()), c.out);
  EXPECT_EQ(result.err, c.err);
}

// Money at offset 2 (u32), 1000 -> 990 -> 980; a counter at offset 8 (u16)
// going up by one; a byte at 11 going 0 -> 255 -> 254.
const std::vector<Bytes> kThreeSaves = {
    {0, 0, 0xE8, 0x03, 0, 0, 0, 0, 0x05, 0x00, 0, 0x00},
    {0, 0, 0xDE, 0x03, 0, 0, 0, 0, 0x06, 0x00, 0, 0xFF},
    {0, 0, 0xD4, 0x03, 0, 0, 0, 0, 0x07, 0x00, 0, 0xFE},
};

// Values are little-endian and offsets print as at least six hexadecimal digits. With three bytes
// in the shorter version and width 2, the offsets stop at 1: 1 + 2 * 256 = 513 at 0 and 2 + 3 *
// 256 = 770 at 1. The rule --equals looks at the later version of a pair: byte 11 goes 255 to 254,
// so 0xFE matches over the last two saves, but over three the 255 in the second rules it out.
// Starting from 0 with --decreased keeps nothing, since an unsigned byte cannot go below 0. A
// start value too large for the width gives its message without the usage text.
INSTANTIATE_TEST_SUITE_P(
    Versions, CliChanges,
    ::testing::Values(
        ChangesCase{"u32-by-minus-ten", kThreeSaves, {"--width", "4", "--by", "-10"}, 0, "000002 1000 990 980\n", ""},
        ChangesCase{"u16-by-one", kThreeSaves, {"--width", "2", "--by", "1"}, 0, "000008 5 6 7\n", ""},
        // The u16 at 7 takes the counter as its high byte.
        ChangesCase{"u16-increased",
                    kThreeSaves,
                    {"--width", "2", "--increased"},
                    0,
                    "000007 1280 1536 1792\n000008 5 6 7\n",
                    ""},
        // 0 -> 255 is no decrease unsigned; signed it is 0 -> -1 -> -2.
        ChangesCase{
            "s8-by-minus-one", kThreeSaves, {"--signed", "--width", "1", "--by", "-1"}, 0, "00000B 0 -1 -2\n", ""},
        // Offset 2 drops by ten twice, but as a byte 0xE8 -> 0xDE -> 0xD4; 11 rises first.
        ChangesCase{"u8-decreased", kThreeSaves, {"--width", "1", "--decreased"}, 0, "000002 232 222 212\n", ""},
        ChangesCase{"width-twice",
                    kThreeSaves,
                    {"--width", "2", "--signed", "--increased", "--width", "2"},
                    2,
                    "",
                    "pkbrle-cli: option --width given twice\n" + kUsage},
        ChangesCase{"u8-equals-hex", kThreeSaves, {"--width", "1", "--equals", "0xFE"}, 1, "", ""},
        ChangesCase{"u8-equals-in-two",
                    {kThreeSaves[1], kThreeSaves[2]},
                    {"--width", "1", "--equals", "0xFE"},
                    0,
                    "00000B 255 254\n",
                    ""},
        ChangesCase{"u16-same-over-the-shorter",
                    {{1, 2, 3, 4}, {1, 2, 3}},
                    {"--width", "2", "--same"},
                    0,
                    "000000 513 513\n000001 770 770\n",
                    ""},
        // Packed versions are decoded: "ABCCD" then "AB".
        ChangesCase{"packed-decoded",
                    {testing::kSavedGame, {0x01, 0x41, 0x42, 0xCC, 0xBA, 0x01, 0x00}},
                    {"--width", "1", "--same"},
                    0,
                    "000000 65 65\n000001 66 66\n",
                    ""},
        ChangesCase{"no-width", kThreeSaves, {"--same"}, 2, "", "pkbrle-cli: give --width 1, 2 or 4\n" + kUsage},
        ChangesCase{"bad-width",
                    kThreeSaves,
                    {"--width", "3", "--same"},
                    2,
                    "",
                    "pkbrle-cli: invalid width '3' (1, 2 or 4)\n" + kUsage},
        ChangesCase{"two-rules",
                    kThreeSaves,
                    {"--width", "1", "--same", "--by", "2"},
                    2,
                    "",
                    "pkbrle-cli: give one of --by, --increased, --decreased, --same and --equals\n" + kUsage},
        ChangesCase{"no-rule",
                    kThreeSaves,
                    {"--width", "1"},
                    2,
                    "",
                    "pkbrle-cli: give one of --by, --increased, --decreased, --same and --equals\n" + kUsage},
        ChangesCase{"bad-number",
                    kThreeSaves,
                    {"--width", "1", "--by", "--1"},
                    2,
                    "",
                    "pkbrle-cli: invalid number '--1'\n" + kUsage},
        ChangesCase{"one-file",
                    {kThreeSaves[0]},
                    {"--width", "1", "--same"},
                    2,
                    "",
                    "pkbrle-cli: give two files or more\n" + kUsage},
        // A first scan: the offsets that hold the value in the first file, then narrowed as asked.
        ChangesCase{"start-alone", {kThreeSaves[0]}, {"--width", "2", "--start", "1000"}, 0, "000002 1000\n", ""},
        ChangesCase{"start-then-decreased", kThreeSaves, {"--width", "1", "--start", "0", "--decreased"}, 1, "", ""},
        ChangesCase{"start-then-by",
                    kThreeSaves,
                    {"--width", "4", "--start", "1000", "--by", "-10"},
                    0,
                    "000002 1000 990 980\n",
                    ""},
        ChangesCase{
            "start-signed", {kThreeSaves[2]}, {"--width", "1", "--signed", "--start", "-2"}, 0, "00000B -2\n", ""},
        ChangesCase{"start-does-not-fit",
                    kThreeSaves,
                    {"--width", "1", "--start", "256", "--same"},
                    2,
                    "",
                    "pkbrle-cli: '256' does not fit in u8\n"},
        ChangesCase{
            "start-without-a-file", {}, {"--width", "1", "--start", "1"}, 2, "", "pkbrle-cli: missing file\n" + kUsage},
        ChangesCase{"rule-with-one-file",
                    {kThreeSaves[0]},
                    {"--width", "1", "--start", "0", "--same"},
                    2,
                    "",
                    "pkbrle-cli: a rule needs two files or more\n" + kUsage},
        ChangesCase{
            "json", kThreeSaves, {"--width", "2", "--by", "1", "--json"}, 0, "{\"offset\":8,\"values\":[5,6,7]}\n", ""},
        ChangesCase{"csv",
                    kThreeSaves,
                    {"--width", "2", "--increased", "--format", "csv"},
                    0,
                    "offset,values\n7,1280 1536 1792\n8,5 6 7\n",
                    ""},
        ChangesCase{"markdown",
                    kThreeSaves,
                    {"--width", "2", "--increased", "--format", "markdown"},
                    0,
                    "| offset | values |\n| --- | --- |\n| 7 | 1280 1536 1792 |\n| 8 | 5 6 7 |\n",
                    ""},
        ChangesCase{"bad-format",
                    kThreeSaves,
                    {"--width", "2", "--same", "--format", "xml"},
                    2,
                    "",
                    "pkbrle-cli: invalid format 'xml' (csv or markdown)\n" + kUsage},
        ChangesCase{"json-and-format",
                    kThreeSaves,
                    {"--width", "2", "--same", "--json", "--format", "csv"},
                    2,
                    "",
                    "pkbrle-cli: give one of --json and --format\n" + kUsage}),
    [](const ::testing::TestParamInfo<ChangesCase>& row) {
      // GoogleTest takes letters, digits and underscores in these names, so "u32-by-minus-ten" has
      // to become "u32_by_minus_ten".
      std::string name = row.param.name;
      for (char& c : name)
        if (c == '-') c = '_';
      return name;
    });

// The first file exists and the second does not, so the error has to come from a later file and
// still stop the search before anything is printed.
TEST(CliChangesFiles, AMissingFileIsAnError) {
  const TempFolder folder;
  const std::string v1 = folder.Write("v1", {1});
  // "none" is a relative name, looked up in the folder given as the first argument, and the
  // message repeats it as typed.
  const testing::CliResult result =
      testing::RunCli(folder.path().string(), {"changes", "--width", "1", "--same", v1, "none"});
  // Status 2 keeps a failure apart from status 1, which a search without matches gives.
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(result.out.empty());
  EXPECT_EQ(result.err, "pkbrle-cli: Cannot open file none: No such file or directory\n");
}

}  // namespace
}  // namespace pkb
