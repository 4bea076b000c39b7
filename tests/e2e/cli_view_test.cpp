// pkbrle-cli inspect, find and diff, run as a script would run them. Each
// case is run with --json too and the JSON compared with the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/cli_json.h"
#include "support/cli_run.h"
#include "support/element_saves.h"
#include "support/temp_folder.h"

namespace pkb {
namespace {

using testing::CliResult;
using testing::TempFolder;
using pkb::testing::Bytes;

struct Output {
  int status;
  std::string out;
  std::string err;
};

// Runs the program once for the text the tests compare, then hands the same arguments, input and
// result to ExpectJsonAgrees, so the JSON check goes along with each call made through here. The
// folder is a local of this call, so files named in the arguments have to live in a folder that
// the calling test keeps.
Output Cli(const std::vector<std::string>& arguments, const std::vector<unsigned char>& input = {}) {
  const TempFolder folder;
  testing::CliOptions options;
  options.input = input;
  const CliResult result = testing::RunCli(folder.path().string(), arguments, options);
  testing::ExpectJsonAgrees(folder.path().string(), arguments, options, result);
  return {result.status, std::string(result.out.begin(), result.out.end()), result.err};
}

// Compares the three parts with EXPECT rather than ASSERT, so a wrong status still shows the
// output and error text that came with it.
void ExpectTriple(const Output& result, int status, const std::string& out, const std::string& err) {
  EXPECT_EQ(result.status, status);
  EXPECT_EQ(result.out, out);
  EXPECT_EQ(result.err, err);
}

// Takes the characters without a closing NUL: "ABC" gives three bytes, and offset 3 is already its
// end.
Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

// --- inspect ---

const std::string kCleanReport =
    "16384 map elements\n16384 surface elements\n0 path elements\n0 track elements\n"
    "0 scenery (single) elements\n0 entry/exit elements\n0 fence/wall elements\n"
    "0 scenery (multiple) elements\n0 banner elements\nEnd of map elements: 020010\n"
    "Last row = 127\nLast col = 127\n";

TEST(CliInspect, ACleanMapPrintsTheReportAndSucceeds) {
  const TempFolder folder;
  // Sixteen bytes, then 16384 elements of 8 bytes, make 131088 bytes, which is the 020010 at which
  // the report ends the list. All-zero elements count as surface.
  const std::string map = folder.Write("park.sv4", Bytes(16 + 16384 * 8, 0));
  ExpectTriple(Cli({"inspect", map}), 0, kCleanReport, "");
  // The same bytes on standard input, named by "-", must give the same report as the file.
  ExpectTriple(Cli({"inspect", "-"}, TempFolder::Read(map)), 0, kCleanReport, "");
}

TEST(CliInspect, AFaultyElementPrintsItsMessagesBeforeTheReport) {
  const TempFolder folder;
  // Room for three elements, at offsets 16, 24 and 32. The faulty one is the second, and the
  // report counts two and ends at 000018, so the third must not be counted.
  Bytes bytes(16 + 24, 0);
  // The messages give file offsets, not offsets in the element. This one starts at 24, so its byte
  // 4 (0x1F) is named as 00001C and its byte 7 (0x60) as 00001F.
  const Bytes faulty{0x00, 0x80, 0, 0, 0x1F, 0, 0, 0x60};
  std::copy(faulty.begin(), faulty.end(), bytes.begin() + 24);
  const std::string map = folder.Write("park.sv4", bytes);
  ExpectTriple(Cli({"inspect", map}), 1,
               "Surface Tile - slope Error at: 00001C\nSurface tile - owner Error at: 00001F\n"
               "2 map elements\n2 surface elements\n0 path elements\n0 track elements\n"
               "0 scenery (single) elements\n0 entry/exit elements\n0 fence/wall elements\n"
               "0 scenery (multiple) elements\n0 banner elements\nEnd of map elements: 000018\n"
               "Last row = 0\nLast col = 1\n",
               "");
}

TEST(CliInspect, DecodeFirstInspectsThePlainImageOfAPackedFile) {
  const TempFolder folder;
  const std::string image = folder.Write("park.sv4", Bytes(16 + 16384 * 8, 0));
  const std::string packed = folder.File("packed.sv4");
  ASSERT_EQ(Cli({"encode", "-o", packed, image}).status, 0);
  // Were the packed file the same as the image, the runs below would pass even if --decode did
  // nothing.
  ASSERT_NE(TempFolder::Read(packed), TempFolder::Read(image));
  ExpectTriple(Cli({"inspect", "--decode", packed}), 0, kCleanReport, "");
  ExpectTriple(Cli({"inspect", "--decode", "-"}, TempFolder::Read(packed)), 0, kCleanReport, "");
}

// The report stays the window's; the walk that ran out of file says so on
// standard error, in the JSON, and by its status.
TEST(CliInspect, AListThatRunsPastTheEndOfTheFileIsNotClean) {
  const TempFolder folder;
  const Bytes whole(16 + 16384 * 8, 0);
  // An empty file, one that stops after 100 elements, and one a single byte short of the full
  // list. All three must print the clean report and differ from a whole file by status and error
  // text.
  for (const Bytes& bytes : {Bytes{}, Bytes(816, 0), Bytes(whole.begin(), whole.end() - 1)}) {
    SCOPED_TRACE(bytes.size());
    const std::string map = folder.Write("cut.sv4", bytes);
    ExpectTriple(Cli({"inspect", map}), 1, kCleanReport,
                 "pkbrle-cli: " + map + ": the map-element list runs past the end of the file\n");
    // Calls RunCli directly because Cli hands back the text form. The prefix fixes the order of
    // the keys too: "ok" is true although the exit status is 1, and "past_end" comes right after
    // it.
    const Bytes json = testing::RunCli(folder.File(""), {"inspect", "--json", map}).out;
    EXPECT_TRUE(std::string(json.begin(), json.end()).starts_with(R"({"ok":true,"past_end":true,"faults":[],)"));
  }
  // For a whole file the key must be absent, not present with the value false.
  const Bytes json = testing::RunCli(folder.File(""), {"inspect", "--json", folder.Write("whole.sv4", whole)}).out;
  EXPECT_EQ(std::string(json.begin(), json.end()).find("past_end"), std::string::npos);
}

TEST(CliInspect, BadUsageAndMissingFilesExitWith2) {
  const TempFolder folder;
  // File gives a path and nothing is written there, so opening it has to fail.
  const std::string missing = folder.File("missing.sv4");
  ExpectTriple(Cli({"inspect", missing}), 2, "",
               "pkbrle-cli: Cannot open file " + missing + ": No such file or directory\n");
  ExpectTriple(Cli({"inspect"}), 2, "",
               "pkbrle-cli: missing file\nusage: pkbrle-cli inspect [--decode] [--json] FILE\n");
  // The file is missing here as well, but the unknown option is what gets reported: arguments are
  // checked before the file is opened.
  ExpectTriple(Cli({"inspect", "--fast", missing}), 2, "",
               "pkbrle-cli: unknown option '--fast'\nusage: pkbrle-cli inspect [--decode] [--json] FILE\n");
}

// --- find ---

struct Panes {
  // Must stay declared before the two paths. Members are initialized in declaration order, and
  // both paths come from calls to folder.Write.
  TempFolder folder;
  std::string left, right;
  Panes(const Bytes& left_bytes, const Bytes& right_bytes)
      : left(folder.Write("left.bin", left_bytes)), right(folder.Write("right.bin", right_bytes)) {}
};

TEST(CliFind, PrintsTheFirstMatchAndTheFileThatHoldsIt) {
  // "41 42" is in both files, at 0 in the left and at 1 in the right, so the first search shows
  // that the left match is the one printed. "0041" is in the right file alone.
  const Panes panes(Text("ABC"), Bytes{0x00, 0x41, 0x42});
  const std::string left = panes.left, right = panes.right;
  ExpectTriple(Cli({"find", "--hex", "41 42", left, right}), 0, "000000 " + left + "\n", "");
  ExpectTriple(Cli({"find", "--hex", "0041", left, right}), 0, "000000 " + right + "\n", "");
  ExpectTriple(Cli({"find", "--text", "B", left, right}), 0, "000001 " + left + "\n", "");
  // From offset 1 the left file has 42 43 left, so the match comes from the right file. The
  // printed offset counts from the start of the file, not from --from.
  ExpectTriple(Cli({"find", "--hex", "4142", "--from", "1", left, right}), 0, "000001 " + right + "\n", "");
  ExpectTriple(Cli({"find", "--from", "0x1", "--text", "BC", left}), 0, "000001 " + left + "\n", "");
}

TEST(CliFind, NothingFoundExitsWith1) {
  const Panes panes(Text("ABC"), Text("xyz"));
  // ABC holds a single 43, so the pair is not there. The next search shows that letter case
  // counts, and the last starts at 3, the end of both files, which is a valid offset with nothing
  // behind it.
  ExpectTriple(Cli({"find", "--hex", "43 43", panes.left, panes.right}), 1, "", "");
  ExpectTriple(Cli({"find", "--text", "ab", panes.left, panes.right}), 1, "", "");
  ExpectTriple(Cli({"find", "--text", "A", "--from", "3", panes.left, panes.right}), 1, "", "");
}

TEST(CliFind, AnEmptyPatternIsAUsageError) {
  const Panes panes(Text("ABC"), Text("xyz"));
  const std::string usage =
      "usage: pkbrle-cli find (--hex PATTERN | --text PATTERN | --value V --width 1|2|4|8 [--signed] [--be] [--float] "
      "[--aligned]) [--from OFFSET] [--all] [--decode] [--json] FILE "
      "[FILE2]\n";
  // Hex text made of blanks alone has no digits and counts as empty, just like "". The message
  // must be the same for --hex and --text, with --all given as well.
  for (const std::vector<std::string>& pattern :
       {std::vector<std::string>{"--hex", ""}, {"--hex", " \t "}, {"--text", ""}})
    ExpectTriple(Cli({"find", pattern[0], pattern[1], "--all", panes.left}), 2, "",
                 "pkbrle-cli: the pattern is empty\n" + usage);
}

TEST(CliFind, AnInvalidHexPatternExitsWith2) {
  const Panes panes(Text("ABC"), Text("xyz"));
  // Blanks may stand between bytes, as in "41 42", but not between the two digits of one. An odd
  // digit count, a 0x prefix and a comma are refused too. This error comes without the usage line.
  for (const char* pattern : {"4 1", "414", "0x41", "41,42"})
    ExpectTriple(Cli({"find", "--hex", pattern, panes.left}), 2, "",
                 "pkbrle-cli: Invalid search string, please try again.\n");
}

TEST(CliFind, BadUsageExitsWith2) {
  const Panes panes(Text("ABC"), Text("xyz"));
  const std::string usage =
      "usage: pkbrle-cli find (--hex PATTERN | --text PATTERN | --value V --width 1|2|4|8 [--signed] [--be] [--float] "
      "[--aligned]) [--from OFFSET] [--all] [--decode] [--json] FILE "
      "[FILE2]\n";
  // No pattern option and two of them get the same message, since exactly one is wanted.
  ExpectTriple(Cli({"find", panes.left}), 2, "", "pkbrle-cli: give one of --hex, --text and --value\n" + usage);
  ExpectTriple(Cli({"find", "--hex", "41", "--text", "A", panes.left}), 2, "",
               "pkbrle-cli: give one of --hex, --text and --value\n" + usage);
  // Signs are refused even where the value would be zero, also behind 0x. So are a leading blank,
  // a prefix without digits, an empty value and a number too large for 64 bits.
  for (const std::string offset : {"-5", "-0", "0x-0", "+1", " 1", "0x", "", "99999999999999999999"})
    ExpectTriple(Cli({"find", "--hex", "41", "--from", offset, panes.left}), 2, "",
                 "pkbrle-cli: invalid offset '" + offset + "'\n" + usage);
  ExpectTriple(Cli({"find", "--hex", "41", panes.left, panes.right, panes.left}), 2, "",
               "pkbrle-cli: too many files\n" + usage);
  ExpectTriple(Cli({"find", "--hex"}), 2, "", "pkbrle-cli: option --hex needs a value\n" + usage);
}

TEST(CliFind, AllListsEveryMatchInOffsetOrderLeftFirst) {
  // AB is at 0 and 2 in the left file and at 2 in the right. At the shared offset 2 the left line
  // has to come first.
  const Panes panes(Text("ABAB"), Text("xBAB"));
  ExpectTriple(Cli({"find", "--all", "--text", "AB", panes.left, panes.right}), 0,
               "000000 " + panes.left + "\n000002 " + panes.left + "\n000002 " + panes.right + "\n", "");
  // Matches may overlap: AA is found at 1 and again at 2, so the search moves on by one byte and
  // not by the pattern's length. At 3 the pattern would run past the end.
  const Panes overlapping(Text("AAAA"), {});
  ExpectTriple(Cli({"find", "--all", "--text", "AA", "--from", "1", overlapping.left}), 0,
               "000001 " + overlapping.left + "\n000002 " + overlapping.left + "\n", "");
}

// Six digits is the least width, not a limit: larger offsets print longer. The buffer has room for
// the 16 digits of a 64-bit offset and the closing NUL.
std::string SixHexDigits(std::size_t offset) {
  char text[24];
  std::snprintf(text, sizeof text, "%06zX", offset);
  return text;
}

// The length test has to come first. The caller's offsets go up to the end of the longer file, so
// in the shorter one begin() + offset could lie beyond the end.
bool HoldsAt(const Bytes& bytes, const Bytes& pattern, std::size_t offset) {
  return offset + pattern.size() <= bytes.size() && std::equal(pattern.begin(), pattern.end(), bytes.begin() + offset);
}

TEST(CliFind, EveryMatchThatAllPrintsReallyMatchesAndNoneIsLeftOut) {
  // A fixed seed makes each run repeat the same 20 trials.
  std::mt19937 random(31337);
  for (int trial = 0; trial < 20; ++trial) {
    Bytes left(random() % 3000), right(random() % 3000), pattern(1 + random() % 3);
    // Three letters and patterns of one to three bytes keep matches frequent: a given three-byte
    // pattern fits by chance at about one offset in 27.
    for (auto* bytes : {&left, &right, &pattern})
      for (auto& b : *bytes) b = static_cast<unsigned char>('a' + random() % 3);
    const Panes panes(left, right);
    std::string expected;
    // Builds the expected list by trying each offset. Going by offset outside and left before
    // right inside gives the order that --all must print.
    for (std::size_t offset = 0; offset < std::max(left.size(), right.size()); ++offset) {
      if (HoldsAt(left, pattern, offset)) expected += SixHexDigits(offset) + " " + panes.left + "\n";
      if (HoldsAt(right, pattern, offset)) expected += SixHexDigits(offset) + " " + panes.right + "\n";
    }
    const Output result =
        Cli({"find", "--all", "--text", std::string(pattern.begin(), pattern.end()), panes.left, panes.right});
    // A trial without a match, for example with two empty files, must exit with 1 and print
    // nothing.
    ExpectTriple(result, expected.empty() ? 1 : 0, expected, "");
  }
}

// --- diff ---

TEST(CliDiff, PrintsEachRunOfDifferingBytes) {
  // Both ends of a printed run are inclusive: bytes 2 and 3 differ, byte 4 is equal, and byte 5 is
  // a run of its own.
  const Panes panes(Bytes{0, 0, 1, 1, 0, 1}, Bytes{0, 0, 2, 2, 0, 3});
  ExpectTriple(Cli({"diff", panes.left, panes.right}), 1, "000002 000003\n000005 000005\n", "");
  // Starting inside a run cuts it, so 2 to 3 becomes 3 to 3. Starting at 6, the end of both files,
  // leaves nothing to compare and counts as no difference.
  ExpectTriple(Cli({"diff", "--from", "3", panes.left, panes.right}), 1, "000003 000003\n000005 000005\n", "");
  ExpectTriple(Cli({"diff", "--from", "0x6", panes.left, panes.right}), 0, "", "");
  ExpectTriple(Cli({"diff", panes.left, panes.left}), 0, "", "");
}

TEST(CliDiff, ReportsDifferentSizesWithTheNamesAsGiven) {
  // The ten shared bytes are equal, so the size line is the whole output. The two extra bytes are
  // not printed as a run, yet the status is 1.
  const Panes panes(Bytes(10, 7), Bytes(12, 7));
  ExpectTriple(Cli({"diff", panes.left, panes.right}), 1,
               "size: " + panes.left + " has 10 bytes, " + panes.right + " has 12 bytes\n", "");
  // Passed in swapped order to show that the names and sizes follow the arguments.
  const Panes empty(Bytes{}, Bytes{1, 2, 3});
  ExpectTriple(Cli({"diff", empty.right, empty.left}), 1,
               "size: " + empty.right + " has 3 bytes, " + empty.left + " has 0 bytes\n", "");
}

TEST(CliDiff, FindsARunInTheLastByteOfLargeFiles) {
  // 5 << 20 is 0x500000 bytes, so the last byte is at 4FFFFF. The run at 4096 is 001000 to 001001
  // in hex.
  Bytes a(5 << 20, 0), b(5 << 20, 0);
  b.back() = 1;
  b[4096] = 9;
  b[4097] = 9;
  const Panes panes(a, b);
  ExpectTriple(Cli({"diff", panes.left, panes.right}), 1, "001000 001001\n4FFFFF 4FFFFF\n", "");
}

TEST(CliDiff, BadUsageExitsWith2) {
  const Panes panes(Text("A"), Text("B"));
  ExpectTriple(Cli({"diff", panes.left}), 2, "",
               "pkbrle-cli: missing file\nusage: pkbrle-cli diff [--from OFFSET] [--decode] [--elements] [--labels LABELS] "
               "[--json | --format csv|markdown] "
               "FILE1 FILE2\n");
}

// --- diff --elements ---

using testing::ChangedSavedGame;
using testing::SavedGame;

// The bytes after each list are compared from its end: the changed byte is
// the ninth after both lists, and the one added element is one line.
std::string ElementReport(const std::string& left, const std::string& right) {
  // Elements are 8 bytes from offset 16, so #3 is at 40 (000028) and #6 at 64 (000040). The left
  // list ends at 020020 and the right, one element longer, at 020028; the ninth byte after each is
  // 020028 and 020030. The 32 and 24 bytes behind the lists make both files equally long, so no
  // size line is expected.
  return "000005 000005\n"
         "000028 #3 track -> track bytes 4,5\n"
         "000040 #6 none -> fence/wall added\n"
         "020028 020028 -> 020030 020030\n"
         "after the element lists: " +
         left + " has 32 bytes, " + right +
         " has 24 bytes\n"
         "map elements: 1 changed, 1 added, 0 removed\n"
         "track elements: 1 changed, 0 added, 0 removed\n"
         "fence/wall elements: 0 changed, 1 added, 0 removed\n";
}

TEST(CliDiffElements, PrintsRunsAndElementsInOffsetOrderThenTheCounts) {
  const Panes panes(SavedGame(), ChangedSavedGame());
  ExpectTriple(Cli({"diff", "--elements", panes.left, panes.right}), 1, ElementReport(panes.left, panes.right), "");
  // A file against itself still prints the total line, but no line for the single element types,
  // and exits with 0.
  ExpectTriple(Cli({"diff", "--elements", panes.left, panes.left}), 0, "map elements: 0 changed, 0 added, 0 removed\n",
               "");
}

TEST(CliDiffElements, DifferentSizesAndAnElementRemovedAtTheEnd) {
  Bytes shorter = SavedGame();
  // Keeps the sixteen leading bytes and elements #0 to #5. Of the 16386 elements on the left,
  // 16380 are then without a partner.
  shorter.resize(16 + 6 * 8);
  const Panes panes(SavedGame(), shorter);
  // The right list ends after the path: every later surface is removed.
  const Output result = Cli({"diff", "--elements", panes.left, panes.right});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "");
  // Comparing the two ends of the output avoids writing out 16380 lines. The 40 characters are the
  // first line and the offset of the second, which must be one element, 8 bytes, further on.
  EXPECT_EQ(result.out.substr(0, 40), "000040 #6 surface -> none removed\n000048");
  EXPECT_TRUE(result.out.ends_with("size: " + panes.left + " has 131136 bytes, " + panes.right +
                                   " has 64 bytes\nmap elements: 0 changed, 0 added, 16380 removed\n"
                                   "surface elements: 0 changed, 0 added, 16380 removed\n"))
      << result.out.substr(result.out.size() - 300);
}

TEST(CliDiffElements, ListsTooFarApartAreNotedAndPairedByPosition) {
  Bytes left(16, 0), right(16, 0);
  for (int i = 0; i < 3000; ++i) {
    // The number in bytes 2 and 3 makes each element unique in its list, and the last byte, set on
    // the right below, makes it differ from its partner. The lists thus share no equal element to
    // align on, and pairing by position gives 3000 changes in byte 7.
    const Bytes path{0x04, 0, static_cast<unsigned char>(i), static_cast<unsigned char>(i >> 8), 0, 0, 0, 0};
    left.insert(left.end(), path.begin(), path.end());
    right.insert(right.end(), path.begin(), path.end());
    right.back() = 1;
  }
  const Panes panes(left, right);
  const Output result = Cli({"diff", "--elements", panes.left, panes.right});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.out.starts_with("000010 #0 path -> path bytes 7\n000018 #1 path -> path bytes 7\n"));
  EXPECT_TRUE(result.out.ends_with(
      "005DC8 #2999 path -> path bytes 7\n"
      "note: too many elements added and removed to align them all; the rest are paired by position\n"
      "map elements: 3000 changed, 0 added, 0 removed\npath elements: 3000 changed, 0 added, 0 removed\n"));
}

TEST(CliDiffElements, DecodeFirstComparesThePlainImages) {
  const Panes panes(SavedGame(), ChangedSavedGame());
  // The packed files get names other than the .bin images, so the expected report shows that the
  // paths given are printed, not those of the images.
  const std::string left = panes.folder.File("left.sv4"), right = panes.folder.File("right.sv4");
  ASSERT_EQ(Cli({"encode", "-o", left, panes.left}).status, 0);
  ASSERT_EQ(Cli({"encode", "-o", right, panes.right}).status, 0);
  ExpectTriple(Cli({"diff", "--elements", "--decode", left, right}), 1, ElementReport(left, right), "");
  // Without --elements, bytes at equal offsets are compared. Bytes 4 and 5 of element #3 show as
  // 00002C to 00002D, and the added element shows as the one byte at 000040.
  ExpectTriple(Cli({"diff", "--decode", left, right}), 1,
               "000005 000005\n00002C 00002D\n000040 000040\n"
               "020030 020030\n",
               "");
}

TEST(CliFind, DecodeFirstSearchesThePlainImages) {
  Bytes image(64, 0);
  // Twenty bytes of 41 from offset 40, which is the 000028 expected with --decode. The search
  // without it shows that the packed bytes do not hold four of them in a row.
  std::fill(image.begin() + 40, image.begin() + 60, 0x41);
  const Panes panes(Bytes{1, 2, 3}, image);
  const std::string packed = panes.folder.File("right.sv4");
  ASSERT_EQ(Cli({"encode", "-o", packed, panes.right}).status, 0);
  ExpectTriple(Cli({"find", "--hex", "41414141", panes.left, packed}), 1, "", "");
  ExpectTriple(Cli({"find", "--decode", "--hex", "41414141", panes.left, packed}), 0, "000028 " + packed + "\n", "");
}

TEST(CliDiffElements, FromDoesNotGoWithElements) {
  const Panes panes(SavedGame(), SavedGame());
  // The offset itself is valid and the files are equal, so the refusal can come from nothing but
  // the two options together.
  ExpectTriple(Cli({"diff", "--elements", "--from", "16", panes.left, panes.right}), 2, "",
               "pkbrle-cli: --from does not go with --elements\n"
               "usage: pkbrle-cli diff [--from OFFSET] [--decode] [--elements] [--labels LABELS] "
               "[--json | --format csv|markdown] FILE1 FILE2\n");
}

}  // namespace
}  // namespace pkb
