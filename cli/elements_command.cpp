// pkbrle-cli elements: the map-element list of a decoded saved game, one
// element a line with its named fields and its faults.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "base/hex_text.h"
#include "cli/cli_common.h"
#include "cli/json_output.h"
#include "cli/record_output.h"
#include "mapcheck/map_compare.h"
#include "mapcheck/map_record.h"
#include "mapcheck/map_record_json.h"

namespace pkb::cli {

namespace {

// Lines are gathered and written in blocks: a list has up to a quarter of a
// million elements.
class BlockWriter {
 public:
  // Writes the last, partly filled block, also when an exception leaves the command early.
  ~BlockWriter() { Flush(); }
  std::string& text() { return text_; }
  // The size is looked at only here, so a block may exceed kBlock by part of a line, but no line
  // is split between two writes.
  void EndLine() {
    text_ += '\n';
    if (text_.size() >= kBlock) Flush();
  }
  void Flush() {
    WriteStandardOutput(text_);
    text_.clear();
  }

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  std::string text_;
};

void AppendNumber(std::string& out, std::int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run out
  // of room and its error code is not looked at.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// "000010 #0 surface slope=0 owner=5", the faults after " | ".
void AppendLine(std::string& out, const MapElementRecord& record) {
  out += HexOffset(record.offset);
  out += " #";
  AppendNumber(out, record.index);
  out += ' ';
  out += MapElementKindWord(record.kind);
  for (const MapField& field : record.fields) {
    // Only fields with the kChecked role go on the text line, and byte1 is left out even then.
    if (field.role != FieldRole::kChecked || field.name == "byte1") continue;
    out.append(" ").append(field.name).append("=");
    AppendNumber(out, field.value);
  }
  for (std::size_t i = 0; i < record.faults.size(); ++i) out.append(i == 0 ? " | " : "; ").append(record.faults[i]);
}

// A row of the table --format prints: the fields --json prints.
void PrintTableRow(const MapElementRecord& record) {
  // The row is built by parsing the text that --json would print, so the two cannot come to hold
  // different fields.
  std::string json;
  AppendMapElementJson(json, record);
  PrintJson(Json::parse(json));
}

// No --kind gives nullopt, which means no filter. An unknown word is a usage error, so a misspelt
// kind is not mistaken for a list without such elements.
std::optional<MapElementKind> KindFilter(const ParsedArguments& parsed) {
  const std::optional<std::string> word = parsed.Value("--kind");
  if (!word) return std::nullopt;
  const std::optional<MapElementKind> kind = MapElementKindOfWord(*word);
  if (!kind)
    throw UsageError("invalid kind '" + *word +
                     "' (surface, path, track, scenery (single), entry/exit, fence/wall, scenery (multiple), banner, "
                     "unknown)");
  return kind;
}

int Elements(const ParsedArguments& parsed) {
  if (parsed.positional.empty()) throw UsageError("missing file");
  if (parsed.positional.size() > 1) throw UsageError("too many files");
  const std::optional<MapElementKind> kind = KindFilter(parsed);
  const std::optional<std::string> from = parsed.Value("--from");
  const std::int64_t from_offset = from ? ParseOffset(*from) : 0;
  // The list lies in the file's first bytes; the rest is never read.
  const ImageInput input(parsed.positional[0], parsed);
  const ByteBuffer image = ReadFront(input.reader(), kMapListRegion);
  const bool faulty_only = parsed.Has("--faulty");
  const RecordFormat format = RecordFormatOf(parsed);
  const bool table = format == RecordFormat::kCsv || format == RecordFormat::kMarkdown;
  (void)UseRecordFormat(format);
  const std::int64_t count = MapElementCount(image);
  // An offset before the list, as the default 0 is, starts at element 0. One past the list gives
  // an index of at least `count`, so the loop prints nothing.
  const std::int64_t first = from_offset < kFirstMapElementOffset ? 0 : MapElementIndex(from_offset);
  bool any_faulty = false;
  BlockWriter writer;
  // One record is filled anew for each element, so nothing may keep a reference into it past its
  // turn in the loop.
  MapElementRecord record;
  for (std::int64_t index = first; index < count; ++index) {
    ReadMapElementRecord(image, index, record);
    if ((kind && record.kind != *kind) || (faulty_only && !record.Faulty())) continue;
    // Reached only by elements that passed both filters: with --kind path --faulty, a list whose
    // only faulty elements are fences leaves this false and the exit status is 1.
    any_faulty = any_faulty || record.Faulty();
    // Table rows are printed by PrintJson and bypass `writer`, which stays empty for the whole
    // run, so the two ways of writing never mix.
    if (table) {
      PrintTableRow(record);
      continue;
    }
    if (format == RecordFormat::kJson)
      AppendMapElementJson(writer.text(), record);
    else
      AppendLine(writer.text(), record);
    writer.EndLine();
  }
  // Finding nothing is a negative result only under --faulty; a --kind or --from that matches no
  // element still succeeds.
  return faulty_only && !any_faulty ? kNegative : kSuccess;
}

const Registration kElements(
    {"elements",
     "elements [--kind WORD] [--faulty] [--from OFFSET] [--decode] [--json | --format csv|markdown] FILE",
     "Print each element of the map-element list of the decoded saved game FILE: its named fields and its faults.",
     {{"--kind", "WORD", "only elements of this kind, as the inspection report words it (fence/wall, ...)"},
      {"--faulty", "", "only the elements the map check reports; exit 1 when there are none"},
      {"--from", "OFFSET", "start at the element that holds OFFSET"},
      {"--decode", "", "decode the packed FILE first"},
      JsonOption("print each element as a JSON object on a line of its own"),
      FormatOption()},
     Elements});

}  // namespace

}  // namespace pkb::cli
