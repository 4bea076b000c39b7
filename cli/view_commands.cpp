// pkbrle-cli inspect, find and diff: the map inspection, the pattern search
// and the difference scan of the window program, for scripts. Inputs are read
// as streams, in blocks, so a file or pipe of any size costs a few blocks of
// memory (and diff --elements the element lists); every input is read to its
// end, so a read error anywhere in it fails the command.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "base/hex_text.h"
#include "cli/cli_common.h"
#include "cli/diff_output.h"
#include "cli/json_output.h"
#include "cli/labels_common.h"
#include "cli/record_output.h"
#include "codec/decoded_reader.h"
#include "hexview/scans.h"
#include "hexview/stream_scans.h"
#include "mapcheck/map_compare.h"
#include "mapcheck/map_walk.h"
#include "search/pattern.h"
#include "search/stream_find.h"
#include "search/stream_value_find.h"
#include "search/value_find.h"

namespace pkb::cli {

namespace {

void ExpectFiles(const ParsedArguments& parsed, std::size_t least, std::size_t most) {
  if (parsed.positional.size() < least) throw UsageError("missing file");
  if (parsed.positional.size() > most) throw UsageError("too many files");
}

std::int64_t StartOffset(const ParsedArguments& parsed) {
  const std::optional<std::string> from = parsed.Value("--from");
  return from ? ParseOffset(*from) : 0;
}

const Option kFromOption{"--from", "OFFSET", "start at OFFSET instead of 0"};
const Option kDecodeFilesOption{"--decode", "", "decode the packed files first"};

// --- inspect ---------------------------------------------------------------

// A fault message ends with the address of the byte at fault, in hex.
std::int64_t FaultOffset(const std::string& message) {
  const std::size_t digits = message.find_last_not_of("0123456789ABCDEF") + 1;
  std::int64_t offset = -1;
  std::from_chars(message.data() + digits, message.data() + message.size(), offset, 16);
  return offset;
}

Json InspectionJson(const MapInspectionResult& result, Json faults) {
  const SurfaceCell last = LastSurfaceCell(result);
  Json json{{"ok", result.end != WalkEnd::kFault}};
  if (result.read_past_end) json["past_end"] = true;
  json.update(Json{{"faults", std::move(faults)},
          {"counts",
           {{"elements", result.total_count},
            {"surface", result.surface_count},
            {"path", result.path_count},
            {"track", result.track_count},
            {"scenery", result.scenery_count},
            {"entry_exit", result.entry_exit_count},
            {"fence_wall", result.fence_wall_count},
            {"multi_tile_scenery", result.multi_tile_scenery_count},
            {"banner", result.banner_count}}},
          {"end_offset", result.end_offset},
          {"last_row", last.row},
          {"last_col", last.column}});
  return json;
}

int Inspect(const ParsedArguments& parsed) {
  ExpectFiles(parsed, 1, 1);
  const ImageInput input(parsed.positional[0], parsed);
  // The walk reads nothing past its offset limit.
  ByteBuffer map = ReadFront(input.reader(), kMapListRegion);
  PulledStream(input.reader()).Drain();
  const bool json = parsed.Has(kJsonFlag);
  Json faults = Json::array();
  const MapInspectionResult result = WalkMapElements(map, [&](const std::string& message) {
    if (json)
      faults.push_back({{"message", message}, {"offset", FaultOffset(message)}});
    else
      std::cout << message << '\n';
  });
  if (json)
    PrintJson(InspectionJson(result, std::move(faults)));
  else
    for (const std::string& line : MapReportLines(result)) std::cout << line << '\n';
  // The report counts what the walk saw; a walk that ran out of file saw
  // bytes left over from earlier reads, and a script must not take it as clean.
  if (result.read_past_end) {
    std::cout.flush();
    PrintError(parsed.positional[0] + ": the map-element list runs past the end of the file");
  }
  return result.end == WalkEnd::kFault || result.read_past_end ? kNegative : kSuccess;
}

const Registration kInspect({"inspect",
                             "inspect [--decode] [--json] FILE",
                             "Check the map-element list of the decoded saved game FILE: the faults, then the report.",
                             {{"--decode", "", "decode the packed FILE first"},
                              JsonOption("print the faults and the report as one JSON object")},
                             Inspect});

// --- find ------------------------------------------------------------------

// The pattern as the search dialog makes it; nothing for invalid hex.
std::optional<std::vector<std::uint8_t>> PatternOf(const ParsedArguments& parsed) {
  const std::optional<std::string> hex = parsed.Value("--hex");
  if (hex) return SearchPatternOf(*hex, PatternMode::kHex);
  return SearchPatternOf(*parsed.Value("--text"), PatternMode::kText);
}

const char* const kValueOnlyOptions[] = {"--width", "--signed", "--be", "--float", "--aligned"};

// The type --width, --signed, --be and --float give.
ValueType ValueTypeOf(const ParsedArguments& parsed) {
  const std::optional<std::string> width = parsed.Value("--width");
  if (!width) throw UsageError("give --width 1, 2, 4 or 8");
  if (*width != "1" && *width != "2" && *width != "4" && *width != "8")
    throw UsageError("invalid width '" + *width + "' (1, 2, 4 or 8)");
  const ValueType type{std::stoi(*width), parsed.Has("--signed"),
                       parsed.Has("--be") ? ByteOrder::kBig : ByteOrder::kLittle, parsed.Has("--float")};
  if (type.is_float && type.is_signed) throw UsageError("--signed does not go with --float");
  if (type.is_float && type.width < 4) throw UsageError("a float is 4 or 8 bytes wide");
  return type;
}

// Which search was asked for: exactly one of a pattern and a value.
void ExpectOneSearch(const ParsedArguments& parsed) {
  const int given = int{parsed.Value("--hex").has_value()} + int{parsed.Value("--text").has_value()} +
                    int{parsed.Value("--value").has_value()};
  if (given != 1) throw UsageError("give one of --hex, --text and --value");
  if (parsed.Value("--value")) return;
  for (const char* option : kValueOnlyOptions)
    if (parsed.Has(option) || parsed.Value(option)) throw UsageError(std::string(option) + " goes with --value only");
}

// One file's matches, one at a time, and the rest of the file read to its end.
struct FileMatches {
  std::string name;
  std::function<std::optional<std::int64_t>()> next;
  std::function<void()> drain;
};

using MatchPrinter = void (*)(std::int64_t offset, const std::string& file);

void PrintMatch(std::int64_t offset, const std::string& file) { std::cout << HexOffset(offset) << ' ' << file << '\n'; }

void PrintMatchJson(std::int64_t offset, const std::string& file) { PrintJson({{"offset", offset}, {"file", file}}); }

// The first match of either file in the find order, or every one with --all.
// Both files are read to their ends.
int PrintMatches(FileMatches& left, FileMatches& right, bool all, MatchPrinter print) {
  MergedMatches<std::function<std::optional<std::int64_t>()>> matches(left.next, right.next);
  bool any = false;
  while (const std::optional<PaneMatch> match = matches.Next()) {
    print(match->offset, match->pane == Pane::kLeft ? left.name : right.name);
    any = true;
    if (!all) break;
  }
  left.drain();
  right.drain();
  return any ? kSuccess : kNegative;
}

// The matches of `Matches` (a stream search) in each of the one or two files.
template <typename Matches, typename Sought>
int FindIn(const ParsedArguments& parsed, const Sought& sought, std::int64_t start) {
  const ImageInput left_file(parsed.positional[0], parsed);
  std::optional<ImageInput> right_file;
  if (parsed.positional.size() == 2) right_file.emplace(parsed.positional[1], parsed);
  Matches in_left(left_file.reader(), sought, start);
  Matches in_right(right_file ? right_file->reader() : kNoMoreBytes, sought, start);
  FileMatches left{parsed.positional[0], [&] { return in_left.Next(); }, [&] { in_left.Drain(); }};
  FileMatches right{right_file ? parsed.positional[1] : "", [&] { return in_right.Next(); }, [&] { in_right.Drain(); }};
  return PrintMatches(left, right, parsed.Has("--all"), parsed.Has(kJsonFlag) ? PrintMatchJson : PrintMatch);
}

int Find(const ParsedArguments& parsed) {
  ExpectFiles(parsed, 1, 2);
  ExpectOneSearch(parsed);
  const std::int64_t start = StartOffset(parsed);
  if (const std::optional<std::string> value = parsed.Value("--value")) {
    const ValueRangeResult range = ReadValueRange(*value, ValueTypeOf(parsed));
    if (!range.range) {
      PrintError(range.fault);
      return kFailure;
    }
    return FindIn<StreamValueMatches>(parsed, ValueQuery{*range.range, parsed.Has("--aligned")}, start);
  }
  const auto pattern = PatternOf(parsed);
  if (!pattern) {
    PrintError(kInvalidSearchString);
    return kFailure;
  }
  if (pattern->empty()) throw UsageError("the pattern is empty");
  return FindIn<StreamMatches>(parsed, std::span<const std::uint8_t>(*pattern), start);
}

const Registration kFind(
    {"find",
     "find (--hex PATTERN | --text PATTERN | --value V --width 1|2|4|8 [--signed] [--be] [--float] [--aligned]) "
     "[--from OFFSET] [--all] [--decode] [--json] FILE [FILE2]",
     "Print the first place at or after OFFSET where FILE or FILE2 holds the pattern or the value.",
     {{"--hex", "PATTERN", "pairs of hex digits, spaces or tabs between pairs"},
      {"--text", "PATTERN", "the argument's bytes, case and blanks included"},
      {"--value", "V", "a number, or an inclusive range A..B: decimal or 0x hex, a minus sign; reals with --float"},
      {"--width", "1|2|4|8", "the value's size in bytes"},
      {"--signed", "", "read the value as a signed number"},
      {"--be", "", "the value is big-endian (most significant byte first); little-endian without"},
      {"--float", "", "the value is an IEEE float of 4 or 8 bytes"},
      {"--aligned", "", "only at offsets that are a multiple of the width"},
      kFromOption,
      {"--all", "", "every match in offset order, not only the first"},
      kDecodeFilesOption,
      JsonOption("print each match as a JSON object on a line of its own")},
     Find});

// --- diff ------------------------------------------------------------------

// In offset order: the runs before the element list, the differing elements,
// the runs after the lists (the bytes after each list compared from its end),
// the lengths of those tails and the sizes where they differ; then a note
// when the lists were too far apart to align, and the counts. Only the part of
// each file that can hold the list is kept; the rest streams.
int DiffElements(const ParsedArguments& parsed, const ImageInput& first_file, const ImageInput& second_file,
                 bool json) {
  const ByteBuffer first = ReadFront(first_file.reader(), kMapListRegion);
  const ByteBuffer second = ReadFront(second_file.reader(), kMapListRegion);
  const bool differ =
      PrintElementDiff({parsed.positional[0], first, first_file.reader()},
                       {parsed.positional[1], second, second_file.reader()}, CompareMapElements(first, second), json);
  return differ ? kNegative : kSuccess;
}

int Diff(const ParsedArguments& parsed) {
  ExpectFiles(parsed, 2, 2);
  if (parsed.Value("--labels")) return DiffByLabels(parsed);
  const bool elements = parsed.Has("--elements");
  if (elements && parsed.Value("--from")) throw UsageError("--from does not go with --elements");
  const std::int64_t start = StartOffset(parsed);
  const bool json = UseRecordFormatOf(parsed);
  const ImageInput first_file(parsed.positional[0], parsed), second_file(parsed.positional[1], parsed);
  if (elements) return DiffElements(parsed, first_file, second_file, json);
  PulledStream first(first_file.reader()), second(second_file.reader());
  first.Skip(start);
  second.Skip(start);
  bool differ = false;
  const StreamLengths sizes = ForEachDifferingRunOfStreams(first, second, [&](const ByteRun& run) {
    PrintRun({start + run.first, start + run.last}, json);
    return differ = true;
  });
  differ = PrintSizes(parsed.positional[0], parsed.positional[1], sizes, json) || differ;
  return differ ? kNegative : kSuccess;
}

const Registration kDiff(
    {"diff",
     "diff [--from OFFSET] [--decode] [--elements] [--labels LABELS] [--json | --format csv|markdown] FILE1 FILE2",
     "Print each run of differing bytes as START END (both included), then the sizes if they differ.",
     {kFromOption,
      kDecodeFilesOption,
      {"--elements", "",
       "which map elements changed, were added or removed, between the runs before and after the element lists; "
       "then the counts"},
      {"--labels", "LABELS",
       "first each value of the labels file LABELS that changed, as OFFSET NAME: OLD -> NEW; then the runs that no "
       "changed value accounts for"},
      JsonOption("print each run, element, the sizes and the counts as a JSON object on a line of its own"),
      FormatOption()},
     Diff});

}  // namespace

}  // namespace pkb::cli
