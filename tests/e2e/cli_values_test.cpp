// pkbrle-cli find --value, and the tables --format prints for the list
// commands: exit status, standard output and standard error. Each find case
// is run with --json too and the JSON compared with the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_json.h"
#include "support/cli_run.h"
#include "support/element_saves.h"
#include "support/temp_folder.h"

namespace pkb {
namespace {

using testing::TempFolder;
using Bytes = std::vector<unsigned char>;
using Words = std::vector<std::string>;

// Runs find --value and the --format tables of diff and elements on small files, and checks exit
// status, standard output and standard error, which an Output holds as text. The find cases are
// rows of FindCase, run one by one by CliFindValue over the same two byte arrays; Cli runs such a
// command and has its --json output compared as well. The table tests use Plain, which runs the
// command once. Status 0 means found or no difference, 1 means not found or different, and 2 means
// the arguments were refused.
struct Output {
  int status;
  std::string out;
  std::string err;
};

// The program's output comes as bytes and is turned into a string here, so that a failed
// comparison prints readable text.
Output Plain(const TempFolder& folder, const Words& arguments) {
  const testing::CliResult result = testing::RunCli(folder.path().string(), arguments);
  return {result.status, std::string(result.out.begin(), result.out.end()), result.err};
}

// Run, and again with --json to be compared with the text.
Output Cli(const TempFolder& folder, const Words& arguments) {
  const testing::CliResult result = testing::RunCli(folder.path().string(), arguments);
  // Gets the result of the first run, so the text that the JSON is compared with is the same text
  // the caller then checks.
  testing::ExpectJsonAgrees(folder.path().string(), arguments, {}, result);
  return {result.status, std::string(result.out.begin(), result.out.end()), result.err};
}

// 1000 as u16 at 0, 4 and 6 (E8 03) and big-endian at 3 and 5 (03 E8); 1.5
// as f32 at 8; -2 as s32 at 12.
const Bytes kLeft{0xE8, 0x03, 0x00, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0x00, 0x00, 0xC0, 0x3F, 0xFE, 0xFF, 0xFF, 0xFF};
// 1000 as u16 at 1 and 3, big-endian at 2; 1.5 as f64 at 8, and 1.9375 as f32 at 12.
const Bytes kRight{0x00, 0xE8, 0x03, 0xE8, 0x03, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F};

// Follows the message when the options themselves do not go together or one is missing, as with
// --width 3. A value that is wrong for its type, such as 256 in one byte, gives its message alone.
const std::string kFindUsage =
    "usage: pkbrle-cli find (--hex PATTERN | --text PATTERN | --value V --width 1|2|4|8 [--signed] [--be] [--float] "
    "[--aligned]) [--from OFFSET] [--all] [--decode] [--json] FILE [FILE2]\n";

// One row of the table below: the options between "find" and the file names, and what must come
// back. The name becomes part of the gtest name, so no two rows may share one.
struct FindCase {
  std::string name;
  Words options;
  bool both;  // the right file too
  int status;
  std::string out;  // "L" and "R" stand for the files' names
  std::string err;
};

// Goes through the expected text character by character, so an L or R inside a path just put in is
// not replaced in turn. The expected text may hold these letters only as file marks; the offsets
// are hex digits and never contain them. "000001 R" becomes "000001 " and the right file's path.
std::string Named(const std::string& out, const std::string& left, const std::string& right) {
  std::string named;
  for (const char c : out) named += c == 'L' ? left : c == 'R' ? right : std::string(1, c);
  return named;
}

// Adds nothing to the gtest base; it gives the rows a suite name, and each row runs as a test of
// its own.
class CliFindValue : public ::testing::TestWithParam<FindCase> {};

TEST_P(CliFindValue, PrintsAsFindPrints) {
  const FindCase& c = GetParam();
  const TempFolder folder;
  // Write returns the path of the new file. The same string is passed to the program and expected
  // in its output, since find prints names as they were given.
  const std::string left = folder.Write("left.bin", kLeft), right = folder.Write("right.bin", kRight);
  Words arguments = {"find"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  arguments.push_back(left);
  // With one file the expected text has only L lines; with two, matches of both files come out in
  // one list ordered by offset.
  if (c.both) arguments.push_back(right);
  const Output result = Cli(folder, arguments);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out, Named(c.out, left, right));
  EXPECT_EQ(result.err, c.err);
}

// Matches may overlap and ranges include both ends. For -2..-1 as s16, the left file's FE FF FF FF
// matches at 0C (-2), 0D and 0E (-1); at 0F too few bytes are left. The u64 1000 is found at 3 in
// the right file, where E8 03 is followed by six zeros. --aligned drops the matches at 1 and 3, as
// they are not multiples of the width 2. --from 5 leaves out the left match at 4 and keeps the one
// at 6. 1e39 is refused because the largest f32 is about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Values, CliFindValue,
    ::testing::Values(
        FindCase{"u16-first", {"--value", "1000", "--width", "2"}, true, 0, "000000 L\n", ""},
        FindCase{"u16-all-left-first-at-one-offset",
                 {"--value", "1000", "--width", "2", "--all"},
                 true,
                 0,
                 "000000 L\n000001 R\n000003 R\n000004 L\n000006 L\n",
                 ""},
        FindCase{"u16be-all",
                 {"--value", "0x3E8", "--width", "2", "--be", "--all"},
                 true,
                 0,
                 "000002 R\n000003 L\n000005 L\n",
                 ""},
        FindCase{"u16-aligned",
                 {"--value", "1000", "--width", "2", "--aligned", "--all"},
                 true,
                 0,
                 "000000 L\n000004 L\n000006 L\n",
                 ""},
        FindCase{"u16-from", {"--value", "1000", "--width", "2", "--from", "5", "--all"}, true, 0, "000006 L\n", ""},
        FindCase{"u8-range",
                 {"--value", "0xE8..255", "--width", "1", "--all"},
                 false,
                 0,
                 "000000 L\n000004 L\n000006 L\n00000C L\n00000D L\n00000E L\n00000F L\n",
                 ""},
        FindCase{"s32-value", {"--value", "-2", "--width", "4", "--signed"}, true, 0, "00000C L\n", ""},
        FindCase{"s16-range",
                 {"--value", "-2..-1", "--width", "2", "--signed", "--all"},
                 false,
                 0,
                 "00000C L\n00000D L\n00000E L\n",
                 ""},
        FindCase{"f32-value", {"--value", "1.5", "--width", "4", "--float"}, true, 0, "000008 L\n", ""},
        FindCase{
            "f32-range", {"--value", "1..2", "--width", "4", "--float", "--all"}, true, 0, "000008 L\n00000C R\n", ""},
        FindCase{"f64-range", {"--value", "1..2", "--width", "8", "--float", "--all"}, true, 0, "000008 R\n", ""},
        FindCase{"u64-value", {"--value", "1000", "--width", "8", "--all"}, true, 0, "000003 R\n", ""},
        FindCase{"none", {"--value", "999", "--width", "2"}, true, 1, "", ""},
        FindCase{
            "too-large", {"--value", "256", "--width", "1"}, true, 2, "", "pkbrle-cli: '256' does not fit in u8\n"},
        FindCase{"negative-unsigned",
                 {"--value", "-1", "--width", "2"},
                 false,
                 2,
                 "",
                 "pkbrle-cli: '-1' does not fit in u16\n"},
        FindCase{"too-large-float",
                 {"--value", "1e39", "--width", "4", "--float"},
                 false,
                 2,
                 "",
                 "pkbrle-cli: '1e39' does not fit in f32\n"},
        FindCase{
            "not-whole", {"--value", "1.5", "--width", "2"}, false, 2, "", "pkbrle-cli: '1.5' is not a whole number\n"},
        FindCase{"range-backwards",
                 {"--value", "5..3", "--width", "1"},
                 false,
                 2,
                 "",
                 "pkbrle-cli: the range's first value is above its last\n"},
        FindCase{"bad-width",
                 {"--value", "1", "--width", "3"},
                 false,
                 2,
                 "",
                 "pkbrle-cli: invalid width '3' (1, 2, 4 or 8)\n" + kFindUsage},
        FindCase{"no-width", {"--value", "1"}, false, 2, "", "pkbrle-cli: give --width 1, 2, 4 or 8\n" + kFindUsage},
        FindCase{"narrow-float",
                 {"--value", "1", "--width", "2", "--float"},
                 false,
                 2,
                 "",
                 "pkbrle-cli: a float is 4 or 8 bytes wide\n" + kFindUsage},
        FindCase{"signed-float",
                 {"--value", "1", "--width", "4", "--float", "--signed"},
                 false,
                 2,
                 "",
                 "pkbrle-cli: --signed does not go with --float\n" + kFindUsage},
        FindCase{"width-with-a-pattern",
                 {"--hex", "E8", "--width", "1"},
                 false,
                 2,
                 "",
                 "pkbrle-cli: --width goes with --value only\n" + kFindUsage},
        FindCase{"value-and-pattern",
                 {"--hex", "E8", "--value", "1", "--width", "1"},
                 false,
                 2,
                 "",
                 "pkbrle-cli: give one of --hex, --text and --value\n" + kFindUsage}),
    [](const ::testing::TestParamInfo<FindCase>& row) {
      // gtest accepts only letters, digits and underscores in the names of parameterized tests, so
      // the dashes are replaced. Two names that differ only in a dash and an underscore would
      // collide.
      std::string name = row.param.name;
      for (char& c : name)
        if (c == '-') c = '_';
      return name;
    });

// A value across the end of a read block is found, and so is one in a pipe.
TEST(CliFindValueStream, FindsAValueAcrossABlockEnd) {
  const TempFolder folder;
  // 256 KiB is 40000 in hex. The placement below tests a crossing only while this is a multiple of
  // the size in which the program reads a file.
  constexpr std::size_t kBlock = 256 << 10;
  Bytes bytes(3 * kBlock, 0);
  // 0x12345678 with its lowest byte first, as find reads values when --be is not given.
  const Bytes value{0x78, 0x56, 0x34, 0x12};
  // Starts at 3FFFE, with two bytes on each side of the first boundary. The next one starts at
  // 7FFFF, with one byte before the second boundary and three after it, so the value is split in
  // two different ways.
  std::copy(value.begin(), value.end(), bytes.begin() + kBlock - 2);
  std::copy(value.begin(), value.end(), bytes.begin() + 2 * kBlock - 1);
  const std::string file = folder.Write("big.bin", bytes);
  const Output result = Cli(folder, {"find", "--value", "0x12345678", "--width", "4", "--all", file});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "03FFFE " + file + "\n07FFFF " + file + "\n");
  // Cli takes no options for the run, so the piped run calls RunCli itself and has no JSON
  // comparison.
  testing::CliOptions piped;
  piped.input = bytes;
  // --from 0x40000 starts in the middle of the first value, which must therefore not be found; the
  // first match is the one at 7FFFF. Offsets still count from the start of the input, not from
  // --from, and the name printed for the pipe is "-".
  const testing::CliResult from_pipe = testing::RunCli(
      folder.path().string(), {"find", "--value", "0x12345678", "--width", "4", "--from", "0x40000", "-"}, piped);
  EXPECT_EQ(from_pipe.status, 0);
  EXPECT_EQ(std::string(from_pipe.out.begin(), from_pipe.out.end()), "07FFFF -\n");
}

using testing::ChangedSavedGame;
using testing::SavedGame;

// The records --json prints, as tables: one for each run of records with
// the same fields; nested fields as name=value pairs, lists between spaces.
TEST(CliFormat, DiffElementsPrintsEachKindOfRecordAsATable) {
  const TempFolder folder;
  const std::string left = folder.Write("a.sv4", SavedGame()), right = folder.Write("b.sv4", ChangedSavedGame());
  // The nested by_kind record flattened into one cell: each kind's name is joined to the count's
  // name by a dot, and the pairs are parted by spaces.
  const std::string counts_by_kind =
      "track.changed=1 track.added=0 track.removed=0 fence/wall.changed=0 fence/wall.added=1 fence/wall.removed=0";
  const Output csv = Plain(folder, {"diff", "--elements", "--format", "csv", left, right});
  EXPECT_EQ(csv.status, 1);
  EXPECT_EQ(csv.err, "");
  // Element offsets are 16 + 8 * index: 40 for index 3 and 64 for index 6. The added element has
  // no left kind, only the place where it would stand on the left. It pushes what follows back by
  // 8 bytes, so the later change is at 131112 on the left and 131120 on the right, and the right
  // tail is 24 bytes and not 32.
  EXPECT_EQ(csv.out,
            "start,end\n5,5\n\n"
            "change,left_offset,left_index,left_kind,right_offset,right_index,right_kind,bytes\n"
            "changed,40,3,track,40,3,track,4 5\nadded,64,6,,64,6,fence/wall,\n\n"
            "start,end,right_start,right_end\n131112,131112,131120,131120\n\n"
            "file1,tail1,file2,tail2\n" +
                left + ",32," + right +
                ",24\n\n"
                "elements,by_kind,fully_aligned\nchanged=1 added=1 removed=0," +
                counts_by_kind + ",true\n");
  // The same file on both sides still gives the summary table, with an empty by_kind cell, and the
  // status is 0.
  const Output markdown = Plain(folder, {"diff", "--elements", "--format", "markdown", left, left});
  EXPECT_EQ(markdown.status, 0);
  EXPECT_EQ(markdown.out,
            "| elements | by_kind | fully_aligned |\n| --- | --- | --- |\n"
            "| changed=0 added=0 removed=0 |  | true |\n");
}

// File names are cells like any other: quoted in CSV where they hold a comma.
TEST(CliFormat, DiffQuotesCells) {
  const TempFolder folder;
  const std::string left = folder.Write("a, 1.bin", {1, 2, 3});
  (void)folder.Write("b.bin", {1, 9});
  // Relative names keep the temporary folder's path out of the cells, so the expected text can be
  // a literal.
  const Output csv = Plain(folder, {"diff", "--format", "csv", "a, 1.bin", "b.bin"});
  EXPECT_EQ(csv.status, 1);
  // Only byte 1 differs at an offset both files have (2 against 9). The left file's third byte has
  // no partner and shows only as size 3 against 2. The name with a comma is quoted, the plain one
  // is not.
  EXPECT_EQ(csv.out, "start,end\n1,1\n\nfile1,size1,file2,size2\n\"a, 1.bin\",3,b.bin,2\n");
  const Output markdown = Plain(folder, {"diff", "--format", "markdown", "a, 1.bin", "b.bin"});
  EXPECT_EQ(markdown.out,
            "| start | end |\n| --- | --- |\n| 1 | 1 |\n\n"
            "| file1 | size1 | file2 | size2 |\n| --- | --- | --- | --- |\n| a, 1.bin | 3 | b.bin | 2 |\n");
  // Unlike diff --elements, a plain diff of equal files prints no table at all, not even a header.
  EXPECT_EQ(Plain(folder, {"diff", "--format", "csv", left, left}).out, "");
}

// A quote doubled inside a quoted CSV cell; a pipe escaped in Markdown.
TEST(CliFormat, NamesWithQuotesAndPipesAreEscaped) {
  const TempFolder folder;
  (void)folder.Write("a\"1\".bin", {1, 2, 3});
  (void)folder.Write("b|2.bin", {1, 9});
  // A quote makes CSV put the whole cell in quotes and double each one inside; the pipe means
  // nothing there and stays bare.
  EXPECT_EQ(Plain(folder, {"diff", "--format", "csv", "a\"1\".bin", "b|2.bin"}).out,
            "start,end\n1,1\n\nfile1,size1,file2,size2\n\"a\"\"1\"\".bin\",3,b|2.bin,2\n");
  // In Markdown it is the other way round: the quotes stay as they are, and the pipe gets a
  // backslash, since a bare one would end the cell.
  EXPECT_EQ(Plain(folder, {"diff", "--format", "markdown", "a\"1\".bin", "b|2.bin"}).out,
            "| start | end |\n| --- | --- |\n| 1 | 1 |\n\n"
            "| file1 | size1 | file2 | size2 |\n| --- | --- | --- | --- |\n| a\"1\".bin | 3 | b\\|2.bin | 2 |\n");
}

TEST(CliFormat, ElementsPrintsOneTableWhateverTheKinds) {
  const TempFolder folder;
  Bytes game = SavedGame();
  // Leaves 16 bytes before the elements and seven elements of 8 bytes, index 0 to 6, so the
  // expected table stays short.
  game.resize(16 + 7 * 8);
  // The last byte of element 6, at offset 16 + 48 + 7 = 71, which is the 000047 that the fault
  // names. The row prints it as owner=6.
  game[16 + 6 * 8 + 7] = 0x60;  // an owner past the last one: a fault
  const std::string file = folder.Write("g.sv4", game);
  // 0x28 is 40, the offset of element 3, so the rows begin there and still count their index from
  // the start of the map.
  const Output csv = Plain(folder, {"elements", "--from", "0x28", "--format", "csv", file});
  // A fault in an element is reported in its row and does not change the status.
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.err, "");
  // Each kind has its own fields, but they share one cell as name=value pairs. The columns are
  // therefore the same for track, surface and path, and no new table starts when the kind changes.
  EXPECT_EQ(csv.out,
            "index,offset,kind,bytes,fields,faults\n"
            "3,40,track,0800000000000000,byte1=0 track_element=0,\n"
            "4,48,surface,0000000000000000,byte1=0 slope=0 owner=0,\n"
            "5,56,path,0400000000000000,byte1=0 slope=0 path_type=0 edge_accessory=0,\n"
            "6,64,surface,0000000000000060,byte1=0 slope=0 owner=6,Surface tile - owner Error at: 000047\n");
  // Run without --from, so elements 0 to 2 are looked at too; the one track among the seven is at
  // index 3.
  const Output markdown = Plain(folder, {"elements", "--kind", "track", "--format", "markdown", file});
  EXPECT_EQ(markdown.out,
            "| index | offset | kind | bytes | fields | faults |\n| --- | --- | --- | --- | --- | --- |\n"
            "| 3 | 40 | track | 0800000000000000 | byte1=0 track_element=0 |  |\n");
}

}  // namespace
}  // namespace pkb
