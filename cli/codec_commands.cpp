// pkbrle-cli decode, encode and verify.
#include <algorithm>
#include <exception>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "base/errors.h"
#include "base/file_names.h"
#include "base/usable_cores.h"
#include "cli/cli_common.h"
#include "cli/in_order.h"
#include "cli/json_output.h"
#include "codec/codec.h"
#include "codec/stream.h"
#include "codec/trailer_verdict.h"

namespace pkb::cli {

namespace {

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

// The input files, -o (with one input only), and --kind where the command has it.
CodecArguments CodecArgumentsOf(const ParsedArguments& parsed) {
  if (parsed.positional.empty()) throw UsageError("no input file");
  const std::optional<std::string> output = parsed.Value("-o");
  if (output && parsed.positional.size() > 1) throw UsageError("-o takes one input file only");
  if (output && output->empty()) throw UsageError("-o needs a file name");
  const std::optional<std::string> kind = parsed.Value("--kind");
  return {parsed.positional, output, kind ? std::optional(ParseKind(*kind)) : std::nullopt};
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

StreamWriter WriterOf(OutputFile& file) {
  return [&file](const std::uint8_t* bytes, std::int64_t count) { file.Write(bytes, count); };
}

// The input is opened first, so a missing one creates nothing; the output
// takes its bytes only when the whole stream has gone through.
int Decode(const ParsedArguments& arguments) {
  const CodecArguments parsed = CodecArgumentsOf(arguments);
  return ForEachInput(parsed, [&parsed](const std::string& input) {
    InputFile packed = OpenInput(input);
    OutputFile image = OpenOutputOf(OutputPath(parsed, input, DecodedName(input)), packed, input);
    const DecodedStream decoded =
        DecodeStreamChecked(ReaderOf(packed), WriterOf(image), OptionsFor(packed, TerminalProgress()));
    image.Commit();
    // Written all the same, as the window decodes any file; the user is told.
    if (const std::optional<std::string> warning = DecodeWarning(decoded.end))
      PrintError(DecodeNoteText(InputName(input), *warning));
  });
}

int Encode(const ParsedArguments& arguments) {
  const CodecArguments parsed = CodecArgumentsOf(arguments);
  return ForEachInput(parsed, [&parsed](const std::string& input) {
    const std::string output = OutputPath(parsed, input, EncodedName(input));
    // Open first: a missing input is that, not a name clash.
    InputFile image = OpenInput(input);
    // A name without DECODED stays as it is: the default would replace the input.
    if (!parsed.output && output == input && input != kStandardStream)
      throw UsageError("will not overwrite the input " + input + "; name the output with -o");
    OutputFile packed = OpenOutputOf(output, image, input);
    EncodeStream(ReaderOf(image), WriterOf(packed), parsed.kind.value_or(KindOfName(input)),
                 OptionsFor(image, TerminalProgress()));
    packed.Commit();
  });
}

// What the trailer of a packed file says.
struct TrailerCheck {
  std::optional<std::uint32_t> trailer;  // none when the file is too short for one
  std::uint32_t checksum = 0;            // of the bytes before the trailer
  std::optional<PackedKind> kind;        // whose trailer it is; none for a mismatch
};

// The file is read in blocks; only its last 4 bytes are kept.
TrailerCheck ReadTrailer(const std::string& file) {
  InputFile packed = OpenInput(file);
  const StreamTrailer end = ReadStreamTrailer(ReaderOf(packed), OptionsFor(packed));
  TrailerCheck check{end.trailer, end.checksum, std::nullopt};
  if (check.trailer) check.kind = KindOfTrailer(*check.trailer, check.checksum);
  return check;
}

// In the words the window shows on a packed file's name box.
std::string VerdictText(const TrailerCheck& check) { return pkb::CheckTrailer(check.trailer, check.checksum).text; }


Json VerdictJson(const std::string& file, const TrailerCheck& check) {
  Json verdict{{"file", file}};
  if (!check.trailer) {
    verdict["result"] = "too short";
    return verdict;
  }
  verdict["result"] = check.kind ? "ok" : "mismatch";
  if (check.kind) verdict["kind"] = std::string(KindName(*check.kind));
  verdict["trailer"] = *check.trailer;
  if (!check.kind)
    verdict["expected"] = {{"sv4", TrailerFor(check.checksum, PackedKind::kSavedGame)},
                           {"td4", TrailerFor(check.checksum, PackedKind::kTrackDesign)}};
  return verdict;
}

// A file's trailer, or why it could not be read.
struct VerifyOutcome {
  TrailerCheck check;
  std::exception_ptr error;
};

VerifyOutcome VerifyOne(const std::string& file) {
  try {
    return {ReadTrailer(file), nullptr};
  } catch (...) {
    return {{}, std::current_exception()};
  }
}

// Every file is checked, even after one that cannot be read. Files are read
// side by side, one a processor, and told in the order they were named; with
// --json the verdicts are one array, printed when every file has been read.
int Verify(const ParsedArguments& arguments) {
  const std::vector<std::string>& files = arguments.positional;
  if (files.empty()) throw UsageError("no file to verify");
  const bool json = arguments.Has(kJsonFlag);
  // Standard input named twice is read once after the other, not at once.
  const bool input_twice = std::count(files.begin(), files.end(), kStandardStream) > 1;
  Json verdicts = Json::array();
  int status = kSuccess;
  const auto report = [&](std::size_t index, VerifyOutcome& outcome) {
    const std::string& file = files[index];
    try {
      if (outcome.error) std::rethrow_exception(outcome.error);
      if (json)
        verdicts.push_back(VerdictJson(file, outcome.check));
      else
        std::cout << file << ": " << VerdictText(outcome.check) << '\n';
      if (!outcome.check.kind && status == kSuccess) status = kNegative;
    } catch (const PlatformError& error) {
      std::cout.flush();
      PrintError(error);
      verdicts.push_back({{"file", file}, {"result", "unreadable"}, {"error", MessageWithReason(error, ": ")}});
      status = kFailure;
    }
  };
  InOrder<VerifyOutcome>(files.size(), input_twice ? 1 : UsableCores(),
                         [&](std::size_t index) { return VerifyOne(files[index]); }, report);
  if (json) PrintJson(verdicts);
  return status;
}

const Option kOutputOption{"-o", "OUT",
                           "write to OUT ('-' for standard output) instead of the default name; one IN only"};

const Registration kDecodeCommand(
    {"decode",
     "decode [-o OUT] IN...",
     "Unpack each packed file IN into its plain image, by default IN with DECODED appended.",
     {kOutputOption},
     Decode});
const Registration kEncodeCommand(
    {"encode",
     "encode [-o OUT] [--kind td4|sv4] IN...",
     "Pack each plain image IN with a checksum trailer, by default into IN with DECODED turned into ENCODED.",
     {kOutputOption,
      {"--kind", "KIND", "td4 (track design) or sv4 (saved game); default: TD4 after the dot of IN, else sv4"}},
     Encode});
const Registration kVerifyCommand({"verify",
                                   "verify [--json] FILE...",
                                   "Check the checksum trailer of each packed FILE and tell its kind.",
                                   {JsonOption("print one JSON array with an object for each FILE")},
                                   Verify});

}  // namespace

}  // namespace pkb::cli
