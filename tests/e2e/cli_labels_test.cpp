// pkbrle-cli labels, set and diff --labels on a small park made here: exit
// status, standard output and standard error.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/byte_buffer.h"
#include "codec/codec.h"
#include "codec/repack.h"
#include "support/cli_run.h"
#include "support/temp_folder.h"

namespace pkb {
namespace {

using testing::CliResult;
using testing::TempFolder;
using Bytes = std::vector<unsigned char>;

// Listings follow the order of this array, not the offsets, which is why cash at 0x20 comes before
// park_name at 0x8. The bits pair is inclusive, so [3, 5] is a field of three bits. A ride takes 8
// bytes: rides[1] starts at 0x30 + 8 = 0x38 and its price is at 0x3A. Offsets appear both as
// hexadecimal strings and as plain numbers.
const std::string kLabels = R"({"pkbrle-labels": 1, "kind": "sv4",
 "labels": [
   {"name": "cash", "at": "0x20", "type": "s32", "comment": "money in the park"},
   {"name": "park_name", "at": "0x8", "type": "text", "size": 8},
   {"name": "weather", "at": "0x11", "type": "u8", "enum": {"0": "sunny", "1": "cloudy"}},
   {"name": "flags_mode", "at": "0x10", "type": "u8", "bits": [3, 5]},
   {"name": "tag", "at": "0x12", "type": "bytes", "size": 2},
   {"name": "counters", "at": "0x14", "type": "u16be", "count": 2},
   {"name": "rides", "at": "0x30", "type": "ride", "count": 2}],
 "types": {"ride": {"size": 8, "fields": [
   {"name": "kind", "at": 0, "type": "u8", "enum": {"1": "coaster"}},
   {"name": "price", "at": 2, "type": "f32"}]}}}
)";

// cash -1000, "Park" (and 'X' after its NUL), cloudy, mode 5 among set bits,
// counters 1 and 0x1234, one coaster at 2.5.
Bytes Park() {
  // The image ends exactly where rides[1] ends, 0x30 + 2 * 8 = 0x40, so every label fits and
  // cutting off a few bytes is enough to lose a value.
  Bytes image(0x40, 0);
  // The count of 6 takes in the NUL and the X behind it, which lands at 0x0D. A listing must stop
  // at the NUL, and the diff test changes the X to show that the text stays the same.
  std::memcpy(&image[0x8], "Park\0X", 6);
  // Bits 5 to 3 hold 101, which is 5, and the other bits are set so that a read or write that
  // strays outside the field shows up.
  image[0x10] = 0b1110'1111;
  image[0x11] = 1;
  image[0x12] = 0xAB;
  image[0x13] = 0x0C;
  image[0x15] = 1;
  image[0x16] = 0x12;
  image[0x17] = 0x34;
  const std::int32_t cash = -1000;
  // Copied in the host's byte order, so the expected values need a little-endian host: -1000
  // becomes 18 FC FF FF. The counters above are set byte by byte because their type is big-endian.
  std::memcpy(&image[0x20], &cash, 4);
  image[0x38] = 1;
  const float price = 2.5f;
  std::memcpy(&image[0x3A], &price, 4);
  return image;
}

// rides[0].kind has no name in brackets because the enum names only 1. The text of park_name ends
// before the X.
const std::string kParkListed =
    "000020 cash = -1000\n"
    "000008 park_name = \"Park\"\n"
    "000011 weather = 1 (cloudy)\n"
    "000010 flags_mode = 5\n"
    "000012 tag = AB0C\n"
    "000014 counters[0] = 1\n"
    "000016 counters[1] = 4660\n"
    "000030 rides[0].kind = 0\n"
    "000032 rides[0].price = 0\n"
    "000038 rides[1].kind = 1 (coaster)\n"
    "00003A rides[1].price = 2.5\n";

Bytes Packed(const Bytes& image, PackedKind kind) {
  ByteBuffer packed;
  EncodeInto(image.data(), std::ssize(image), kind, packed);
  return Bytes(packed.data(), packed.data() + packed.size());
}

// Besides unpacking, this checks that the file was recognised as a packed saved game, so a file
// written back plain or as another kind fails here even if its image is right.
Bytes ImageIn(const Bytes& packed) {
  const OpenedImage opened = ImageOf(ByteBuffer(packed.data(), std::ssize(packed)));
  EXPECT_EQ(opened.packed_as, PackedKind::kSavedGame);
  return Bytes(opened.image.data(), opened.image.data() + opened.image.size());
}

// GoogleTest builds a new fixture for each test, so a test starts with a folder that holds only
// park.labels, and what one test writes cannot reach the next.
class CliLabels : public ::testing::Test {
 protected:
  CliLabels() : labels_(folder_.Write("park.labels", Bytes(kLabels.begin(), kLabels.end()))) {}

  // Runs in the same folder the files are written to.
  CliResult Cli(const std::vector<std::string>& arguments) {
    return testing::RunCli(folder_.path().string(), arguments);
  }
  static std::string Out(const CliResult& result) { return std::string(result.out.begin(), result.out.end()); }

  // Must stay declared before labels_: members are initialised in declaration order, and the
  // constructor writes the labels file through this folder.
  TempFolder folder_;
  std::string labels_;
};

TEST_F(CliLabels, ListsEachValueByName) {
  const std::string park = folder_.Write("park", Park());
  const CliResult listed = Cli({"labels", labels_, park});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(Out(listed), kParkListed);
  EXPECT_EQ(listed.err, "");
  const CliResult decoded =
      Cli({"labels", "--decode", labels_, folder_.Write("PARK.SV4", Packed(Park(), PackedKind::kSavedGame))});
  EXPECT_EQ(Out(decoded), kParkListed);
}

TEST_F(CliLabels, ListsJsonAndOnlyTheNamedValues) {
  const std::string park = folder_.Write("park", Park());
  // --only takes a whole array, one entry of it or a single field of an entry. The JSON keeps the
  // number in "value" and adds "enum" only where that number has a name.
  EXPECT_EQ(Out(Cli({"labels", "--json", "--only", "rides[1]", labels_, park})),
            "{\"offset\":56,\"name\":\"rides[1].kind\",\"type\":\"u8\",\"value\":1,\"enum\":\"coaster\"}\n"
            "{\"offset\":58,\"name\":\"rides[1].price\",\"type\":\"f32\",\"value\":2.5}\n");
  EXPECT_EQ(Out(Cli({"labels", "--json", "--only", "flags_mode", labels_, park})),
            "{\"offset\":16,\"name\":\"flags_mode\",\"type\":\"u8\",\"bits\":[3,5],\"value\":5}\n");
  EXPECT_EQ(Out(Cli({"labels", "--only", "counters", labels_, park})),
            "000014 counters[0] = 1\n000016 counters[1] = 4660\n");
  EXPECT_EQ(Out(Cli({"labels", "--only", "rides[0].price", labels_, park})), "000032 rides[0].price = 0\n");
  // A name must match in full: neither the type's name, an index equal to the count, a shortened
  // field nor an index on a single value is accepted.
  for (const char* name : {"ride", "rides[2]", "rides[0].pric", "cash[0]"}) {
    const CliResult none = Cli({"labels", "--only", name, labels_, park});
    EXPECT_EQ(none.status, 2) << name;
    EXPECT_EQ(none.err, "pkbrle-cli: no label is called " + std::string(name) + "\n");
  }
}

TEST_F(CliLabels, ListsTheJsonRecordsAsTables) {
  const std::string park = folder_.Write("park", Park());
  // Records with different keys cannot share a header, so a second table starts after an empty
  // line: kind has an enum column and price has none.
  EXPECT_EQ(Out(Cli({"labels", "--format", "csv", "--only", "rides[1]", labels_, park})),
            "offset,name,type,value,enum\n56,rides[1].kind,u8,1,coaster\n\n"
            "offset,name,type,value\n58,rides[1].price,f32,2.5\n");
  EXPECT_EQ(Out(Cli({"labels", "--format", "markdown", "--only", "park_name", labels_, park})),
            "| offset | name | type | value |\n| --- | --- | --- | --- |\n| 8 | park_name | text | Park |\n");
  for (const std::vector<std::string>& refused :
       {std::vector<std::string>{"labels", "--json", "--format", "csv", labels_, park},
        {"labels", "--format", "yaml", labels_, park},
        {"labels", "--ksy", "--format", "csv", labels_}}) {
    const CliResult result = Cli(refused);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_TRUE(result.out.empty());
  }
}

TEST_F(CliLabels, TellsOfValuesPastTheEndWithStatus1) {
  const Bytes park = Park();
  // The cut at 0x3C goes through rides[1].price, which takes 0x3A to 0x3D. Two of its four bytes
  // are still there, yet the value counts as past the end, while kind at 0x38 is read as usual.
  const std::string short_park = folder_.Write("short", Bytes(park.begin(), park.begin() + 0x3C));
  const CliResult listed = Cli({"labels", "--only", "rides", labels_, short_park});
  EXPECT_EQ(listed.status, 1);
  EXPECT_EQ(Out(listed),
            "000030 rides[0].kind = 0\n000032 rides[0].price = 0\n000038 rides[1].kind = 1 (coaster)\n"
            "00003A rides[1].price = (past the end)\n");
  EXPECT_EQ(listed.err, "pkbrle-cli: 1 value lies past the end of " + short_park + " (60 bytes)\n");
  // In JSON the lost value is null, so the record keeps its keys and its place.
  const CliResult json = Cli({"labels", "--json", "--only", "rides[1].price", labels_, short_park});
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(Out(json), "{\"offset\":58,\"name\":\"rides[1].price\",\"type\":\"f32\",\"value\":null}\n");
}

TEST_F(CliLabels, RefusesABadLabelsFileWithItsLine) {
  const std::string park = folder_.Write("park", Park());
  // The line break inside the string puts the faulty label on the second line, which the ":2:" in
  // the expected message relies on.
  const std::string bad = "{\"pkbrle-labels\": 1, \"labels\": [\n {\"name\": \"x\", \"at\": 0, \"type\": \"u24\"}]}";
  const std::string file = folder_.Write("bad.labels", Bytes(bad.begin(), bad.end()));
  // The four commands must report a bad labels file in the same words, whatever else they were
  // asked to do.
  for (const std::vector<std::string>& command : {std::vector<std::string>{"labels", file, park},
                                                  {"labels", "--ksy", file},
                                                  {"set", file, "x=1", park},
                                                  {"diff", "--labels", file, park, park}}) {
    const CliResult result = Cli(command);
    EXPECT_EQ(result.status, 2) << command[0];
    EXPECT_EQ(Out(result), "");
    EXPECT_EQ(result.err, "pkbrle-cli: " + file + ":2: label \"x\": unknown type \"u24\"\n");
  }
  EXPECT_EQ(TempFolder::Read(park), Park());
  const CliResult ksy = Cli({"labels", "--ksy", "--json", labels_});
  EXPECT_EQ(ksy.status, 2);
  // Only the first line of the message is compared, so the text after it may change without
  // touching this test.
  EXPECT_EQ(ksy.err.substr(0, ksy.err.find('\n')), "pkbrle-cli: --ksy goes with no other option");
}

TEST_F(CliLabels, SetsNumbersEnumNamesBitsTextAndBytes) {
  const std::string park = folder_.Write("park", Park());
  const std::string out = folder_.File("out");
  // One run covers the forms a value can take: hexadecimal and decimal numbers, an enum's name, a
  // bit field, text, hex bytes, an array entry and a field of a ride. 0x7FFFFFFF is the largest
  // s32, and -0.25 is exact in a float, so it prints back unchanged.
  const CliResult set =
      Cli({"set", "-o", out, labels_, "cash=0x7FFFFFFF", "weather=sunny", "flags_mode=2", "park_name=Zoo", "tag=0102",
           "counters[1]=7", "rides[0].kind=coaster", "rides[0].price=-0.25", park});
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(Out(set), "");
  EXPECT_EQ(set.err, "");
  EXPECT_EQ(Out(Cli({"labels", labels_, out})),
            "000020 cash = 2147483647\n"
            "000008 park_name = \"Zoo\"\n"
            "000011 weather = 0 (sunny)\n"
            "000010 flags_mode = 2\n"
            "000012 tag = 0102\n"
            "000014 counters[0] = 1\n"
            "000016 counters[1] = 7\n"
            "000030 rides[0].kind = 1 (coaster)\n"
            "000032 rides[0].price = -0.25\n"
            "000038 rides[1].kind = 1 (coaster)\n"
            "00003A rides[1].price = 2.5\n");
  const Bytes changed = TempFolder::Read(out);
  // Clearing bits 3 to 5 of 1110'1111 leaves 1100'0111, and 2 shifted left by three adds
  // 0001'0000.
  EXPECT_EQ(changed[0x10], 0b1101'0111);                                               // only bits 3-5
  // The shorter text must clear the whole field, including the old "k" and the X after the NUL.
  EXPECT_EQ(Bytes(&changed[8], &changed[16]), Bytes({'Z', 'o', 'o', 0, 0, 0, 0, 0}));  // the rest NULs
  EXPECT_EQ(TempFolder::Read(park), Park());                                           // -o leaves the input alone
  // Without -o or --in-place the one file goes to standard output.
  EXPECT_EQ(Cli({"set", labels_, "cash=0x7FFFFFFF", "weather=sunny", "flags_mode=2", "park_name=Zoo", "tag=0102",
                 "counters[1]=7", "rides[0].kind=coaster", "rides[0].price=-0.25", park})
                .out,
            changed);
}

// err leaves out the "pkbrle-cli: " prefix and the final line break, which the loop adds.
struct Refusal {
  std::vector<std::string> assignments;
  int status;
  std::string err;
};

TEST_F(CliLabels, RefusesValuesOutsideTheirTypeAndWritesNothing) {
  const std::string park = folder_.Write("park", Park());
  // Several cases sit just past a limit: 2147483648 is one above the largest s32, and 8 needs a
  // fourth bit. 1e39 is beyond the largest float, about 3.4e38. The last case puts a good
  // assignment before a bad one, to show that cash is not written when a later name fails.
  const Refusal cases[] = {
      {{"cash=2147483648"}, 2, "cash=2147483648: 2147483648 is out of range for s32 (-2147483648 to 2147483647)"},
      {{"weather=-1"}, 2, "weather=-1: -1 is out of range for u8 (0 to 255)"},
      {{"weather=rainy"}, 2, "weather=rainy: 'rainy' is neither a number nor a name of its enum (sunny, cloudy)"},
      {{"flags_mode=8"}, 2, "flags_mode=8: 8 is out of range for 3 bits (0 to 7)"},
      {{"park_name=Too long!!"}, 2, "park_name=Too long!!: the text has 10 characters; at most 8 fit"},
      {{"tag=01"}, 2, "tag=01: it needs 2 bytes; 1 are given"},
      {{"rides[1].price=1e39"}, 2, "rides[1].price=1e39: 1e39 is out of range for f32 (a float of 4 bytes)"},
      {{"cash=1", "rides[2].kind=1"}, 2, "no label is called rides[2].kind"},
  };
  for (const Refusal& c : cases) {
    std::vector<std::string> command = {"set", "--in-place", labels_};
    command.insert(command.end(), c.assignments.begin(), c.assignments.end());
    command.push_back(park);
    const CliResult result = Cli(command);
    EXPECT_EQ(result.status, c.status) << c.assignments.back();
    EXPECT_EQ(result.err, "pkbrle-cli: " + c.err + "\n");
    EXPECT_EQ(TempFolder::Read(park), Park()) << c.assignments.back();
  }
  // A repeated name is an error; neither the first nor the last assignment wins.
  const CliResult twice = Cli({"set", "--in-place", labels_, "cash=1", "cash=2", park});
  EXPECT_EQ(twice.status, 2);
  EXPECT_EQ(twice.err.substr(0, twice.err.find('\n')), "pkbrle-cli: cash is set twice");
  // Standard output can carry only one changed file, so two inputs are refused without --in-place,
  // even when they are the same file.
  const CliResult several = Cli({"set", labels_, "cash=1", park, park});
  EXPECT_EQ(several.err.substr(0, several.err.find('\n')), "pkbrle-cli: several files need --in-place");
}

TEST_F(CliLabels, WritesPackedFilesBackPackedOnlyWhereEveryExpectationHolds) {
  Bytes other = Park();
  other[0x11] = 0;  // sunny there
  const std::string first = folder_.Write("FIRST.SV4", Packed(Park(), PackedKind::kSavedGame));
  const std::string second = folder_.Write("SECOND.SV4", Packed(other, PackedKind::kSavedGame));
  const std::string plain = folder_.Write("plain", Park());
  // FIRST.SV4 meets both expectations and SECOND.SV4 fails on the weather. FIRST.SV4 must still be
  // unchanged afterwards, so the expectations have to be checked for the whole list before the
  // first file is written. A failed expectation gives status 1, not the 2 of a bad command.
  const CliResult refused = Cli({"set", "--in-place", "--expect", "weather=cloudy", "--expect", "cash=-1000", labels_,
                                 "cash=5", first, second, plain});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "pkbrle-cli: " + second + ": weather is 0 (sunny), not cloudy\npkbrle-cli: nothing written\n");
  EXPECT_EQ(ImageIn(TempFolder::Read(first)), Park());
  EXPECT_EQ(TempFolder::Read(plain), Park());

  // An expectation may give the number where the earlier run gave the enum's name: weather=1 and
  // weather=cloudy mean the same.
  const CliResult written = Cli(
      {"set", "--in-place", "--expect", "weather=1", "--expect", "park_name=Park", labels_, "cash=5", first, plain});
  EXPECT_EQ(written.status, 0) << written.err;
  Bytes expected = Park();
  // The s32 5 is stored as 05 00 00 00, so the three upper bytes of -1000, FC FF FF, must become
  // zero as well.
  expected[0x20] = 5;
  expected[0x21] = expected[0x22] = expected[0x23] = 0;
  EXPECT_EQ(ImageIn(TempFolder::Read(first)), expected);  // packed again with the saved game's trailer
  EXPECT_EQ(TempFolder::Read(plain), expected);           // a plain image stays plain
  // The full list of names shows that writing in place leaves no extra file in the folder.
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"FIRST.SV4", "SECOND.SV4", "park.labels", "plain"}));

  // The labels file says its kind is sv4, so a packed track design is refused with status 2
  // although the image inside it is the same park.
  const std::string track = folder_.Write("RIDE.TD4", Packed(Park(), PackedKind::kTrackDesign));
  const CliResult other_kind = Cli({"set", "--in-place", labels_, "cash=5", track});
  EXPECT_EQ(other_kind.status, 2);
  EXPECT_EQ(other_kind.err, "pkbrle-cli: " + track + " is a packed td4 file; the labels are for sv4 files\n");
}

TEST_F(CliLabels, DiffNamesTheChangedValuesThenTheBytesNoneAccountsFor) {
  Bytes newer = Park();
  // -1000 is stored as 18 FC FF FF. Raising the low byte from 0x18 to 0x20 adds 8, which gives
  // -992.
  newer[0x20] = 0x20;          // cash -1000 -> -992
  // The byte goes from EF to 6F while bits 3 to 5 still read 5. No labelled value changes, so the
  // difference has to appear as a plain byte range.
  newer[0x10] ^= 0b1000'0000;  // a bit outside flags_mode's
  newer[0x0D] = 'Y';           // after park_name's NUL
  newer[0x38] = 2;             // rides[1].kind
  newer.push_back(9);
  const std::string old_file = folder_.Write("old", Park());
  const std::string new_file = folder_.Write("new", newer);
  const CliResult diff = Cli({"diff", "--labels", labels_, old_file, new_file});
  EXPECT_EQ(diff.status, 1);
  // Changed values come first, in the order of the labels file. The ranges after them hold only
  // bytes that no changed value explains, so 0x20 and 0x38 are not repeated there. The added byte
  // shows only in the size line.
  EXPECT_EQ(Out(diff),
            "000020 cash: -1000 -> -992\n"
            "000038 rides[1].kind: 1 (coaster) -> 2\n"
            "00000D 00000D\n"
            "000010 000010\n"
            "size: " +
                old_file + " has 64 bytes, " + new_file + " has 65 bytes\n");
  EXPECT_EQ(diff.err, "");
  const CliResult json = Cli({"diff", "--json", "--labels", labels_, old_file, new_file});
  // "old_enum" is there because 1 is named coaster; 2 has no name, so there is no "new_enum".
  // Offsets are decimal: 13 is the text's 00000D.
  EXPECT_EQ(Out(json),
            "{\"offset\":32,\"name\":\"cash\",\"type\":\"s32\",\"old\":-1000,\"new\":-992}\n"
            "{\"offset\":56,\"name\":\"rides[1].kind\",\"type\":\"u8\",\"old\":1,\"new\":2,\"old_enum\":\"coaster\"}\n"
            "{\"start\":13,\"end\":13}\n{\"start\":16,\"end\":16}\n"
            "{\"file1\":\"" +
                old_file + "\",\"size1\":64,\"file2\":\"" + new_file + "\",\"size2\":65}\n");
  // Equal images give status 0 and no output, as opposed to the 1 above when something differs.
  const CliResult same =
      Cli({"diff", "--labels", labels_, "--decode", folder_.Write("A.SV4", Packed(Park(), PackedKind::kSavedGame)),
           folder_.Write("B.SV4", Packed(Park(), PackedKind::kSavedGame))});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(Out(same), "");
  const CliResult with_from = Cli({"diff", "--labels", labels_, "--from", "4", old_file, new_file});
  EXPECT_EQ(with_from.status, 2);
  EXPECT_EQ(with_from.err.substr(0, with_from.err.find('\n')), "pkbrle-cli: --from does not go with --labels");
}

}  // namespace
}  // namespace pkb
