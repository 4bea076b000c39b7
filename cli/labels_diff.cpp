// pkbrle-cli diff --labels.
#include <iostream>

#include "base/hex_text.h"
#include "cli/cli_common.h"
#include "cli/diff_output.h"
#include "cli/json_output.h"
#include "cli/labels_common.h"
#include "labels/json_text.h"
#include "labels/label_diff.h"

namespace pkb::cli {

namespace {

// Without decode the bytes come back just as read; with it they serve only as input to DecodeInto,
// which fills a second buffer.
ByteBuffer ImageOfInput(const std::string& path, bool decode) {
  ByteBuffer bytes = ReadInput(path);
  if (!decode) return bytes;
  ByteBuffer image;
  DecodeInto(bytes.data(), bytes.size(), image, TerminalProgress());
  return image;
}

// Adds no key at all for an absent value, a leaf that is not a scalar or a pattern without a name.
// The leading comma means it must follow an earlier member of the object.
void AppendEnumJson(std::string& out, const char* key, const ChangedLeaf& change, const LeafValue& value) {
  if (!value.present || change.leaf.shape->kind != LeafKind::kScalar) return;
  if (const EnumName* name = EnumNameOf(change.leaf.label(), value.pattern)) {
    out += ",\"";
    out += key;
    out += "\":";
    AppendJsonString(out, name->name);
  }
}

// "OFFSET NAME: OLD -> NEW", or its JSON object.
void PrintChange(OutputText& output, const ChangedLeaf& change, bool json) {
  std::string& out = output.text();
  if (json) {
    out += "{\"offset\":" + std::to_string(change.leaf.offset) + ",\"name\":";
    AppendJsonString(out, change.name);
    out += ",\"type\":";
    AppendJsonString(out, change.leaf.label().type);
    out += ",\"old\":";
    AppendLeafJsonValue(out, change.leaf, change.first);
    out += ",\"new\":";
    AppendLeafJsonValue(out, change.leaf, change.second);
    AppendEnumJson(out, "old_enum", change, change.first);
    AppendEnumJson(out, "new_enum", change, change.second);
    out += '}';
  } else {
    AppendHexOffset(out, change.leaf.offset);
    out += ' ' + change.name + ": ";
    AppendLeafText(out, change.leaf, change.first);
    out += " -> ";
    AppendLeafText(out, change.leaf, change.second);
  }
  output.EndLine();
}

}  // namespace

int DiffByLabels(const ParsedArguments& parsed) {
  // Option conflicts are refused before any file is read.
  if (parsed.Has("--elements")) throw UsageError("--labels does not go with --elements");
  if (parsed.Value("--from")) throw UsageError("--from does not go with --labels");
  // Both dereferences rely on the caller: --labels has to be present, and two positional arguments
  // are used below.
  const std::unique_ptr<LeafLayout> layout = ReadLabelsFile(*parsed.Value("--labels"));
  const bool decode = parsed.Has("--decode");
  const ByteBuffer first = ImageOfInput(parsed.positional[0], decode);
  const ByteBuffer second = ImageOfInput(parsed.positional[1], decode);
  const bool json = parsed.Has(kJsonFlag);
  const std::vector<ChangedLeaf> changed = ChangedLeaves(*layout, first.bytes(), second.bytes());
  {
    // The block ends the life of output, whose destructor flushes it, so the leaf lines are
    // written before the first run is printed.
    OutputText output;
    for (const ChangedLeaf& change : changed) PrintChange(output, change, json);
  }
  const std::vector<ByteRun> runs = UnaccountedRuns(changed, first.bytes(), second.bytes());
  for (const ByteRun& run : runs) PrintRun(run, json);
  // Called ahead of the return: inside its condition, a changed leaf would cut the test short and
  // the sizes would not be printed.
  const bool sizes_differ = PrintSizes(parsed.positional[0], parsed.positional[1], {first.size(), second.size()}, json);
  return changed.empty() && runs.empty() && !sizes_differ ? kSuccess : kNegative;
}

}  // namespace pkb::cli
