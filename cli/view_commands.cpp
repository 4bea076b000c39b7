// pkbrle-cli inspect, find and diff: the map inspection, the pattern search
// and the difference scan of the window program, for scripts.
#include <charconv>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/hex_text.h"
#include "cli/cli_common.h"
#include "cli/json_output.h"
#include "codec/codec.h"
#include "hexview/scans.h"
#include "mapcheck/map_compare.h"
#include "mapcheck/map_walk.h"
#include "search/find.h"
#include "search/pattern.h"

namespace pkb::cli {

namespace {

void ExpectFiles(const ParsedArguments& parsed, std::size_t least, std::size_t most) {
  if (parsed.positional.size() < least) throw UsageError("missing file");
  if (parsed.positional.size() > most) throw UsageError("too many files");
}

// The file's bytes; with --decode, its plain image.
ByteBuffer ReadImage(const std::string& path, const ParsedArguments& parsed) {
  ByteBuffer bytes = ReadInput(path);
  if (parsed.Has("--decode")) {
    ByteBuffer work;
    DecodeImage(bytes, work, TerminalProgress());
  }
  return bytes;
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
  return {{"ok", result.end != WalkEnd::kFault},
          {"faults", std::move(faults)},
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
          {"last_col", last.column}};
}

int Inspect(const ParsedArguments& parsed) {
  ExpectFiles(parsed, 1, 1);
  ByteBuffer map = ReadImage(parsed.positional[0], parsed);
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
  return result.end == WalkEnd::kFault ? kNegative : kSuccess;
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
  const std::optional<std::string> text = parsed.Value("--text");
  if (hex.has_value() == text.has_value()) throw UsageError("give one of --hex and --text");
  if (hex) return SearchPatternOf(*hex, PatternMode::kHex);
  return SearchPatternOf(*text, PatternMode::kText);
}

struct Pane {
  std::string name;
  ByteBuffer bytes;
};

using MatchPrinter = void (*)(std::int64_t offset, const Pane& pane);

void PrintMatch(std::int64_t offset, const Pane& pane) { std::cout << HexOffset(offset) << ' ' << pane.name << '\n'; }

void PrintMatchJson(std::int64_t offset, const Pane& pane) { PrintJson({{"offset", offset}, {"file", pane.name}}); }

bool HoldsAt(const Pane& pane, std::span<const std::uint8_t> pattern, std::int64_t offset) {
  return FirstMatchInPane(pane.bytes, pattern, offset) == offset;
}

int FindFirst(Pane& left, Pane& right, std::span<const std::uint8_t> pattern, std::int64_t start, MatchPrinter print) {
  const ProgressFn progress = TerminalProgress();
  const auto match = FindInPanes(left.bytes, right.bytes, pattern, start, progress);
  if (progress) progress(0);
  if (!match) return kNegative;
  print(*match, HoldsAt(left, pattern, *match) ? left : right);
  return kSuccess;
}

// Every match of both panes in offset order, the left pane's first at one offset.
int FindAll(const Pane& left, const Pane& right, std::span<const std::uint8_t> pattern, std::int64_t start,
            MatchPrinter print) {
  auto next_left = FirstMatchInPane(left.bytes, pattern, start);
  auto next_right = FirstMatchInPane(right.bytes, pattern, start);
  const bool any = next_left || next_right;
  while (next_left || next_right) {
    if (next_left && (!next_right || *next_left <= *next_right)) {
      print(*next_left, left);
      next_left = FirstMatchInPane(left.bytes, pattern, *next_left + 1);
    } else {
      print(*next_right, right);
      next_right = FirstMatchInPane(right.bytes, pattern, *next_right + 1);
    }
  }
  return any ? kSuccess : kNegative;
}

int Find(const ParsedArguments& parsed) {
  ExpectFiles(parsed, 1, 2);
  const auto pattern = PatternOf(parsed);
  const std::int64_t start = StartOffset(parsed);
  if (!pattern) {
    PrintError(kInvalidSearchString);
    return kFailure;
  }
  Pane left{parsed.positional[0], ReadImage(parsed.positional[0], parsed)};
  Pane right;
  if (parsed.positional.size() == 2) right = {parsed.positional[1], ReadImage(parsed.positional[1], parsed)};
  if (pattern->empty()) return kNegative;
  const MatchPrinter print = parsed.Has(kJsonFlag) ? PrintMatchJson : PrintMatch;
  return parsed.Has("--all") ? FindAll(left, right, *pattern, start, print)
                             : FindFirst(left, right, *pattern, start, print);
}

const Registration kFind(
    {"find",
     "find (--hex PATTERN | --text PATTERN) [--from OFFSET] [--all] [--decode] [--json] FILE [FILE2]",
     "Print the first place at or after OFFSET where FILE or FILE2 holds the pattern.",
     {{"--hex", "PATTERN", "pairs of hex digits, spaces or tabs between pairs"},
      {"--text", "PATTERN", "the argument's bytes, case and blanks included"},
      kFromOption,
      {"--all", "", "every match in offset order, not only the first"},
      kDecodeFilesOption,
      JsonOption("print each match as a JSON object on a line of its own")},
     Find});

// --- diff ------------------------------------------------------------------

constexpr std::int64_t kToTheEnd = std::numeric_limits<std::int64_t>::max();

// Prints each run of differing bytes in [from, to), as "START END" or as
// JSON; true if any.
bool PrintRuns(const ByteBuffer& first, const ByteBuffer& second, std::int64_t from, std::int64_t to, bool json) {
  bool any = false;
  ForEachDifferingRun(first, second, from, to, [&](const ByteRun& run) {
    if (json)
      PrintJson({{"start", run.first}, {"end", run.last}});
    else
      std::cout << HexOffset(run.first) << ' ' << HexOffset(run.last) << '\n';
    return any = true;
  });
  return any;
}

// True if the sizes differ.
bool PrintSizes(const ParsedArguments& parsed, const ByteBuffer& first, const ByteBuffer& second) {
  if (first.size() == second.size()) return false;
  const std::string& first_name = parsed.positional[0];
  const std::string& second_name = parsed.positional[1];
  if (parsed.Has(kJsonFlag))
    PrintJson({{"file1", first_name}, {"size1", first.size()}, {"file2", second_name}, {"size2", second.size()}});
  else
    std::cout << "size: " << first_name << " has " << first.size() << " bytes, " << second_name << " has "
              << second.size() << " bytes\n";
  return true;
}

Json KindJson(const std::optional<MapElementKind>& kind) {
  return kind ? Json(MapElementKindWord(*kind)) : Json(nullptr);
}

Json ElementJson(const ElementDifference& difference) {
  static const char* const kChanges[] = {"changed", "added", "removed"};
  Json bytes = Json::array();
  for (std::int64_t byte = 0; byte < kMapElementBytes; ++byte)
    if ((difference.differing_bytes >> byte) & 1) bytes.push_back(byte);
  return {{"change", kChanges[static_cast<std::size_t>(difference.change)]},
          {"left_offset", difference.left_offset},
          {"left_index", MapElementIndex(difference.left_offset)},
          {"left_kind", KindJson(difference.left_kind)},
          {"right_offset", difference.right_offset},
          {"right_index", MapElementIndex(difference.right_offset)},
          {"right_kind", KindJson(difference.right_kind)},
          {"bytes", std::move(bytes)}};
}

Json CountsJson(const ElementChangeCounts& counts) {
  return {{"changed", counts.changed}, {"added", counts.added}, {"removed", counts.removed}};
}

void PrintElementCounts(const MapElementComparison& comparison, bool json) {
  if (!json) {
    for (const std::string& line : ElementCountLines(comparison)) std::cout << line << '\n';
    return;
  }
  const ElementCounts counts = CountElementChanges(comparison);
  Json by_kind = Json::object();
  for (std::size_t kind = 0; kind < kMapElementKinds; ++kind)
    if (counts.by_kind[kind].Any())
      by_kind[MapElementKindWord(static_cast<MapElementKind>(kind))] = CountsJson(counts.by_kind[kind]);
  PrintJson({{"elements", CountsJson(counts.all)},
             {"by_kind", std::move(by_kind)},
             {"fully_aligned", comparison.fully_aligned}});
}

// In offset order: the runs before the element list, the differing elements,
// the runs after the longer list, the sizes; then a note when the lists were
// too far apart to align, and the counts.
int DiffElements(const ParsedArguments& parsed, const ByteBuffer& first, const ByteBuffer& second) {
  const bool json = parsed.Has(kJsonFlag);
  const MapElementComparison comparison = CompareMapElements(first, second);
  bool differ = PrintRuns(first, second, 0, kFirstMapElementOffset, json);
  for (const ElementDifference& difference : comparison.elements) {
    if (json)
      PrintJson(ElementJson(difference));
    else
      std::cout << ElementDifferenceLine(difference) << '\n';
  }
  differ = PrintRuns(first, second, comparison.TrailingStart(), kToTheEnd, json) || differ;
  differ = PrintSizes(parsed, first, second) || differ;
  if (!comparison.fully_aligned && !json)
    std::cout << "note: too many elements added and removed to align them all; the rest are paired by position\n";
  PrintElementCounts(comparison, json);
  return differ || !comparison.elements.empty() ? kNegative : kSuccess;
}

int Diff(const ParsedArguments& parsed) {
  ExpectFiles(parsed, 2, 2);
  const bool elements = parsed.Has("--elements");
  if (elements && parsed.Value("--from")) throw UsageError("--from does not go with --elements");
  const std::int64_t start = StartOffset(parsed);
  const ByteBuffer first = ReadImage(parsed.positional[0], parsed), second = ReadImage(parsed.positional[1], parsed);
  if (elements) return DiffElements(parsed, first, second);
  bool differ = PrintRuns(first, second, start, kToTheEnd, parsed.Has(kJsonFlag));
  differ = PrintSizes(parsed, first, second) || differ;
  return differ ? kNegative : kSuccess;
}

const Registration kDiff(
    {"diff",
     "diff [--from OFFSET] [--decode] [--elements] [--json] FILE1 FILE2",
     "Print each run of differing bytes as START END (both included), then the sizes if they differ.",
     {kFromOption,
      kDecodeFilesOption,
      {"--elements", "",
       "which map elements changed, were added or removed, between the runs before and after the element lists; "
       "then the counts"},
      JsonOption("print each run, element, the sizes and the counts as a JSON object on a line of its own")},
     Diff});

}  // namespace

}  // namespace pkb::cli
