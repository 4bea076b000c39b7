// pkbrle-cli patch create, apply, info and merge: patches over the decoded
// images of packed files. A packed file is worked on as its image and
// written back packed with its own kind of trailer, checked by a decode of
// the result before it replaces anything.
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "base/hex_text.h"
#include "cli/cli_common.h"
#include "cli/diff_output.h"
#include "cli/json_output.h"
#include "codec/repack.h"
#include "patch/patch.h"
#include "patch/patch_file.h"

namespace pkb::cli {

namespace {

const std::string kStandardStream = "-";
// Handed to the patch library as the tool's name and version when a patch is created or merged.
const std::string kTool = "pkbrle-cli " PKBRLE_VERSION;

// Shared by all four commands and defined above them, because their registrations copy it while
// this file's statics are initialised in order.
const Option kPlainOption{"--plain", "", "take the files as they are, without decoding packed ones"};

// With --plain the file's bytes are taken as the image; the result also carries packed_as, which
// merge passes on to the metadata.
OpenedImage ReadImage(const std::string& path, const ParsedArguments& parsed) {
  return ImageOf(ReadInput(path), parsed.Has("--plain"));
}

// The exit status a refusal ends the command with.
int StatusOf(const PatchError& error) {
  // A patch that does not fit the file is a negative result (1), like a mismatch; every other
  // refusal is a failure (2).
  return error.fault() == PatchError::Fault::kWrongBase ? kNegative : kFailure;
}

// Of two statuses, the worse.
int Worse(int a, int b) { return std::max(a, b); }

// A value that is not recorded leaves its key out, so a part with neither is an empty object and
// not null.
Json SizeAndCrc(const std::optional<std::int64_t>& size, const std::optional<std::uint32_t>& crc) {
  Json part = Json::object();
  if (size) part["size"] = *size;
  if (crc) part["crc32"] = HexWord(*crc);
  return part;
}

// --- create ------------------------------------------------------------------

int Create(const ParsedArguments& parsed) {
  if (parsed.positional.size() != 2) throw UsageError("give SOURCE and TARGET");
  const std::string word = parsed.Value("--format").value_or("bps");
  const std::optional<PatchFormat> format = FormatOfWord(word);
  // Checked before either file is read, as is an empty -o.
  if (!format) throw UsageError("invalid format '" + word + "' (bps, ips or text)");
  const std::string& target_path = parsed.positional[1];
  const std::optional<std::string> output = parsed.Value("-o");
  if (output && output->empty()) throw UsageError("-o needs a file name");
  try {
    // The patch is complete in memory before WriteWhole is called, so a PatchError leaves no
    // output behind.
    const ByteBuffer patch = CreateFilePatch(*format, ReadInput(parsed.positional[0]), ReadInput(target_path),
                                             parsed.Has("--plain"), kTool);
    // Without -o the name comes from TARGET: "b.sv4" gives "b.sv4.bps" in the default format. A
    // TARGET from standard input has no name to extend, so its patch goes to standard output.
    WriteWhole(output.value_or(target_path == kStandardStream ? kStandardStream
                                                              : target_path + FormatExtension(*format)),
              patch);
  } catch (const PatchError& error) {
    PrintError(error.what());
    return kFailure;
  }
  return kSuccess;
}

// RunCommand hands this option list to ParseArguments and prints it as the help, so an option that
// Create reads belongs here as well.
const Registration kCreate(
    {"patch create",
     "patch create [--format bps|ips|text] [--plain] [-o PATCH] SOURCE TARGET",
     "Write the patch that turns SOURCE into TARGET; packed files are decoded first.",
     {{"--format", "FORMAT", "bps (checked, the default), ips (checks nothing) or text (readable)"},
      kPlainOption,
      {"-o", "PATCH", "write to PATCH ('-' for standard output); default: TARGET with .bps, .ips or .txt added"}},
     Create});

// --- apply -------------------------------------------------------------------

// The patch, read whole and checked before any file is looked at.
struct CheckedPatch {
  // Kept beside the summary because applying needs the whole patch again, once for each FILE.
  ByteBuffer bytes;
  PatchSummary summary;
};

// An empty result means the message has already been printed, so callers just return kFailure.
// Errors in reading the file itself are not caught here.
std::optional<CheckedPatch> ReadPatch(const std::string& path) {
  ByteBuffer bytes = ReadInput(path);
  if (!FormatOfPatch(bytes)) {
    PrintError(InputName(path) + ": not a BPS, IPS or text patch");
    return std::nullopt;
  }
  try {
    // Has to be taken before bytes is moved into the result.
    PatchSummary summary = SummaryOfPatch(bytes);
    return CheckedPatch{std::move(bytes), std::move(summary)};
  } catch (const PatchError& error) {
    PrintError(InputName(path) + ": " + error.what());
    return std::nullopt;
  }
}

// Where the patched FILE goes.
std::string OutputOf(const ParsedArguments& parsed, const std::string& file) {
  // An explicit -o wins. A FILE of "-" goes back out as "-", since standard input has no name to
  // derive one from; otherwise "a.sv4" becomes "a-patched.sv4".
  if (const std::optional<std::string> output = parsed.Value("-o")) return *output;
  if (parsed.Has("--in-place") || file == kStandardStream) return file;
  return PatchedName(file);
}

// One FILE's line, in words or as JSON: on standard output, or on standard
// error where the patched bytes go to standard output.
void PrintOutcome(const ParsedArguments& parsed, const std::string& file, const std::string& result,
                  const std::string& detail) {
  // In words, the result is left out when it is "patched", as the detail already starts with that:
  // "a.sv4: patched into a-patched.sv4". Other results stand before the detail: "a.sv4: wrong
  // base: ...".
  const Json outcome = {{"file", file}, {"result", result}, {"detail", detail}};
  const bool beside_the_bytes = OutputOf(parsed, file) == kStandardStream;
  if (parsed.Has(kJsonFlag) && !beside_the_bytes) return PrintJson(outcome);
  // Lines already collected for standard output go out first, so they keep their place before a
  // line on standard error.
  std::cout.flush();
  std::ostream& lines = beside_the_bytes ? std::cerr : std::cout;
  // The dump stays on one line, and bytes in a file name that are not valid UTF-8 are replaced;
  // the library's default handler would throw on them.
  if (parsed.Has(kJsonFlag))
    lines << outcome.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  else
    lines << InputName(file) << ": " << (result == "patched" ? "" : result + ": ") << detail << '\n';
}

// Reads FILE, applies the patch, packs a packed one again and writes it;
// returns the status for this FILE.
int ApplyToFile(const ParsedArguments& parsed, const CheckedPatch& patch, const std::string& file) {
  PatchedFile patched;
  try {
    // Reading, patching and packing all finish in memory before WriteWhole below, which is what
    // makes "nothing written" true for a refusal and lets --in-place use the same name for input
    // and output.
    patched = ApplyFilePatch(patch.bytes, ReadInput(file), parsed.Has("--plain"));
  } catch (const PatchError& error) {
    PrintOutcome(parsed, file, error.fault() == PatchError::Fault::kWrongBase ? "wrong base" : "failed",
                 std::string(error.what()) + "; nothing written");
    return StatusOf(error);
  }
  const std::string output = OutputOf(parsed, file);
  WriteWhole(output, patched.bytes);
  // "-" for both input and output also makes the two names equal, so it is kept out of the
  // in-place wording; the next line then replaces the detail for any output to "-".
  std::string detail = output == file && file != kStandardStream ? "patched in place" : "patched into " + output;
  if (output == kStandardStream) detail = "patched onto standard output";
  if (patched.packed_as) detail += ", packed and checked";
  if (!patched.base_checked) detail += " (IPS checks nothing: the base was not checked)";
  PrintOutcome(parsed, file, "patched", detail);
  return kSuccess;
}

// Checks the options first, then reads the patch once for all files. One FILE's refusal or I/O
// error is reported and the loop goes on with the next.
int Apply(const ParsedArguments& parsed) {
  if (parsed.positional.size() < 2) throw UsageError("give PATCH and FILE");
  const std::vector<std::string> files(parsed.positional.begin() + 1, parsed.positional.end());
  const std::optional<std::string> output = parsed.Value("-o");
  if (output && parsed.Has("--in-place")) throw UsageError("give -o or --in-place, not both");
  // Every FILE would otherwise be written to the same name, each replacing the one before.
  if (output && files.size() > 1) throw UsageError("-o takes one FILE only");
  if (output && output->empty()) throw UsageError("-o needs a file name");
  const std::optional<CheckedPatch> patch = ReadPatch(parsed.positional[0]);
  if (!patch) return kFailure;
  int status = kSuccess;
  for (const std::string& file : files) {
    try {
      // Keeps the highest status so far: a wrong base (1) followed by a success (0) still ends as
      // 1.
      status = Worse(status, ApplyToFile(parsed, *patch, file));
    } catch (const PlatformError& error) {
      // Puts the results of earlier files ahead of this message when both streams go to the same
      // place.
      std::cout.flush();
      PrintError(error);
      // Plain assignment loses nothing, as kFailure is already the worst status.
      status = kFailure;
    }
  }
  return status;
}

const Registration kApply(
    {"patch apply",
     "patch apply [--plain] [-o OUT | --in-place] [--json] PATCH FILE...",
     "Apply PATCH (BPS, IPS or text) to each FILE, checked before and after; a packed FILE is written back packed.",
     {kPlainOption,
      {"-o", "OUT", "write to OUT ('-' for standard output); one FILE only"},
      {"--in-place", "", "replace each FILE, whole or not at all; default: FILE with -patched before the extension"},
      JsonOption("print each FILE's result as a JSON object on a line of its own")},
     Apply});

// --- info --------------------------------------------------------------------

void PrintSummary(const PatchSummary& summary, bool json) {
  // Serves both as the label of the last text line and as the key of the count in the JSON object,
  // so a script finds the count under a key that depends on the format.
  const char* records = summary.format == PatchFormat::kBps ? "actions"
                        : summary.format == PatchFormat::kIps ? "records"
                                                              : "runs";
  if (json) {
    Json info = {{"format", FormatWord(summary.format)},
                 {"source", SizeAndCrc(summary.source_size, summary.source_crc)},
                 {"target", SizeAndCrc(summary.target_size, summary.target_crc)},
                 {records, summary.records}};
    if (summary.format == PatchFormat::kBps) {
      // With exceptions turned off, metadata that is not JSON gives a discarded value. It is then
      // stored as a string, while valid JSON is nested as it is: {"a":1} becomes an object, plain
      // words become a quoted string.
      const Json metadata = Json::parse(summary.metadata, nullptr, false);
      info["metadata"] = metadata.is_discarded() ? Json(summary.metadata) : metadata;
    }
    PrintJson(info);
    return;
  }
  // Prints "not recorded" when both are absent, and otherwise what there is: "120 bytes", or the
  // size and the CRC32 with a comma between.
  const auto line = [](const char* what, const std::optional<std::int64_t>& size,
                       const std::optional<std::uint32_t>& crc) {
    std::cout << what << ": ";
    if (!size && !crc) std::cout << "not recorded";
    if (size) std::cout << *size << " bytes";
    if (crc) std::cout << (size ? ", " : "") << "CRC32 " << HexWord(*crc);
    std::cout << '\n';
  };
  std::cout << "format: " << FormatName(summary.format) << '\n';
  line("source", summary.source_size, summary.source_crc);
  line("target", summary.target_size, summary.target_crc);
  if (summary.format == PatchFormat::kBps) std::cout << "metadata: " << summary.metadata << '\n';
  std::cout << records << ": " << summary.records << '\n';
}

int Info(const ParsedArguments& parsed) {
  if (parsed.positional.size() != 1) throw UsageError("give one PATCH");
  const std::optional<CheckedPatch> patch = ReadPatch(parsed.positional[0]);
  if (!patch) return kFailure;
  const bool json = parsed.Has(kJsonFlag);
  const std::optional<std::string> source_path = parsed.Value("--source");
  std::optional<OpenedImage> source;
  // Read before the summary is printed, so a FILE that cannot be read ends the command with
  // nothing on standard output.
  if (source_path) source = ReadImage(*source_path, parsed);
  PrintSummary(patch->summary, json);
  if (!source) return kSuccess;
  try {
    const ByteBuffer target = ApplyPatch(patch->bytes, source->image).target;
    // Only the length both images share is compared: with 100 and 120 bytes the runs cover the
    // first 100, and PrintSizes reports the rest. Its result is not used, because a difference is
    // what a patch is for and does not change the status.
    PrintRuns(source->image, target, 0, std::min(source->image.size(), target.size()), json);
    PrintSizes(*source_path, "the patched file", {source->image.size(), target.size()}, json);
  } catch (const PatchError& error) {
    // The refusal is part of the requested report, so it goes to standard output after the
    // summary; the status still tells a wrong base from other faults.
    if (json)
      PrintJson({{"file", *source_path}, {"result", "refused"}, {"detail", error.what()}});
    else
      std::cout << InputName(*source_path) << ": " << error.what() << '\n';
    return StatusOf(error);
  }
  return kSuccess;
}

const Registration kInfo(
    {"patch info",
     "patch info [--json] [--source FILE] [--plain] PATCH",
     "Print the format, the source and target sizes and CRC32s and the metadata of PATCH.",
     {JsonOption("print the patch as one JSON object, then each run as diff --json does"),
      {"--source", "FILE", "apply the patch to FILE and print the changed runs as diff does"},
      kPlainOption},
     Info});

// --- merge -------------------------------------------------------------------

int Merge(const ParsedArguments& parsed) {
  const std::optional<std::string> output = parsed.Value("-o");
  if (!output || output->empty()) throw UsageError("give the merged patch's name with -o");
  if (parsed.positional.size() < 2) throw UsageError("give SOURCE and a PATCH");
  // Every patch below is applied to this one image, never to the result of another patch, so all
  // targets can be compared with the same source.
  const OpenedImage source = ReadImage(parsed.positional[0], parsed);
  const std::vector<std::string> names(parsed.positional.begin() + 1, parsed.positional.end());
  std::vector<ByteBuffer> targets;
  std::optional<PatchFormat> format;
  for (const std::string& name : names) {
    const std::optional<CheckedPatch> patch = ReadPatch(name);
    if (!patch) return kFailure;
    // The first patch decides the format of the merged one; the others may be in any format.
    if (!format) format = patch->summary.format;
    try {
      // One target is added for each name, in order, and a failure returns at once, so an index
      // into targets is also an index into names.
      targets.push_back(ApplyPatch(patch->bytes, source.image).target);
    } catch (const PatchError& error) {
      PrintError(InputName(name) + ": " + error.what() + "; nothing written");
      return StatusOf(error);
    }
  }
  const MergedTargets merged = MergeTargets(source.image, targets);
  const bool json = parsed.Has(kJsonFlag);
  // All overlaps are listed before the merge is refused, so one call shows every conflict. The
  // indexes in an overlap select the patch names as given on the command line.
  for (const PatchOverlap& overlap : merged.overlaps) {
    if (json)
      PrintJson({{"patch1", names[overlap.first]},
                 {"patch2", names[overlap.second]},
                 {"start", overlap.run.first},
                 {"end", overlap.run.last}});
    else
      std::cout << names[overlap.first] << " and " << names[overlap.second] << " both change "
                << HexOffset(overlap.run.first) << ' ' << HexOffset(overlap.run.last) << '\n';
  }
  // Without a combined target nothing is written, and the overlap counts as a negative result, not
  // as a failure.
  if (!merged.target) {
    std::cout.flush();
    PrintError("the patches overlap; nothing written");
    return kNegative;
  }
  try {
    // The format is set by now, because at least two positional arguments mean the loop ran at
    // least once. The metadata is built from how SOURCE was packed, not from the metadata of the
    // patches merged.
    WriteWhole(*output, CreatePatch(*format, source.image, *merged.target, PatchMetadata(source.packed_as, kTool)));
  } catch (const PatchError& error) {
    PrintError(error.what());
    return kFailure;
  }
  return kSuccess;
}

const Registration kMerge(
    {"patch merge",
     "patch merge -o OUT [--plain] [--json] SOURCE PATCH...",
     "Combine patches made on SOURCE into one, in the first PATCH's format; none may change a byte another changes.",
     {{"-o", "OUT", "write the merged patch to OUT ('-' for standard output)"},
      kPlainOption,
      JsonOption("print each overlap as a JSON object on a line of its own")},
     Merge});

}  // namespace

}  // namespace pkb::cli
