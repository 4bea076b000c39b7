// pkbrle-cli patch create, apply, info and merge, run as a user runs them on
// packed saves and plain images.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "base/byte_buffer.h"
#include "codec/codec.h"
#include "support/cli_run.h"
#include "support/temp_folder.h"

namespace pkb {
namespace {

using testing::CliResult;
using testing::RunCli;
using testing::TempFolder;
using Bytes = std::vector<unsigned char>;

// Runs the patch commands of pkbrle-cli on small files in a temporary folder and checks the exit
// status, both output streams and the files left behind. Many tests start from a PatchFolder,
// which packs a source and a target and has the program itself make the patch "p" between them; a
// test then adds its own files and applies or inspects that patch. Expected saves are built with
// Packed, so results are compared byte for byte. Status 0 stands for success, 1 for a wrong base
// or overlapping patches, and 2 for a broken patch, a change the format cannot hold or bad usage.
Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string TextOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// CRC32s (zlib's): source 135E3F20, target EF4B6E3F, other 6A828784.
const Bytes kSource = TextBytes("PARK DATA 0123456789");
// The X goes in at offset 15 (00000F), after ten bytes of "PARK DATA " and five digits. It is an
// insertion, so the 20 bytes become 21 and the digits after it move up by one. The literal
// offsets, sizes and CRC32s in the tests below depend on these exact texts.
const Bytes kTarget = TextBytes("PARK DATA 01234X56789");
const Bytes kOther = TextBytes("PARK DATA 0123456780");

// Calls the encoder directly, not through the program. Tests compare whole packed files with its
// result, so they hold only while the program packs an image into the same bytes as EncodeInto
// does.
Bytes Packed(const Bytes& image, PackedKind kind = PackedKind::kSavedGame) {
  ByteBuffer packed;
  EncodeInto(image.data(), std::ssize(image), kind, packed);
  return Bytes(packed.data(), packed.data() + packed.size());
}

std::string Out(const CliResult& result) { return TextOf(result.out); }

// A folder with the packed source and target, and the patch between them.
struct PatchFolder {
  // The checks here are EXPECT, not ASSERT, since a fatal gtest assertion cannot be used in a
  // constructor. If create fails, the failure is recorded and the test still runs on without its
  // patch.
  explicit PatchFolder(const std::string& format = "bps", const Bytes& target = kTarget) {
    folder.Write("OLD.SV4", Packed(kSource));
    folder.Write("NEW.SV4", Packed(target));
    // The patch is named "p" with no extension, so later commands have to tell its format from its
    // content. File names are relative to the folder given as the first argument.
    const CliResult made = RunCli(folder.File(""), {"patch", "create", "--format", format, "-o", "p", "OLD.SV4", "NEW.SV4"});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, "");
  }
  TempFolder folder;
};

TEST(CliPatch, AppliesToAPackedSaveAndWritesItBackPackedAndChecking) {
  for (const char* format : {"bps", "ips", "text"}) {
    const PatchFolder made(format);
    made.folder.Write("PARK.SV4", Packed(kSource));
    const CliResult result = RunCli(made.folder.File(""), {"patch", "apply", "p", "PARK.SV4"});
    EXPECT_EQ(result.status, 0) << format;
    // An IPS patch carries no checksum of its source, so the program adds a note in that case
    // alone; BPS and text patches must print the line without it.
    const std::string ips = std::string(format) == "ips" ? " (IPS checks nothing: the base was not checked)" : "";
    EXPECT_EQ(Out(result), "PARK.SV4: patched into PARK-patched.SV4, packed and checked" + ips + "\n");
    const Bytes written = TempFolder::Read(made.folder.File("PARK-patched.SV4"));
    EXPECT_EQ(written, Packed(kTarget)) << format;
    // Without --in-place the result goes to a new file named after the input, and the input must
    // keep its bytes.
    EXPECT_EQ(TempFolder::Read(made.folder.File("PARK.SV4")), Packed(kSource));
  }
}

TEST(CliPatch, CreateNamesThePatchAfterTheTargetAndTakesPlainFilesAsTheyAre) {
  const TempFolder folder;
  folder.Write("OLD.SV4", Packed(kSource));
  folder.Write("NEW.SV4", Packed(kTarget));
  ASSERT_EQ(RunCli(folder.File(""), {"patch", "create", "--format", "text", "OLD.SV4", "NEW.SV4"}).status, 0);
  EXPECT_EQ(TextOf(TempFolder::Read(folder.File("NEW.SV4.txt"))),
            "PKB RLE patch 1\nsize 20 21\n00000F: -> 58\n");
  // Without decoding, the patch is over the packed bytes, trailers and all.
  ASSERT_EQ(RunCli(folder.File(""), {"patch", "create", "--plain", "OLD.SV4", "NEW.SV4"}).status, 0);
  const CliResult info = RunCli(folder.File(""), {"patch", "info", "NEW.SV4.bps"});
  EXPECT_EQ(info.status, 0);
  // With --plain the source size is that of the packed file. A patch over the decoded image would
  // say 20 bytes here.
  EXPECT_NE(Out(info).find("source: " + std::to_string(Packed(kSource).size()) + " bytes"), std::string::npos)
      << Out(info);
}

TEST(CliPatch, InfoGivesSizesCrcsAndMetadataAndWithASourceTheChangedRuns) {
  const PatchFolder made;
  const CliResult info = RunCli(made.folder.File(""), {"patch", "info", "p"});
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(Out(info),
            "format: BPS\nsource: 20 bytes, CRC32 135E3F20\ntarget: 21 bytes, CRC32 EF4B6E3F\n"
            "metadata: {\"kind\":\"sv4\",\"tool\":\"pkbrle-cli 1.0.0\"}\nactions: 2\n");
  // Runs are found by comparing equal offsets, not by aligning the insertion. From 15 to 19 the
  // source holds 56789 and the target X5678, so the whole span 00000F to 000013 differs, both ends
  // included. The target's byte 20 has no partner and shows only in the size line.
  const CliResult runs = RunCli(made.folder.File(""), {"patch", "info", "--source", "OLD.SV4", "p"});
  EXPECT_EQ(runs.status, 0);
  // The same information comes first, so what lies past its length is the part that --source adds.
  EXPECT_EQ(Out(runs).substr(Out(info).size()),
            "00000F 000013\nsize: OLD.SV4 has 20 bytes, the patched file has 21 bytes\n");
  // Both sides are parsed before comparing, so the order of keys and the white space do not
  // matter.
  const CliResult json = RunCli(made.folder.File(""), {"patch", "info", "--json", "p"});
  EXPECT_EQ(nlohmann::json::parse(Out(json)), nlohmann::json::parse(R"({"format": "bps",
      "source": {"size": 20, "crc32": "135E3F20"}, "target": {"size": 21, "crc32": "EF4B6E3F"}, "actions": 2,
      "metadata": {"kind": "sv4", "tool": "pkbrle-cli 1.0.0"}})"));
}

// A wrong base names both CRC32s (or the text line) and writes nothing.
TEST(CliPatch, RefusesAWrongBaseWritingNothing) {
  struct {
    const char* format;
    Bytes target, file;
    std::string line;
  } const cases[] = {
      {"bps", kTarget, kOther,
       "PARK.SV4: wrong base: found 20 bytes with CRC32 6A828784, the patch expects 20 bytes with CRC32 "
       "135E3F20; nothing written\n"},
      {"text", TextBytes("PARK DATA 01234X6789"), TextBytes("PARK DATA 01234Z6789"),
       "PARK.SV4: wrong base: line 2 does not hold: 00000F holds 5A, not 35; nothing written\n"},
      {"text", kTarget, Bytes(kSource.begin(), kSource.end() - 1),
       "PARK.SV4: wrong base: line 2 does not hold: the file has 19 bytes, not 20; nothing written\n"},
  };
  for (const auto& c : cases) {
    const PatchFolder made(c.format, c.target);
    made.folder.Write("PARK.SV4", Packed(c.file));
    // The names are listed after PARK.SV4 is added and before the run, so a new file of any name,
    // a leftover temporary one included, makes the last check fail.
    const std::vector<std::string> before = made.folder.Names();
    const CliResult result = RunCli(made.folder.File(""), {"patch", "apply", "p", "PARK.SV4"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(Out(result), c.line);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(made.folder.Names(), before);
  }
}

// One wrong file makes the status 1 but does not stop the run: C.TD4 and plain.bin come after
// B.SV4 and are still patched.
TEST(CliPatch, InPlaceReplacesEveryFileThatFitsAndLeavesTheWrongOne) {
  const PatchFolder made;
  made.folder.Write("A.SV4", Packed(kSource));
  made.folder.Write("B.SV4", Packed(kOther));
  // The patch was made from saved games, yet it fits a track design with the same image, because
  // it covers the unpacked bytes. The result must be packed again as the kind it came from.
  made.folder.Write("C.TD4", Packed(kSource, PackedKind::kTrackDesign));
  // This file is not packed, so it is patched as it stands and its line does not say "packed and
  // checked".
  made.folder.Write("plain.bin", kSource);
  const CliResult result =
      RunCli(made.folder.File(""), {"patch", "apply", "--in-place", "p", "A.SV4", "B.SV4", "C.TD4", "plain.bin"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(Out(result),
            "A.SV4: patched in place, packed and checked\n"
            "B.SV4: wrong base: found 20 bytes with CRC32 6A828784, the patch expects 20 bytes with CRC32 135E3F20; "
            "nothing written\n"
            "C.TD4: patched in place, packed and checked\n"
            "plain.bin: patched in place\n");
  EXPECT_EQ(TempFolder::Read(made.folder.File("A.SV4")), Packed(kTarget));
  EXPECT_EQ(TempFolder::Read(made.folder.File("B.SV4")), Packed(kOther));
  EXPECT_EQ(TempFolder::Read(made.folder.File("C.TD4")), Packed(kTarget, PackedKind::kTrackDesign));
  EXPECT_EQ(TempFolder::Read(made.folder.File("plain.bin")), kTarget);
  EXPECT_EQ(made.folder.Names(),
            (std::vector<std::string>{"A.SV4", "B.SV4", "C.TD4", "NEW.SV4", "OLD.SV4", "p", "plain.bin"}));
}

TEST(CliPatch, RefusesABrokenPatchBeforeAnyFile) {
  const PatchFolder made;
  const Bytes good = TempFolder::Read(made.folder.File("p"));
  Bytes damaged = good;
  // Byte 10 of this BPS patch lies in its metadata, after the 4-byte signature and three one-byte
  // sizes. The sizes and actions still read well, so it takes the patch's own checksum to notice
  // the flipped bit.
  damaged[10] ^= 1;
  // The IPS case has 5 bytes of "PATCH", a 3-byte offset and a 2-byte length of 5, then only two
  // data bytes; the error names byte 10, where the data starts. The last case begins like none of
  // the three formats.
  const std::pair<Bytes, std::string> cases[] = {
      {Bytes(good.begin(), good.end() - 1), "pkbrle-cli: bad: the BPS patch is damaged or truncated"},
      {damaged, "pkbrle-cli: bad: the BPS patch is damaged or truncated"},
      {Bytes{'P', 'A', 'T', 'C', 'H', 0, 0, 1, 0, 5, 'a', 'b'}, "pkbrle-cli: bad: the IPS patch is truncated at byte 10\n"},
      {TextBytes("PKB RLE patch 1\n12: zz -> 00\n"), "pkbrle-cli: bad: line 2: the bytes are not hex pairs\n"},
      {TextBytes("VCD\xd6"), "pkbrle-cli: bad: not a BPS, IPS or text patch\n"},
  };
  made.folder.Write("PARK.SV4", Packed(kSource));
  for (const auto& [patch, error] : cases) {
    made.folder.Write("bad", patch);
    // With --in-place a write begun before the patch was checked would show up in PARK.SV4 itself.
    const CliResult result = RunCli(made.folder.File(""), {"patch", "apply", "--in-place", "bad", "PARK.SV4"});
    EXPECT_EQ(result.status, 2);
    // Only the start of the message is compared, so the two BPS cases leave open what follows
    // "truncated".
    EXPECT_EQ(result.err.substr(0, error.size()), error);
    EXPECT_EQ(Out(result), "");
    EXPECT_EQ(TempFolder::Read(made.folder.File("PARK.SV4")), Packed(kSource));
  }
}

// The first patch changes bytes 0 to 3, the second adds a byte at the end, and the third changes
// byte 0. The first two can be merged. The first and third clash at byte 0 even though both write
// the same "p" there.
TEST(CliPatch, MergesPatchesOfOneSourceOrNamesEveryOverlap) {
  const TempFolder folder;
  folder.Write("OLD.bin", kSource);
  folder.Write("one.bin", TextBytes("park DATA 0123456789"));
  folder.Write("two.bin", TextBytes("PARK DATA 0123456789!"));
  folder.Write("three.bin", TextBytes("pARK DATA 0123456789"));
  for (const char* target : {"one.bin", "two.bin", "three.bin"})
    ASSERT_EQ(RunCli(folder.File(""), {"patch", "create", "OLD.bin", target}).status, 0);
  const CliResult merged = RunCli(folder.File(""), {"patch", "merge", "-o", "both.bps", "OLD.bin", "one.bin.bps", "two.bin.bps"});
  EXPECT_EQ(merged.status, 0) << merged.err;
  ASSERT_EQ(RunCli(folder.File(""), {"patch", "apply", "-o", "out", "both.bps", "OLD.bin"}).status, 0);
  EXPECT_EQ(TextOf(TempFolder::Read(folder.File("out"))), "park DATA 0123456789!");

  const CliResult clash =
      RunCli(folder.File(""), {"patch", "merge", "-o", "clash.bps", "OLD.bin", "one.bin.bps", "two.bin.bps", "three.bin.bps"});
  EXPECT_EQ(clash.status, 1);
  // The overlap is a result and goes to standard output with both patch names and its first and
  // last offset; the reason for stopping goes to standard error.
  EXPECT_EQ(Out(clash), "one.bin.bps and three.bin.bps both change 000000 000000\n");
  EXPECT_EQ(clash.err, "pkbrle-cli: the patches overlap; nothing written\n");
  EXPECT_FALSE(std::filesystem::exists(folder.File("clash.bps")));
}

TEST(CliPatch, IpsRefusesAChangePast16MiB) {
  const TempFolder folder;
  // 1 << 24 is 1000000 in hex. NEW has one byte more, at exactly that offset, while the 3-byte
  // offsets of IPS end at FFFFFF: this is the first change out of reach.
  folder.Write("OLD", Bytes(1 << 24, 0));
  folder.Write("NEW", Bytes((1 << 24) + 1, 0));
  const CliResult result = RunCli(folder.File(""), {"patch", "create", "--format", "ips", "OLD", "NEW"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "pkbrle-cli: IPS cannot hold a change at 1000000: its offsets end below 16 MiB (1000000)\n");
  EXPECT_FALSE(std::filesystem::exists(folder.File("NEW.ips")));
}

// The patched bytes alone on standard output; the line goes to standard error.
TEST(CliPatch, AppliesOntoStandardOutput) {
  const PatchFolder made;
  made.folder.Write("plain.bin", kSource);
  const CliResult result = RunCli(made.folder.File(""), {"patch", "apply", "-o", "-", "p", "plain.bin"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kTarget);
  EXPECT_EQ(result.err, "plain.bin: patched onto standard output\n");
}

TEST(CliPatch, ApplyPrintsEachResultAsJson) {
  const PatchFolder made;
  made.folder.Write("A.SV4", Packed(kSource));
  made.folder.Write("B.SV4", Packed(kOther));
  const CliResult result = RunCli(made.folder.File(""), {"patch", "apply", "--json", "p", "A.SV4", "B.SV4"});
  EXPECT_EQ(result.status, 1);
  const std::string out = Out(result);
  // Each file gives one JSON object on a line of its own. The rest after the first line is parsed
  // as a whole, and parse() throws if more than one object is left there.
  const std::size_t line = out.find('\n');
  EXPECT_EQ(nlohmann::json::parse(out.substr(0, line)),
            nlohmann::json::parse(R"({"file": "A.SV4", "result": "patched",
                                      "detail": "patched into A-patched.SV4, packed and checked"})"));
  EXPECT_EQ(nlohmann::json::parse(out.substr(line + 1))["result"], "wrong base");
}

TEST(CliPatch, HelpOfTheCommandsOfTwoWords) {
  const TempFolder folder;
  // The first list is written out as a vector so that the compiler can deduce the element type;
  // the second is then converted to it.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"patch", "--help"}, {"help", "patch"}}) {
    const CliResult group = RunCli(folder.File(""), arguments);
    EXPECT_EQ(group.status, 0);
    EXPECT_EQ(Out(group).substr(0, Out(group).find('\n')),
              "Usage: pkbrle-cli patch create [--format bps|ips|text] [--plain] [-o PATCH] SOURCE TARGET");
    EXPECT_EQ(std::count(group.out.begin(), group.out.end(), '\n'), 5);
  }
  const CliResult one = RunCli(folder.File(""), {"help", "patch", "info"});
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(Out(one).substr(0, Out(one).find('\n')), "Usage: pkbrle-cli patch info [--json] [--source FILE] [--plain] PATCH");
  // Without a command word, "patch" is a usage error with status 2, whereas asking for its help
  // succeeds.
  const CliResult none = RunCli(folder.File(""), {"patch"});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err, "pkbrle-cli: patch takes one of create, apply, info, merge (see pkbrle-cli --help)\n");
}

TEST(CliPatch, RefusesBadUsage) {
  const PatchFolder made;
  // In order: one -o for two files, -o together with --in-place, no file to patch, an unknown
  // format, a merge of a single patch with no -o, and an unknown command word.
  const std::vector<std::string> cases[] = {
      {"patch", "apply", "-o", "x", "p", "OLD.SV4", "NEW.SV4"},
      {"patch", "apply", "-o", "x", "--in-place", "p", "OLD.SV4"},
      {"patch", "apply", "p"},
      {"patch", "create", "--format", "xdelta", "OLD.SV4", "NEW.SV4"},
      {"patch", "merge", "OLD.SV4", "p"},
      {"patch", "frobnicate"},
  };
  for (const auto& arguments : cases) {
    const CliResult result = RunCli(made.folder.File(""), arguments);
    EXPECT_EQ(result.status, 2) << arguments.back();
    EXPECT_NE(result.err, "");
  }
  // None of the refused runs may leave a file behind, such as the "x" named by -o.
  EXPECT_EQ(made.folder.Names(), (std::vector<std::string>{"NEW.SV4", "OLD.SV4", "p"}));
}

}  // namespace
}  // namespace pkb
