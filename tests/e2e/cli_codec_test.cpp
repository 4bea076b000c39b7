// pkbrle-cli decode, encode and verify, run as a user runs them.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>

#include "support/address_space.h"
#include "support/bytes.h"
#include "codec/codec.h"
#include "support/cli_json.h"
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
using testing::kTrackDesign;
using testing::kWrongTrailer;

// Runs decode, encode and verify as separate processes in temporary folders, then checks the exit
// status, both streams and the files left behind. Arguments are names relative to the folder given
// to RunCli, so the expected messages hold short names. Small cases use shared packed samples and
// their common image; larger ones build packets in the test and close them with a computed
// trailer. Two helpers check the usual outcomes, silent success and failure with an exact message,
// while tests with warnings or mixed results check the fields themselves. The last test runs the
// program on a pseudo-terminal, because progress is shown there and not on captured streams.
CliOptions StandardInput(const Bytes& bytes) {
  CliOptions options;
  options.input = bytes;
  return options;
}

// Stricter than status 0: a damaged file also decodes with status 0, but its warning on standard
// error would fail here. It suits runs whose result goes to a file, since standard output must be
// empty.
void ExpectSuccessInSilence(const CliResult& result) {
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.out.empty());
  EXPECT_EQ(result.err, "");
}

// Standard output must be empty too, so a command that wrote part of a result before failing does
// not pass. A run in which some inputs succeed and print needs its own checks.
void ExpectFailure(const CliResult& result, const std::string& err) {
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(result.out.empty());
  EXPECT_EQ(result.err, err);
}

// A trailing "encoded" is replaced whatever its case, and a name without it gets DECODED added:
// "park.sv4encoded" gives "park.sv4DECODED", while "PARK" gives "PARKDECODED".
TEST(CliDecode, WritesTheImageUnderTheDecodedName) {
  const std::pair<const char*, const char*> cases[] = {
      {"PARK.SV4", "PARK.SV4DECODED"}, {"park.sv4encoded", "park.sv4DECODED"}, {"PARK", "PARKDECODED"}};
  for (const auto& [input, output] : cases) {
    // A folder for each case, so the output of one cannot stand in for a missing output of the
    // next.
    const TempFolder folder;
    folder.Write(input, kSavedGame);
    ExpectSuccessInSilence(RunCli(folder.File(""), {"decode", input}));
    EXPECT_EQ(TempFolder::Read(folder.File(output)), kImage) << output;
    EXPECT_EQ(TempFolder::Read(folder.File(input)), kSavedGame);
  }
}

TEST(CliDecode, WritesWhereMinusOSays) {
  const TempFolder folder;
  folder.Write("PARK.SV4", kSavedGame);
  // Nine bytes, longer than the five of the image: if the old file were written over without being
  // shortened, nines would remain at its end.
  folder.Write("old.bin", {9, 9, 9, 9, 9, 9, 9, 9, 9});
  ExpectSuccessInSilence(RunCli(folder.File(""), {"decode", "-o", "old.bin", "PARK.SV4"}));
  EXPECT_EQ(TempFolder::Read(folder.File("old.bin")), kImage);
  // The list of names also shows that no temporary file stays behind.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"PARK.SV4", "old.bin"}));
}

// The input's name decides, in either case of letters, and --kind overrides it. The output's name
// has no say: image.bin written to RIDE.TD4 without --kind is packed as a saved game.
TEST(CliEncode, TakesTheKindFromTheInputNameUnlessKindIsGiven) {
  struct {
    const char* input;
    std::vector<std::string> options;
    const char* output;
    Bytes packed;
  } const cases[] = {
      {"PARK.SV4DECODED", {}, "PARK.SV4ENCODED", kSavedGame},
      {"ride.td4decoded", {}, "ride.td4ENCODED", kTrackDesign},
      {"RIDE.TD4DECODED", {"--kind", "sv4"}, "RIDE.TD4ENCODED", kSavedGame},
      {"image.bin", {"--kind", "TD4", "-o", "RIDE.TD4"}, "RIDE.TD4", kTrackDesign},
      {"image.bin", {"-o", "RIDE.TD4"}, "RIDE.TD4", kSavedGame},
  };
  for (const auto& c : cases) {
    const TempFolder folder;
    folder.Write(c.input, kImage);
    std::vector<std::string> arguments{"encode"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(c.input);
    ExpectSuccessInSilence(RunCli(folder.File(""), arguments));
    EXPECT_EQ(TempFolder::Read(folder.File(c.output)), c.packed) << c.input << " to " << c.output;
  }
}

// Encoding a name without DECODED at its end gives that same name as the default output. That
// would replace the image by accident, so it takes an explicit -o with the input's own name to
// allow it.
TEST(CliEncode, RefusesToOverwriteItsInputUnlessMinusOSaysSo) {
  const TempFolder folder;
  folder.Write("PARK.SV4", kImage);
  ExpectFailure(RunCli(folder.File(""), {"encode", "PARK.SV4"}),
                "pkbrle-cli: will not overwrite the input PARK.SV4; name the output with -o\n"
                "usage: pkbrle-cli encode [-o OUT] [--kind td4|sv4] IN...\n");
  // The refusal has to come before anything is written: the image keeps its bytes and no other
  // file appears.
  EXPECT_EQ(TempFolder::Read(folder.File("PARK.SV4")), kImage);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"PARK.SV4"}));

  ExpectSuccessInSilence(RunCli(folder.File(""), {"encode", "-o", "PARK.SV4", "PARK.SV4"}));
  EXPECT_EQ(TempFolder::Read(folder.File("PARK.SV4")), kSavedGame);
}

// --- the output is the input ------------------------------------------------

// What `decode` or `encode` reads and makes: IN holds `input`, the result is `output`.
struct CodecSide {
  std::string command;
  std::string in;
  // Needed for the expected message when a case gives no -o, because the refusal names the output
  // the program worked out.
  std::string default_out;
  Bytes input;
  Bytes output;
};

// The two sides mirror each other: the input of one is the result of the other, so each link case
// runs in both directions with the same bytes.
const CodecSide kCodecSides[] = {{"decode", "PARK.SV4", "PARK.SV4DECODED", kSavedGame, kImage},
                                 {"encode", "PARK.SV4DECODED", "PARK.SV4ENCODED", kImage, kSavedGame}};

// One arrangement of names around the input. It is run for both commands, so it refers to the
// input through the name it is given, not through a fixed one.
struct SelfOverwriteCase {
  std::string name;
  // Gives the folder its links and permissions; IN is already there.
  std::function<void(const TempFolder&, const std::string& in)> prepare;
  std::string out;  // "IN" for the input's own name, "" for the default name
  bool refused;     // a write in place: refused, else the result replaces the input
};

// The assertion leaves this helper and not its caller, so a link that fails is recorded while the
// test goes on.
void HardLink(const TempFolder& folder, const std::string& from, const std::string& to) {
  ASSERT_EQ(::link(folder.File(from).c_str(), folder.File(to).c_str()), 0);
}

// The target is stored as given. A relative one is resolved from the folder that holds the link,
// so the link works whatever the test's own working folder is.
void SymbolicLink(const TempFolder& folder, const std::string& target, const std::string& name) {
  ASSERT_EQ(::symlink(target.c_str(), folder.File(name).c_str()), 0);
}

// The refused rows are those where the input cannot simply be replaced by a new file: it has a
// second hard link, which would keep the old bytes, or the folder admits no new file. A symbolic
// link to a file with a single name is followed, and the file behind it is replaced.
const SelfOverwriteCase kSelfOverwriteCases[] = {
    {"same name", [](const TempFolder&, const std::string&) {}, "IN", false},
    {"same name, a second hard link", [](const TempFolder& f, const std::string& in) { HardLink(f, in, "OTHER"); },
     "IN", true},
    {"hard link", [](const TempFolder& f, const std::string& in) { HardLink(f, in, "LINK"); }, "LINK", true},
    {"default name a hard link",
     [](const TempFolder& f, const std::string& in) {
       // These two names must match default_out in kCodecSides; otherwise the default output would
       // be a new file and nothing would be refused.
       HardLink(f, in, in == "PARK.SV4" ? "PARK.SV4DECODED" : "PARK.SV4ENCODED");
     },
     "", true},
    {"symbolic link", [](const TempFolder& f, const std::string& in) { SymbolicLink(f, in, "LINK"); }, "LINK", false},
    {"symbolic link to a hard-linked file",
     [](const TempFolder& f, const std::string& in) {
       // The input first gets a second name, then a symbolic link leads to it, so the program has
       // to look at the file behind the link to see that it is shared.
       HardLink(f, in, "OTHER");
       SymbolicLink(f, in, "LINK");
     },
     "LINK", true},
    {"read-only folder", [](const TempFolder& f, const std::string&) { ::chmod(f.File("").c_str(), 0555); }, "IN",
     true},
};

// Written in place, the output would overwrite what is still to be read: the
// command refuses and the input keeps every byte. Where the write goes through
// a temporary file the input is read whole before it is replaced.
TEST(CliCodec, NeverWritesItsInputInPlace) {
  for (const CodecSide& side : kCodecSides) {
    for (const SelfOverwriteCase& c : kSelfOverwriteCases) {
      // Names the command and the row in a failure, which the nested loops would otherwise leave
      // unclear.
      SCOPED_TRACE(side.command + ", " + c.name);
      // Open to the unprivileged user the command runs as.
      const TempFolder folder;
      ::chmod(folder.File("").c_str(), 0777);
      ::chmod(folder.Write(side.in, side.input).c_str(), 0666);
      // Comes after the input is written and the permissions are opened: the links need an
      // existing file, and the read-only case sets 0555, which a later chmod to 0777 would undo.
      c.prepare(folder, side.in);
      // Taken after the links are made, so the comparison at the end finds a leftover temporary
      // file as well as a link that was lost.
      const std::vector<std::string> names_before = folder.Names();
      const std::string out = c.out == "IN" ? side.in : c.out;
      std::vector<std::string> arguments{side.command, side.in};
      // Goes between the command and the input, giving for example "decode -o LINK PARK.SV4". An
      // empty name leaves -o out and so tests the default output.
      if (!out.empty()) arguments.insert(arguments.begin() + 1, {"-o", out});
      CliOptions options;
      // Root may create files in a folder of mode 0555, so run as root the read-only case would
      // not be refused.
      options.unprivileged = true;
      const CliResult result = RunCli(folder.File(""), arguments, options);
      if (c.refused) {
        ExpectFailure(result, "pkbrle-cli: " + (out.empty() ? side.default_out : out) + " is the input " + side.in +
                                  " itself and would be written in place while it is read; name another output\n");
        EXPECT_EQ(TempFolder::Read(folder.File(side.in)), side.input);
      } else {
        ExpectSuccessInSilence(result);
        EXPECT_EQ(TempFolder::Read(folder.File(side.in)), side.output);
      }
      EXPECT_EQ(folder.Names(), names_before);
    }
  }
}

// Every file decodes, as in the window; a file cut inside a packet or with a
// trailer that does not check is still written, and the user is told which.
TEST(CliCodec, DecodeWritesADamagedFileAndSaysWhatIsWrong) {
  const TempFolder folder;
  Bytes wrong = kSavedGame;
  // The trailer is stored with its low byte first, so clearing the last byte turns 0147169C into
  // the 0047169C of the message.
  wrong.back() = 0x00;
  folder.Write("WRONG.SV4", wrong);
  folder.Write("CUT.SV4", Bytes(kSavedGame.begin(), kSavedGame.end() - 5));  // its first literal reaches the last 4
  folder.Write("PARK.SV4", kSavedGame);
  const std::string mismatch =
      "checksum mismatch: trailer 0047169C, saved game expects 0147169C, track design expects 0143C9A4";
  const CliResult result = RunCli(folder.File(""), {"decode", "WRONG.SV4", "CUT.SV4", "PARK.SV4"});
  // Damage is a warning and not a failure: the status stays 0, and the good file named last is
  // decoded without a message.
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "pkbrle-cli: WRONG.SV4: " + mismatch + "\npkbrle-cli: CUT.SV4: ends inside a packet\n");
  EXPECT_EQ(TempFolder::Read(folder.File("WRONG.SV4DECODED")), kImage);
  // The two-byte literal is still written in full, although its second byte lies where the trailer
  // is expected; decoding stops after it.
  EXPECT_EQ(TempFolder::Read(folder.File("CUT.SV4DECODED")), (Bytes{0x41, 0x42}));
  EXPECT_EQ(TempFolder::Read(folder.File("PARK.SV4DECODED")), kImage);
  // With standard input the image goes to standard output and the warning to standard error, so
  // the piped bytes stay free of text.
  const CliResult piped = RunCli(folder.File(""), {"decode", "-"}, StandardInput(wrong));
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, kImage);
  EXPECT_EQ(piped.err, "pkbrle-cli: standard input: " + mismatch + "\n");
}

// Standard input has no name to take a kind from, so encode makes a saved game unless --kind says
// otherwise. "-" also serves as an output name, which sends a named file to standard output.
TEST(CliCodec, StandardInputGoesToStandardOutputUnlessMinusOIsGiven) {
  const TempFolder folder;
  folder.Write("PARK.SV4", kSavedGame);
  const std::string here = folder.File("");
  EXPECT_EQ(RunCli(here, {"decode", "-"}, StandardInput(kSavedGame)).out, kImage);
  EXPECT_EQ(RunCli(here, {"encode", "-"}, StandardInput(kImage)).out, kSavedGame);
  EXPECT_EQ(RunCli(here, {"encode", "--kind", "td4", "-"}, StandardInput(kImage)).out, kTrackDesign);
  EXPECT_EQ(RunCli(here, {"decode", "-o", "-", "PARK.SV4"}).out, kImage);
  ExpectSuccessInSilence(RunCli(here, {"decode", "-o", "image.bin", "-"}, StandardInput(kSavedGame)));
  EXPECT_EQ(TempFolder::Read(folder.File("image.bin")), kImage);
  // One new file after five runs: those that wrote to standard output created nothing, not even a
  // file called "-".
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"PARK.SV4", "image.bin"}));
}

TEST(CliCodec, AnUnreadableInputWritesNothing) {
  const TempFolder folder;
  // On Linux a folder can be opened for reading and the error comes with the first read, yet the
  // message expected below is that of a file that cannot be opened.
  std::filesystem::create_directory(folder.File("PARK.SV4"));
  ExpectFailure(RunCli(folder.File(""), {"decode", "missing.SV4"}),
                "pkbrle-cli: Cannot open file missing.SV4: No such file or directory\n");
  ExpectFailure(RunCli(folder.File(""), {"decode", "PARK.SV4"}),
                "pkbrle-cli: Cannot open file PARK.SV4: Is a directory\n");
  // The output x must not exist afterwards: the input has to be opened before the output is made.
  ExpectFailure(RunCli(folder.File(""), {"encode", "-o", "x", "missing"}),
                "pkbrle-cli: Cannot open file missing: No such file or directory\n");
  // Here the default output would be the input's own name. The missing file is reported in place
  // of the refusal to overwrite, so the input is looked up first.
  ExpectFailure(RunCli(folder.File(""), {"encode", "nosuch.SV4"}),
                "pkbrle-cli: Cannot open file nosuch.SV4: No such file or directory\n");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"PARK.SV4"}));
}

TEST(CliCodec, AnOutputThatCannotBeCreatedLeavesNothingHalfWritten) {
  const TempFolder folder;
  folder.Write("PARK.SV4", kSavedGame);
  // A folder occupies the default output name, so the result cannot be put there even though its
  // parent folder can be written to.
  std::filesystem::create_directory(folder.File("PARK.SV4DECODED"));
  const std::string here = folder.File("");
  ExpectFailure(RunCli(here, {"decode", "-o", "no/such/folder/out", "PARK.SV4"}),
                "pkbrle-cli: Cannot create file no/such/folder/out: No such file or directory\n");
  ExpectFailure(RunCli(here, {"decode", "PARK.SV4"}),
                "pkbrle-cli: Cannot create file PARK.SV4DECODED: Is a directory\n");
  // The folder in the way is still there, and neither failure left a temporary file beside it.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"PARK.SV4", "PARK.SV4DECODED"}));
}

// A file-size limit makes the write fail even for root.
TEST(CliCodec, AFailedWriteKeepsTheOldFile) {
  const TempFolder folder;
  // The control byte 0x80 repeats the next byte 129 times, and the last four bytes are the
  // trailer. The image is therefore larger than the limit of 100 bytes set below, while the packed
  // file is far smaller.
  folder.Write("BIG.SV4", {0x80, 0x01, 0, 0, 0, 0});  // 129 bytes of image
  folder.Write("BIG.SV4DECODED", {1, 2, 3});
  CliOptions limited;
  limited.file_size_limit = 100;
  // The trailer of zeros does not check either, but the write error is the one message expected.
  ExpectFailure(RunCli(folder.File(""), {"decode", "BIG.SV4"}, limited),
                "pkbrle-cli: Stream write error on BIG.SV4DECODED: File too large\n");
  // The old three bytes survive because the new content does not take the place of the file until
  // it has been written completely.
  EXPECT_EQ(TempFolder::Read(folder.File("BIG.SV4DECODED")), (Bytes{1, 2, 3}));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"BIG.SV4", "BIG.SV4DECODED"}));
  CliOptions full_device;
  // Writes to this Linux device fail with "No space left on device", which tests standard output,
  // where there is no old file to keep.
  full_device.output_path = "/dev/full";
  ExpectFailure(RunCli(folder.File(""), {"decode", "-o", "-", "BIG.SV4"}, full_device),
                "pkbrle-cli: Stream write error on standard output: No space left on device\n");
}

TEST(CliCodec, SeveralInputsGoEachToItsDefaultNameAndAFailureStopsNoneOfThem) {
  const TempFolder folder;
  folder.Write("PARK.SV4", kSavedGame);
  folder.Write("RIDE.TD4", kTrackDesign);
  // Named by no command below; it has to be in the folder still when the names are compared at the
  // end.
  folder.Write("KEEP.SV4DECODED", kImage);
  const std::string here = folder.File("");
  ExpectSuccessInSilence(RunCli(here, {"decode", "PARK.SV4", "RIDE.TD4"}));
  EXPECT_EQ(TempFolder::Read(folder.File("PARK.SV4DECODED")), kImage);
  EXPECT_EQ(TempFolder::Read(folder.File("RIDE.TD4DECODED")), kImage);

  // Four inputs with four outcomes: a missing file, one encoded to its default name, one refused
  // because its default output is itself, and standard input sent to standard output.
  const CliResult result =
      RunCli(here, {"encode", "missing.SV4DECODED", "RIDE.TD4DECODED", "PARK.SV4", "-"}, StandardInput(kImage));
  // One failure is enough for status 2, although two of the four inputs were encoded.
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, kSavedGame);
  EXPECT_EQ(result.err,
            "pkbrle-cli: Cannot open file missing.SV4DECODED: No such file or directory\n"
            "pkbrle-cli: will not overwrite the input PARK.SV4; name the output with -o\n");
  EXPECT_EQ(TempFolder::Read(folder.File("RIDE.TD4ENCODED")), kTrackDesign);
  EXPECT_EQ(TempFolder::Read(folder.File("PARK.SV4")), kSavedGame);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"KEEP.SV4DECODED", "PARK.SV4", "PARK.SV4DECODED", "RIDE.TD4",
                                                      "RIDE.TD4DECODED", "RIDE.TD4ENCODED"}));
}

// Packets made for a test, with the saved-game trailer that checks, so a
// decode of them has nothing to warn about.
void WithTrailer(Bytes& packets) {
  std::uint8_t trailer[kTrailerSize];
  // The checksum covers the packets alone, so it has to be computed before the trailer is added to
  // the same buffer.
  StoreTrailer(TrailerFor(ComputeChecksum(packets.data(), std::ssize(packets)), PackedKind::kSavedGame), trailer);
  packets.insert(packets.end(), trailer, trailer + kTrailerSize);
}

// A small packed file that expands 64-fold streams through: the program never
// holds more than a fraction of the 258 MiB image, whole-buffer decoding would
// hold all of it.
TEST(CliCodec, StreamsADecompressionBombInBoundedMemory) {
  const TempFolder folder;
  Bytes packed;
  // 2^21 packets of two bytes make 4 MiB. Each stands for 129 zero bytes, so the image is 2^21 *
  // 129 bytes, or 258 MiB.
  for (int packet = 0; packet < (1 << 21); ++packet) packed.insert(packed.end(), {0x80, 0x00});
  WithTrailer(packed);
  folder.Write("BOMB.SV4", packed);
  // The image is thrown away, so that this process does not have to collect 258 MiB of captured
  // output.
  CliOptions to_nowhere;
  to_nowhere.output_path = "/dev/null";
  const CliResult result = RunCli(folder.File(""), {"decode", "-o", "-", "BOMB.SV4"}, to_nowhere);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // The peak is in kilobytes, so the limit is 128 MiB, just under half of the image.
  EXPECT_LT(result.peak_kilobytes, 128 << 10);
}

// A file of several windows, decoded in parts on the processors there are:
// the program holds a few windows, not the 32 MiB file and its 35 MiB image.
TEST(CliCodec, DecodesALargeFileInBoundedMemory) {
  const TempFolder folder;
  // A fixed seed gives the same file in every run, so a failure can be repeated.
  std::mt19937 random(9);
  Bytes packed;
  // A round adds 17 + 2 = 19 bytes, so the loop ends at most 18 bytes past 32 MiB and always after
  // a complete packet.
  while (packed.size() < (std::size_t{32} << 20)) {
    packed.push_back(0x0F);  // 16 bytes as they are, then one of them 3 times
    for (int i = 0; i < 16; ++i) packed.push_back(static_cast<std::uint8_t>(random()));
    packed.insert(packed.end(), {0xFE, static_cast<std::uint8_t>(random())});
  }
  WithTrailer(packed);
  folder.Write("LARGE.SV4", packed);
  // The program starts as a copy of this process: the bytes go first, so its
  // peak is its own.
  Bytes().swap(packed);
  const CliResult result = RunCli(folder.File(""), {"decode", "LARGE.SV4"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // The packed bytes were released before the program started, so they are read back now, when its
  // peak can no longer change.
  packed = TempFolder::Read(folder.File("LARGE.SV4"));
  ByteBuffer image;
  // Decoding the whole buffer at once in this process gives the reference for the file the program
  // decoded in parts.
  DecodeInto(packed.data(), std::ssize(packed), image);
  // Compared inside EXPECT_TRUE, so a mismatch does not print megabytes of bytes.
  EXPECT_TRUE(TempFolder::Read(folder.File("LARGE.SV4DECODED")) == Bytes(image.data(), image.data() + image.size()));
#ifndef PKBRLE_ADDRESS_SANITIZER
  // Not under the sanitizer, which holds the freed bytes back in this
  // process, and the program starts as its copy.
  EXPECT_LT(result.peak_kilobytes, 32 << 10);
#endif
}

// The folder is empty and the files named here do not exist, yet the messages are about usage: the
// arguments are checked before a file is opened. The row with "-x" after the file shows that
// options are recognised there too.
TEST(CliCodec, BadUsageIsExplained) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"decode"}, "no input file\nusage: pkbrle-cli decode [-o OUT] IN...\n"},
      {{"decode", "-o", "x", "a", "b"}, "-o takes one input file only\nusage: pkbrle-cli decode [-o OUT] IN...\n"},
      {{"decode", "-o", "", "a"}, "-o needs a file name\nusage: pkbrle-cli decode [-o OUT] IN...\n"},
      {{"decode", "--kind", "td4", "a"}, "unknown option '--kind'\nusage: pkbrle-cli decode [-o OUT] IN...\n"},
      {{"encode", "--kind", "td5", "a"},
       "invalid kind 'td5' (td4 or sv4)\nusage: pkbrle-cli encode [-o OUT] [--kind td4|sv4] IN...\n"},
      {{"encode", "a.SV4DECODED", "-o"},
       "option -o needs a value\nusage: pkbrle-cli encode [-o OUT] [--kind td4|sv4] IN...\n"},
      {{"verify"}, "no file to verify\nusage: pkbrle-cli verify [--json] FILE...\n"},
      {{"verify", "a", "-x"}, "unknown option '-x'\nusage: pkbrle-cli verify [--json] FILE...\n"},
  };
  const TempFolder folder;
  for (const auto& [arguments, message] : cases)
    ExpectFailure(RunCli(folder.File(""), arguments), "pkbrle-cli: " + message);
}

// The status is the worst over the files: 0 when they all check, 1 for a mismatch or a file too
// short, 2 when one cannot be read. In the last case the missing file raises the 1 of TINY to 2,
// and the files around it still get their lines.
TEST(CliVerify, PrintsALinePerFileAndExitsWithTheWorstResult) {
  const TempFolder folder;
  folder.Write("PARK.SV4", kSavedGame);
  folder.Write("RIDE.TD4", kTrackDesign);
  // Four bytes are a trailer and no packets, the smallest file that can check; TINY below has
  // three and is too short to hold a trailer.
  folder.Write("EMPTY.SV4", {0x7C, 0xA6, 0x01, 0x00});
  folder.Write("BAD.SV4", kWrongTrailer);
  folder.Write("TINY", {0x7C, 0xA6, 0x01});
  const struct {
    std::vector<std::string> files;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{"PARK.SV4", "RIDE.TD4", "EMPTY.SV4", "-"},
       0,
       "PARK.SV4: saved game, checksum OK\nRIDE.TD4: track design, checksum OK\n"
       "EMPTY.SV4: saved game, checksum OK\n-: track design, checksum OK\n",
       ""},
      {{"BAD.SV4", "PARK.SV4", "TINY"},
       1,
       "BAD.SV4: checksum mismatch: trailer 00000000, saved game expects 0147169C, track design expects 0143C9A4\n"
       "PARK.SV4: saved game, checksum OK\nTINY: too short for a checksum trailer\n",
       ""},
      {{"TINY", "missing", "PARK.SV4"},
       2,
       "TINY: too short for a checksum trailer\nPARK.SV4: saved game, checksum OK\n",
       "pkbrle-cli: Cannot open file missing: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"verify"};
    arguments.insert(arguments.end(), c.files.begin(), c.files.end());
    // Standard input is given in every case, but it is the first one that names "-" and reads the
    // track design from it.
    const CliResult result = RunCli(folder.File(""), arguments, StandardInput(kTrackDesign));
    testing::ExpectJsonAgrees(folder.File(""), arguments, StandardInput(kTrackDesign), result);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(std::string(result.out.begin(), result.out.end()), c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

// Files are read side by side: a large one named first still comes first,
// whatever finishes first, and standard input named twice is read once.
TEST(CliVerify, TellsFilesSideBySideInTheOrderTheyWereNamed) {
  const TempFolder folder;
  // 24 MiB of random bytes hardly pack, so this file takes much longer to check than the tiny ones
  // and would come last if lines were printed as files finish.
  Bytes image(24 << 20);
  std::mt19937 random(7);
  for (std::uint8_t& byte : image) byte = static_cast<std::uint8_t>(random());
  folder.Write("LARGE", image);
  // An assertion, because without this file the expected lines below would all be wrong for a
  // reason unrelated to order.
  ASSERT_EQ(RunCli(folder.File(""), {"encode", "-o", "LARGE.SV4", "LARGE"}).status, 0);
  folder.Write("PARK.SV4", kSavedGame);
  folder.Write("TINY", {0x7C, 0xA6, 0x01});
  std::vector<std::string> arguments{"verify"};
  std::string out;
  // Arguments and expected lines grow together, so the order of one is the order of the other:
  // twelve names in four rounds, then a missing file and standard input.
  for (int round = 0; round < 4; ++round) {
    arguments.insert(arguments.end(), {"LARGE.SV4", "PARK.SV4", "TINY"});
    out += "LARGE.SV4: saved game, checksum OK\nPARK.SV4: saved game, checksum OK\n"
           "TINY: too short for a checksum trailer\n";
  }
  arguments.insert(arguments.end(), {"missing", "-"});
  out += "-: track design, checksum OK\n";
  const CliResult result = RunCli(folder.File(""), arguments, StandardInput(kTrackDesign));
  // The missing file sets the status and has its message on standard error, while standard input,
  // named after it, still gets its line.
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(std::string(result.out.begin(), result.out.end()), out);
  EXPECT_EQ(result.err, "pkbrle-cli: Cannot open file missing: No such file or directory\n");

  // The first "-" reads standard input to its end. The second finds nothing left, and zero bytes
  // are too short for a trailer.
  const CliResult twice = RunCli(folder.File(""), {"verify", "-", "PARK.SV4", "-"}, StandardInput(kTrackDesign));
  EXPECT_EQ(std::string(twice.out.begin(), twice.out.end()),
            "-: track design, checksum OK\nPARK.SV4: saved game, checksum OK\n-: too short for a checksum trailer\n");
}

// Everything a terminal shows, until the program ends; `folder` is the working folder.
std::string RunOnATerminal(const std::string& folder, const std::vector<std::string>& arguments) {
  int terminal = -1;
  // The child gets the new terminal as its standard input, output and error, so the text read back
  // holds both output streams as a user would see them.
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    // execv takes pointers to non-const characters but does not write through them. They point
    // into `arguments`, which outlives the call.
    std::vector<char*> argv{const_cast<char*>(PKBRLE_CLI_PATH)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // If the folder or the program cannot be reached, the child leaves with _exit, so it does not
    // run the rest of the tests or the exit handlers copied from the parent.
    if (::chdir(folder.c_str()) == 0) ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  std::string shown;
  char chunk[4096];
  // Reading comes before waiting for the child: with a full terminal buffer the child would block
  // and never end. On Linux the read fails once the child has closed its side, so any result of 0
  // or less ends the loop.
  for (ssize_t got; (got = ::read(terminal, chunk, sizeof chunk)) > 0;)
    shown.append(chunk, static_cast<std::size_t>(got));
  ::close(terminal);
  ::waitpid(child, nullptr, 0);
  return shown;
}

TEST(CliCodec, ShowsProgressOnlyOnATerminal) {
  const TempFolder folder;
  Bytes packed;
  // 250 packets of two bytes and the trailer make 504 bytes. At offset 102 that is 102 * 100 / 504
  // = 20.2, shown as 20%, and at 408 it is 80.9, shown as 80%: fractions are dropped. A fifth
  // report would need offset 510, past the end. The four spaces between carriage returns then wipe
  // the last percentage off the line.
  for (int packet = 0; packet < 250; ++packet) packed.insert(packed.end(), {0xFF, 0x01});
  WithTrailer(packed);
  folder.Write("PARK.SV4", packed);
  // Every 51 packets, at read offsets 102, 204, 306 and 408 of 504 bytes.
  EXPECT_EQ(RunOnATerminal(folder.File(""), {"decode", "PARK.SV4"}), "\r 20%\r 40%\r 60%\r 80%\r    \r");
  // The same file again with captured streams: no progress may reach standard error, where scripts
  // look for messages.
  ExpectSuccessInSilence(RunCli(folder.File(""), {"decode", "PARK.SV4"}));
}

}  // namespace
}  // namespace pkb
