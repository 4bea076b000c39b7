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

constexpr std::string_view kDecodeUsage = "decode [-o OUT] IN";
constexpr std::string_view kEncodeUsage = "encode [-o OUT] [--kind td4|sv4] IN";
constexpr std::string_view kVerifyUsage = "verify FILE...";
const std::string kStandardStream = "-";

struct CodecArguments {
  std::string input;
  std::optional<std::string> output;
  std::optional<PackedKind> kind;
};

enum class KindOption { kAccepted, kRejected };

PackedKind ParseKind(const std::string& text) {
  const std::string kind = UpperCase(text);
  if (kind == "TD4") return PackedKind::kTrackDesign;
  if (kind == "SV4") return PackedKind::kSavedGame;
  throw UsageError("invalid kind '" + text + "' (td4 or sv4)");
}

bool IsOption(const std::string& argument) { return argument.size() > 1 && argument.front() == '-'; }

CodecArguments ParseCodecArguments(Arguments arguments, KindOption kind_option) {
  CodecArguments parsed;
  std::optional<std::string> input;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool takes_value = argument == "-o" || (argument == "--kind" && kind_option == KindOption::kAccepted);
    if (takes_value && i + 1 == arguments.size()) throw UsageError("option " + argument + " needs a value");
    if (argument == "-o") {
      parsed.output = arguments[++i];
    } else if (takes_value) {
      parsed.kind = ParseKind(arguments[++i]);
    } else if (IsOption(argument)) {
      throw UsageError("unknown option '" + argument + "'");
    } else if (input) {
      throw UsageError("one input file only");
    } else {
      input = argument;
    }
  }
  if (!input) throw UsageError("no input file");
  parsed.input = *input;
  return parsed;
}

// -o if given; standard output for standard input; otherwise the input renamed.
std::string OutputPath(const CodecArguments& arguments, const std::string& renamed) {
  if (arguments.output) return *arguments.output;
  if (arguments.input == kStandardStream) return kStandardStream;
  return renamed;
}

int Decode(Arguments arguments) {
  const CodecArguments parsed = ParseCodecArguments(arguments, KindOption::kRejected);
  ByteBuffer bytes = ReadInput(parsed.input);
  ByteBuffer work;
  DecodeImage(bytes, work, TerminalProgress());
  WriteOutput(bytes, OutputPath(parsed, DecodedName(parsed.input)));
  return kSuccess;
}

int Encode(Arguments arguments) {
  const CodecArguments parsed = ParseCodecArguments(arguments, KindOption::kAccepted);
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
int Verify(Arguments files) {
  if (files.empty()) throw UsageError("no file to verify");
  for (const std::string& file : files)
    if (IsOption(file)) throw UsageError("unknown option '" + file + "'");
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

const Registration kDecodeCommand({"decode", kDecodeUsage, Decode});
const Registration kEncodeCommand({"encode", kEncodeUsage, Encode});
const Registration kVerifyCommand({"verify", kVerifyUsage, Verify});

}  // namespace

}  // namespace pkb::cli
