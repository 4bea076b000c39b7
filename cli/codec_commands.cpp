// pkbrle-cli decode, encode and verify.
#include <iostream>
#include <optional>
#include <string>

#include "base/errors.h"
#include "base/file_names.h"
#include "base/hex_text.h"
#include "cli/cli_common.h"
#include "codec/codec.h"

namespace pkb::cli {

namespace {

const std::string kStandardStream = "-";

struct CodecArguments {
  std::string input;
  std::optional<std::string> output;
  std::optional<PackedKind> kind;
};

PackedKind ParseKind(const std::string& text) {
  const std::string kind = UpperCase(text);
  if (kind == "TD4") return PackedKind::kTrackDesign;
  if (kind == "SV4") return PackedKind::kSavedGame;
  throw UsageError("invalid kind '" + text + "' (td4 or sv4)");
}

// One input file, -o, and --kind where the command has it.
CodecArguments CodecArgumentsOf(const ParsedArguments& parsed) {
  if (parsed.positional.empty()) throw UsageError("no input file");
  if (parsed.positional.size() > 1) throw UsageError("one input file only");
  const std::optional<std::string> kind = parsed.Value("--kind");
  return {parsed.positional.front(), parsed.Value("-o"), kind ? std::optional(ParseKind(*kind)) : std::nullopt};
}

// -o if given; standard output for standard input; otherwise the input renamed.
std::string OutputPath(const CodecArguments& arguments, const std::string& renamed) {
  if (arguments.output) return *arguments.output;
  if (arguments.input == kStandardStream) return kStandardStream;
  return renamed;
}

int Decode(const ParsedArguments& arguments) {
  const CodecArguments parsed = CodecArgumentsOf(arguments);
  ByteBuffer bytes = ReadInput(parsed.input);
  ByteBuffer work;
  DecodeImage(bytes, work, TerminalProgress());
  WriteOutput(bytes, OutputPath(parsed, DecodedName(parsed.input)));
  return kSuccess;
}

int Encode(const ParsedArguments& arguments) {
  const CodecArguments parsed = CodecArgumentsOf(arguments);
  const std::string output = OutputPath(parsed, EncodedName(parsed.input));
  // A name without DECODED stays as it is: the default would replace the input.
  if (!parsed.output && output == parsed.input && parsed.input != kStandardStream)
    throw UsageError("will not overwrite the input " + parsed.input + "; name the output with -o");
  ByteBuffer bytes = ReadInput(parsed.input);
  ByteBuffer work;
  EncodeImage(bytes, parsed.kind.value_or(KindOfName(parsed.input)), work, TerminalProgress());
  WriteOutput(bytes, output);
  return kSuccess;
}

struct Verdict {
  std::string text;
  bool ok;
};

Verdict CheckTrailer(const ByteBuffer& packed) {
  const std::optional<std::uint32_t> trailer = StoredTrailer(packed);
  if (!trailer) return {"too short for a checksum trailer", false};
  const std::uint32_t checksum = ComputeChecksum(packed.data(), packed.size() - kTrailerSize);
  const std::optional<PackedKind> kind = KindOfTrailer(*trailer, checksum);
  if (kind == PackedKind::kSavedGame) return {"saved game, checksum OK", true};
  if (kind == PackedKind::kTrackDesign) return {"track design, checksum OK", true};
  return {"checksum mismatch: trailer " + HexWord(*trailer) + ", saved game expects " +
              HexWord(TrailerFor(checksum, PackedKind::kSavedGame)) + ", track design expects " +
              HexWord(TrailerFor(checksum, PackedKind::kTrackDesign)),
          false};
}

// Every file is checked, even after one that cannot be read.
int Verify(const ParsedArguments& arguments) {
  const std::vector<std::string>& files = arguments.positional;
  if (files.empty()) throw UsageError("no file to verify");
  int status = kSuccess;
  for (const std::string& file : files) {
    try {
      const Verdict verdict = CheckTrailer(ReadInput(file));
      std::cout << file << ": " << verdict.text << '\n';
      if (!verdict.ok && status == kSuccess) status = kNegative;
    } catch (const PlatformError& error) {
      std::cout.flush();
      PrintError(error.what());
      status = kFailure;
    }
  }
  return status;
}

const Option kOutputOption{"-o", "OUT", "write to OUT ('-' for standard output) instead of the default name"};

const Registration kDecodeCommand(
    {"decode",
     "decode [-o OUT] IN",
     "Unpack the packed file IN into its plain image, by default IN with DECODED appended.",
     {kOutputOption},
     Decode});
const Registration kEncodeCommand(
    {"encode",
     "encode [-o OUT] [--kind td4|sv4] IN",
     "Pack the plain image IN with a checksum trailer, by default into IN with DECODED turned into ENCODED.",
     {kOutputOption,
      {"--kind", "KIND", "td4 (track design) or sv4 (saved game); default: TD4 after the dot of IN, else sv4"}},
     Encode});
const Registration kVerifyCommand(
    {"verify", "verify FILE...", "Check the checksum trailer of each packed FILE and tell its kind.", {}, Verify});

}  // namespace

}  // namespace pkb::cli
