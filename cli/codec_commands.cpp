// pkbrle-cli decode, encode and verify.
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "base/errors.h"
#include "base/file_names.h"
#include "base/hex_text.h"
#include "cli/cli_common.h"
#include "codec/codec.h"
#include "codec/stream.h"

namespace pkb::cli {

namespace {

constexpr std::string_view kDecodeUsage = "decode [-o OUT] IN...";
constexpr std::string_view kEncodeUsage = "encode [-o OUT] [--kind td4|sv4] IN...";
constexpr std::string_view kVerifyUsage = "verify FILE...";
const std::string kStandardStream = "-";

struct CodecArguments {
  std::vector<std::string> inputs;
  std::optional<std::string> output;
  std::optional<PackedKind> kind;
};

PackedKind ParseKind(const std::string& text) {
  const std::string kind = UpperCase(text);
  if (kind == "TD4") return PackedKind::kTrackDesign;
  if (kind == "SV4") return PackedKind::kSavedGame;
  throw UsageError("invalid kind '" + text + "' (td4 or sv4)");
}

// The input files, and the options in `valued` (-o, and --kind for encode).
CodecArguments ParseCodecArguments(Arguments arguments, const std::set<std::string>& valued) {
  ParsedArguments parsed = ParseArguments(arguments, {}, valued);
  if (parsed.positional.empty()) throw UsageError("no input file");
  CodecArguments codec{std::move(parsed.positional), std::nullopt, std::nullopt};
  if (const auto output = parsed.values.find("-o"); output != parsed.values.end()) codec.output = output->second;
  if (codec.output && codec.inputs.size() > 1) throw UsageError("-o takes one input file only");
  if (const auto kind = parsed.values.find("--kind"); kind != parsed.values.end()) codec.kind = ParseKind(kind->second);
  return codec;
}

// -o if given; standard output for standard input; otherwise the input renamed.
std::string OutputPath(const CodecArguments& arguments, const std::string& input, const std::string& renamed) {
  if (arguments.output) return *arguments.output;
  if (input == kStandardStream) return kStandardStream;
  return renamed;
}

// Runs `command` on each input. A single input's error ends the command as any
// error does; of several, a failing one is reported and the rest still run,
// and the status is a failure at the end.
int ForEachInput(const CodecArguments& arguments, const std::function<void(const std::string&)>& command) {
  if (arguments.inputs.size() == 1) {
    command(arguments.inputs.front());
    return kSuccess;
  }
  int status = kSuccess;
  for (const std::string& input : arguments.inputs) {
    try {
      command(input);
    } catch (const PlatformError& error) {
      PrintError(error);
      status = kFailure;
    } catch (const UsageError& error) {
      PrintError(error.what());
      status = kFailure;
    }
  }
  return status;
}

StreamReader ReaderOf(InputFile& file) {
  return [&file](std::uint8_t* into, std::int64_t count) { return file.Read(into, count); };
}

StreamWriter WriterOf(OutputFile& file) {
  return [&file](const std::uint8_t* bytes, std::int64_t count) { file.Write(bytes, count); };
}

// The input is opened first, so a missing one creates nothing; the output
// takes its bytes only when the whole stream has gone through.
int Decode(Arguments arguments) {
  const CodecArguments parsed = ParseCodecArguments(arguments, {"-o"});
  return ForEachInput(parsed, [&parsed](const std::string& input) {
    InputFile packed = OpenInput(input);
    OutputFile image = OpenOutput(OutputPath(parsed, input, DecodedName(input)));
    DecodeStream(ReaderOf(packed), WriterOf(image), {TerminalProgress(), packed.expected_size()});
    image.Commit();
  });
}

int Encode(Arguments arguments) {
  const CodecArguments parsed = ParseCodecArguments(arguments, {"-o", "--kind"});
  return ForEachInput(parsed, [&parsed](const std::string& input) {
    const std::string output = OutputPath(parsed, input, EncodedName(input));
    // Open first: a missing input is that, not a name clash.
    InputFile image = OpenInput(input);
    // A name without DECODED stays as it is: the default would replace the input.
    if (!parsed.output && output == input && input != kStandardStream)
      throw UsageError("will not overwrite the input " + input + "; name the output with -o");
    OutputFile packed = OpenOutput(output);
    EncodeStream(ReaderOf(image), WriterOf(packed), parsed.kind.value_or(KindOfName(input)),
                 {TerminalProgress(), image.expected_size()});
    packed.Commit();
  });
}

struct Verdict {
  std::string text;
  bool ok;
};

Verdict CheckTrailer(const StreamTrailer& packed) {
  const std::optional<std::uint32_t> trailer = packed.trailer;
  if (!trailer) return {"too short for a checksum trailer", false};
  const std::uint32_t checksum = packed.checksum;
  const std::optional<PackedKind> kind = KindOfTrailer(*trailer, checksum);
  if (kind == PackedKind::kSavedGame) return {"saved game, checksum OK", true};
  if (kind == PackedKind::kTrackDesign) return {"track design, checksum OK", true};
  return {"checksum mismatch: trailer " + HexWord(*trailer) + ", saved game expects " +
              HexWord(TrailerFor(checksum, PackedKind::kSavedGame)) + ", track design expects " +
              HexWord(TrailerFor(checksum, PackedKind::kTrackDesign)),
          false};
}

// Every file is checked, even after one that cannot be read.
int Verify(Arguments arguments) {
  const std::vector<std::string> files = ParseArguments(arguments, {}, {}).positional;
  if (files.empty()) throw UsageError("no file to verify");
  int status = kSuccess;
  for (const std::string& file : files) {
    try {
      InputFile packed = OpenInput(file);
      const Verdict verdict = CheckTrailer(ReadStreamTrailer(ReaderOf(packed)));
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
