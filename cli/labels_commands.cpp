// pkbrle-cli labels and set: the values a labels file names, listed, exported
// as a Kaitai Struct description, and written by name.
#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/hex_text.h"
#include "cli/cli_common.h"
#include "cli/json_output.h"
#include "cli/labels_common.h"
#include "cli/record_output.h"
#include "codec/codec.h"
#include "codec/repack.h"
#include "labels/ksy_export.h"
#include "labels/leaf_records.h"
#include "labels/leaf_values.h"
#include "labels/recipe.h"

namespace pkb::cli {

namespace {

// --- labels ----------------------------------------------------------------

// Prints each leaf it is shown, and counts those past the end.
class LeafPrinter : public LeafVisitor {
 public:
  // `only` is kept as a view, so the string behind it must outlive the printer.
  LeafPrinter(ImageBytes image, RecordFormat format, std::string_view only)
      : image_(image), only_(only), format_(format), records_(CoreFormatOf(format)) {}

  void Visit(const Leaf& leaf, std::string_view name) override {
    // The filter comes before both counters, so shown() and past_the_end() speak only of the
    // leaves that --only picked.
    if (!only_.empty() && !Within(name)) return;
    ++shown_;
    const LeafValue value = ReadLeaf(leaf, image_);
    // A value past the end is counted but still printed, so the listing has an entry for each leaf
    // picked.
    if (!value.present) ++past_the_end_;
    std::string& out = output_.text();
    // All formats but text take the record as `records_` appends it; no line end is added here,
    // only a check whether the output is due to be written.
    if (format_ != RecordFormat::kText) {
      records_.Append(out, leaf, name, value);
      output_.FlushWhenFull();
      return;
    }
    AppendHexOffset(out, leaf.offset);
    out += ' ';
    out += name;
    out += " = ";
    AppendLeafText(out, leaf, value);
    output_.EndLine();
  }

  [[nodiscard]] std::int64_t shown() const { return shown_; }
  [[nodiscard]] std::int64_t past_the_end() const { return past_the_end_; }

 private:
  // The leaf `only` names, or one of the leaves of the element or label it names.
  [[nodiscard]] bool Within(std::string_view name) const {
    // The character after the prefix decides: "cars" picks "cars", "cars[3]" and "cars.speed", but
    // not "cars2". The length is compared first, so the index that follows is within the name.
    if (!name.starts_with(only_)) return false;
    return name.size() == only_.size() || name[only_.size()] == '[' || name[only_.size()] == '.';
  }

  ImageBytes image_;
  std::string_view only_;
  RecordFormat format_;
  LeafRecordWriter records_;
  OutputText output_;
  std::int64_t shown_ = 0;
  std::int64_t past_the_end_ = 0;
};

int ExportKsyOf(const ParsedArguments& parsed) {
  if (parsed.positional.size() != 1)
    throw UsageError(parsed.positional.empty() ? "missing labels file" : "--ksy takes the labels file only");
  // These options concern values read from a FILE, and --ksy reads none, so they are refused
  // instead of being silently ignored.
  if (parsed.Has("--decode") || parsed.Has(kJsonFlag) || parsed.Value(kFormatOptionName) || parsed.Value("--only"))
    throw UsageError("--ksy goes with no other option");
  const std::unique_ptr<LeafLayout> layout = ReadLabelsFile(parsed.positional[0]);
  const KsyExport exported = ExportKsy(layout->labels());
  // The text is checked before anything is printed, so labels that cannot be exported give an
  // error and no partial description.
  if (!exported.text) throw PlatformError(exported.fault);
  std::cout << *exported.text;
  return kSuccess;
}

// The labels [first, last) of the file that --only picks: all without it.
std::pair<std::size_t, std::size_t> LabelsPicked(const LeafLayout& layout, const std::string& only) {
  if (only.empty()) return {0, layout.labels().labels.size()};
  // find gives npos, the largest value, when the character is absent, so min picks whichever comes
  // first: "cars[2].speed" is cut at 4 to "cars", and a name with neither character is kept whole.
  const std::size_t end = std::min(only.find('['), only.find('.'));
  const std::optional<std::size_t> label = layout.FindLabel(only.substr(0, end));
  if (!label) throw PlatformError("no label is called " + only);
  return {*label, *label + 1};
}

int Labels(const ParsedArguments& parsed) {
  if (parsed.Has("--ksy")) return ExportKsyOf(parsed);
  if (parsed.positional.size() < 2)
    throw UsageError(parsed.positional.empty() ? "missing labels file" : "missing file");
  if (parsed.positional.size() > 2) throw UsageError("too many files");
  const RecordFormat format = RecordFormatOf(parsed);
  const std::unique_ptr<LeafLayout> layout = ReadLabelsFile(parsed.positional[0]);
  const std::string& file = parsed.positional[1];
  ByteBuffer image = ReadInput(file);
  if (parsed.Has("--decode")) {
    // Decoding reads one buffer while it fills another, so the packed bytes are first swapped out
    // of `image`, which then receives the plain ones.
    ByteBuffer packed;
    packed.Swap(image);
    DecodeInto(packed.data(), packed.size(), image, TerminalProgress());
  }
  const std::string only = parsed.Value("--only").value_or("");
  const auto [first, last] = LabelsPicked(*layout, only);
  std::int64_t past_the_end = 0;
  {
    // The inner scope destroys the printer, and the output it holds, before standard output is
    // flushed and the message about missing values is printed.
    LeafPrinter printer(image.bytes(), format, only);
    layout->Walk(printer, first, last);
    // LabelsPicked checks only the part before the first '[' or '.'. With --only cars[99] the
    // label "cars" may exist and the element not, which shows only when the walk has printed
    // nothing.
    if (!only.empty() && printer.shown() == 0) throw PlatformError("no label is called " + only);
    past_the_end = printer.past_the_end();
  }
  if (past_the_end == 0) return kSuccess;
  std::cout.flush();
  PrintError(std::to_string(past_the_end) + (past_the_end == 1 ? " value lies" : " values lie") + " past the end of " +
             InputName(file) + " (" + std::to_string(image.size()) + " bytes)");
  return kNegative;
}

const Registration kLabels(
    {"labels",
     "labels [--decode] [--json | --format csv|markdown] [--only NAME] LABELS FILE\n  pkbrle-cli labels --ksy LABELS",
     "Print each value the labels file LABELS names in FILE as OFFSET NAME = VALUE; or LABELS as a Kaitai "
     "Struct .ksy file.",
     {{"--decode", "", "decode the packed FILE first"},
      JsonOption("print each value as a JSON object on a line of its own"),
      FormatOption(),
      {"--only", "NAME", "only the value NAME, or the values of the label or element NAME"},
      {"--ksy", "", "print the labels as a Kaitai Struct description (YAML) instead"}},
     Labels});

// --- set -------------------------------------------------------------------

using Assignment = NamedValue;

// Spelt out as ASCII ranges, so the answer does not depend on the locale, as that of isalnum
// would.
bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '[' ||
         c == ']' || c == '.';
}

// NAME=VALUE, NAME made of the characters of leaf names; nothing for another argument.
std::optional<Assignment> AssignmentOf(const std::string& argument) {
  // The first '=' splits, so "a=b=c" sets a to "b=c", and "a=" gives an empty value. An argument
  // such as "./a=b" is no assignment, because '/' is not a name character; that is how a file with
  // '=' in its name can be given.
  const std::size_t equals = argument.find('=');
  if (equals == std::string::npos || equals == 0) return std::nullopt;
  if (!std::all_of(argument.begin(), argument.begin() + static_cast<std::ptrdiff_t>(equals), IsNameCharacter))
    return std::nullopt;
  return Assignment{argument.substr(0, equals), argument.substr(equals + 1)};
}

// Turns each name into the layout's leaf number, which later steps use. It runs before any FILE is
// read, so an unknown name stops the command early.
void FindLeaves(const LeafLayout& layout, std::vector<Assignment>& assignments) {
  for (Assignment& assignment : assignments) {
    const std::optional<std::int64_t> leaf = layout.FindLeaf(assignment.name);
    if (!leaf) throw PlatformError("no label is called " + assignment.name);
    assignment.leaf = *leaf;
  }
}

// The command line sorted into its parts; the assignments carry only names and values until
// FindLeaves fills in their leaves.
struct SetArguments {
  std::string labels;
  std::vector<Assignment> sets;
  std::vector<Assignment> expects;
  std::vector<std::string> files;
  std::optional<std::string> output;
  bool in_place = false;
};

SetArguments SetArgumentsOf(const ParsedArguments& parsed) {
  SetArguments arguments;
  if (parsed.positional.empty()) throw UsageError("missing labels file");
  arguments.labels = parsed.positional[0];
  std::size_t next = 1;
  // Assignments end at the first argument that is not one, and everything after it is a file: in
  // "LABELS a=1 game b=2" the files are "game" and "b=2".
  for (; next < parsed.positional.size(); ++next) {
    std::optional<Assignment> assignment = AssignmentOf(parsed.positional[next]);
    if (!assignment) break;
    arguments.sets.push_back(std::move(*assignment));
  }
  arguments.files.assign(parsed.positional.begin() + static_cast<std::ptrdiff_t>(next), parsed.positional.end());
  if (arguments.sets.empty()) throw UsageError("no NAME=VALUE to set");
  if (arguments.files.empty()) throw UsageError("missing file");
  for (const std::string& expect : parsed.Values("--expect")) {
    std::optional<Assignment> assignment = AssignmentOf(expect);
    if (!assignment) throw UsageError("--expect needs NAME=VALUE, not '" + expect + "'");
    arguments.expects.push_back(std::move(*assignment));
  }
  arguments.output = parsed.Value("-o");
  arguments.in_place = parsed.Has("--in-place");
  if (arguments.output && arguments.in_place) throw UsageError("give one of -o and --in-place");
  // Without --in-place there is a single target, OUT or standard output, so several files would
  // have to share it.
  if (!arguments.in_place && arguments.files.size() > 1) throw UsageError("several files need --in-place");
  if (arguments.in_place && std::find(arguments.files.begin(), arguments.files.end(), "-") != arguments.files.end())
    throw UsageError("--in-place cannot replace standard input");
  return arguments;
}

// One file as it will be written, or what stops it.
struct ChangedFile {
  std::string path;
  ByteBuffer bytes;
};

// The file with the values set, packed again with its trailer if it was packed.
ChangedFile ChangeFile(const LeafLayout& layout, const SetArguments& arguments, const std::string& path,
                       std::vector<std::string>& failed) {
  // An expectation that does not hold is added to `failed` and the run goes on, so one run reports
  // those of every file. A refusal is thrown on as a PlatformError and ends the command at once.
  try {
    RecipeResult changed = ApplyRecipe(layout, arguments.sets, arguments.expects, ReadInput(path), InputName(path));
    failed.insert(failed.end(), changed.not_held.begin(), changed.not_held.end());
    return {path, std::move(changed.bytes)};
  } catch (const RecipeRefusal& refusal) {
    throw PlatformError(refusal.what());
  }
}

void WriteChanged(const SetArguments& arguments, const ChangedFile& changed) {
  // --in-place writes back to the file's own path; otherwise -o decides, and without it the bytes
  // go to standard output.
  const std::string target = arguments.in_place ? changed.path : arguments.output.value_or("-");
  WriteWhole(target, changed.bytes);
}

// Every file is read, checked and changed before any is written.
int Set(const ParsedArguments& parsed) {
  SetArguments arguments = SetArgumentsOf(parsed);
  const std::unique_ptr<LeafLayout> layout = ReadLabelsFile(arguments.labels);
  FindLeaves(*layout, arguments.sets);
  FindLeaves(*layout, arguments.expects);
  std::set<std::string> named;
  // Names are compared as the layout spells the resolved leaf, not as they were typed, so
  // FindLeaves must have run. Setting one leaf twice is refused, as the result would depend on the
  // order.
  for (const Assignment& set : arguments.sets)
    if (!named.insert(layout->LeafName(set.leaf)).second) throw UsageError(set.name + " is set twice");
  std::vector<ChangedFile> changed;
  std::vector<std::string> failed;
  // All changed files are held in memory at once, the price of writing none until the last has
  // been checked.
  for (const std::string& path : arguments.files) changed.push_back(ChangeFile(*layout, arguments, path, failed));
  // One unmet expectation in one file stops them all: if it fails for the second of three, the
  // first is not written either.
  if (!failed.empty()) {
    for (const std::string& message : failed) PrintError(message);
    PrintError("nothing written");
    return kNegative;
  }
  // Each file is committed by itself, in the order named, so the writes are separate steps and not
  // one.
  for (const ChangedFile& file : changed) WriteChanged(arguments, file);
  return kSuccess;
}

const Registration kSet(
    {"set",
     "set [-o OUT | --in-place] [--expect NAME=VALUE]... LABELS NAME=VALUE... FILE...",
     "Write values by the names of the labels file LABELS into FILE (a packed FILE is written back packed).",
     {{"-o", "OUT", "write the changed FILE to OUT instead of standard output; one FILE only"},
      {"--in-place", "", "replace each FILE with its changed version"},
      {"--expect", "NAME=VALUE", "write nothing unless NAME holds VALUE in every FILE (may be repeated)", true}},
     Set});

}  // namespace

}  // namespace pkb::cli
