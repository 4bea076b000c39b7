// pkbrle-cli decode, encode and verify.
#include <iostream>
#include <optional>
#include <string>

#include "base/errors.h"
#include "base/file_names.h"
#include "cli/cli_common.h"
#include "codec/codec.h"
#include "codec/trailer_verdict.h"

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

PackedKind ParseKind(const std::string& text) {
  const std::string kind = UpperCase(text);
  if (kind == "TD4") return PackedKind::kTrackDesign;
  if (kind == "SV4") return PackedKind::kSavedGame;
  throw UsageError("invalid kind '" + text + "' (td4 or sv4)");
}

// One input file, and the options in `valued` (-o, and --kind for encode).
CodecArguments ParseCodecArguments(Arguments arguments, const std::set<std::string>& valued) {
  const ParsedArguments parsed = ParseArguments(arguments, {}, valued);
  if (parsed.positional.empty()) throw UsageError("no input file");
  if (parsed.positional.size() > 1) throw UsageError("one input file only");
  CodecArguments codec{parsed.positional.front(), std::nullopt, std::nullopt};
  if (const auto output = parsed.values.find("-o"); output != parsed.values.end()) codec.output = output->second;
  if (const auto kind = parsed.values.find("--kind"); kind != parsed.values.end()) codec.kind = ParseKind(kind->second);
  return codec;
}

// -o if given; standard output for standard input; otherwise the input renamed.
std::string OutputPath(const CodecArguments& arguments, const std::string& renamed) {
  if (arguments.output) return *arguments.output;
  if (arguments.input == kStandardStream) return kStandardStream;
  return renamed;
}

int Decode(Arguments arguments) {
  const CodecArguments parsed = ParseCodecArguments(arguments, {"-o"});
  ByteBuffer bytes = ReadInput(parsed.input);
  ByteBuffer work;
  DecodeImage(bytes, work, TerminalProgress());
  WriteOutput(bytes, OutputPath(parsed, DecodedName(parsed.input)));
  return kSuccess;
}

int Encode(Arguments arguments) {
  const CodecArguments parsed = ParseCodecArguments(arguments, {"-o", "--kind"});
  const std::string output = OutputPath(parsed, EncodedName(parsed.input));
  // Read first: a missing input is that, not a name clash.
  ByteBuffer bytes = ReadInput(parsed.input);
  // A name without DECODED stays as it is: the default would replace the input.
  if (!parsed.output && output == parsed.input && parsed.input != kStandardStream)
    throw UsageError("will not overwrite the input " + parsed.input + "; name the output with -o");
  ByteBuffer work;
  EncodeImage(bytes, parsed.kind.value_or(KindOfName(parsed.input)), work, TerminalProgress());
  WriteOutput(bytes, output);
  return kSuccess;
}

// Every file is checked, even after one that cannot be read.
int Verify(Arguments arguments) {
  const std::vector<std::string> files = ParseArguments(arguments, {}, {}).positional;
  if (files.empty()) throw UsageError("no file to verify");
  int status = kSuccess;
  for (const std::string& file : files) {
    try {
      const TrailerVerdict verdict = CheckTrailer(ReadInput(file));
      std::cout << file << ": " << verdict.text << '\n';
      if (!verdict.ok && status == kSuccess) status = kNegative;
    } catch (const PlatformError& error) {
      std::cout.flush();
      PrintError(error);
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
