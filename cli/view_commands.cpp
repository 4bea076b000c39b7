// pkbrle-cli inspect, find and diff: the map inspection, the pattern search
// and the difference scan of the window program, for scripts.
#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "base/hex_text.h"
#include "cli/cli_common.h"
#include "codec/codec.h"
#include "hexview/scans.h"
#include "mapcheck/map_walk.h"
#include "search/find.h"
#include "search/pattern.h"

namespace pkb::cli {

namespace {

void ExpectFiles(const ParsedArguments& parsed, std::size_t least, std::size_t most) {
  if (parsed.positional.size() < least) throw UsageError("missing file");
  if (parsed.positional.size() > most) throw UsageError("too many files");
}

std::int64_t StartOffset(const ParsedArguments& parsed) {
  const auto from = parsed.values.find("--from");
  return from == parsed.values.end() ? 0 : ParseOffset(from->second);
}

// --- inspect ---------------------------------------------------------------

constexpr std::string_view kInspectUsage = "inspect [--decode] FILE";

int Inspect(Arguments arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {"--decode"}, {});
  ExpectFiles(parsed, 1, 1);
  ByteBuffer map = ReadInput(parsed.positional[0]);
  if (parsed.flags.contains("--decode")) {
    ByteBuffer work;
    DecodeImage(map, work, TerminalProgress());
  }
  const MapInspectionResult result =
      WalkMapElements(map, [](const std::string& message) { std::cout << message << '\n'; });
  for (const std::string& line : MapReportLines(result)) std::cout << line << '\n';
  return result.end == WalkEnd::kFault ? kNegative : kSuccess;
}

const Registration kInspect({"inspect", kInspectUsage, Inspect});

// --- find ------------------------------------------------------------------

constexpr std::string_view kFindUsage = "find (--hex PATTERN | --text PATTERN) [--from OFFSET] [--all] FILE [FILE2]";

// The pattern as the search dialog makes it; nothing for invalid hex.
std::optional<std::vector<std::uint8_t>> PatternOf(const ParsedArguments& parsed) {
  const auto hex = parsed.values.find("--hex");
  const auto text = parsed.values.find("--text");
  if ((hex == parsed.values.end()) == (text == parsed.values.end())) throw UsageError("give one of --hex and --text");
  if (hex != parsed.values.end()) return SearchPatternOf(hex->second, PatternMode::kHex);
  return SearchPatternOf(text->second, PatternMode::kText);
}

struct Pane {
  std::string name;
  ByteBuffer bytes;
};

void PrintMatch(std::int64_t offset, const Pane& pane) { std::cout << HexOffset(offset) << ' ' << pane.name << '\n'; }

bool HoldsAt(const Pane& pane, std::span<const std::uint8_t> pattern, std::int64_t offset) {
  return FirstMatchInPane(pane.bytes, pattern, offset) == offset;
}

int FindFirst(Pane& left, Pane& right, std::span<const std::uint8_t> pattern, std::int64_t start) {
  const ProgressFn progress = TerminalProgress();
  const auto match = FindInPanes(left.bytes, right.bytes, pattern, start, progress);
  if (progress) progress(0);
  if (!match) return kNegative;
  PrintMatch(*match, HoldsAt(left, pattern, *match) ? left : right);
  return kSuccess;
}

// Every match of both panes in offset order, the left pane's first at one offset.
int FindAll(const Pane& left, const Pane& right, std::span<const std::uint8_t> pattern, std::int64_t start) {
  auto next_left = FirstMatchInPane(left.bytes, pattern, start);
  auto next_right = FirstMatchInPane(right.bytes, pattern, start);
  const bool any = next_left || next_right;
  while (next_left || next_right) {
    if (next_left && (!next_right || *next_left <= *next_right)) {
      PrintMatch(*next_left, left);
      next_left = FirstMatchInPane(left.bytes, pattern, *next_left + 1);
    } else {
      PrintMatch(*next_right, right);
      next_right = FirstMatchInPane(right.bytes, pattern, *next_right + 1);
    }
  }
  return any ? kSuccess : kNegative;
}

int Find(Arguments arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {"--all"}, {"--hex", "--text", "--from"});
  ExpectFiles(parsed, 1, 2);
  const auto pattern = PatternOf(parsed);
  const std::int64_t start = StartOffset(parsed);
  if (!pattern) {
    PrintError(kInvalidSearchString);
    return kFailure;
  }
  Pane left{parsed.positional[0], ReadInput(parsed.positional[0])};
  Pane right;
  if (parsed.positional.size() == 2) right = {parsed.positional[1], ReadInput(parsed.positional[1])};
  if (pattern->empty()) return kNegative;
  return parsed.flags.contains("--all") ? FindAll(left, right, *pattern, start)
                                        : FindFirst(left, right, *pattern, start);
}

const Registration kFind({"find", kFindUsage, Find});

// --- diff ------------------------------------------------------------------

constexpr std::string_view kDiffUsage = "diff [--from OFFSET] FILE1 FILE2";

// The end (exclusive) of the run of differing bytes that starts at `from`.
std::int64_t RunEnd(const ByteBuffer& a, const ByteBuffer& b, std::int64_t from, std::int64_t to) {
  return std::mismatch(a.data() + from, a.data() + to, b.data() + from, std::not_equal_to<>()).first - a.data();
}

int Diff(Arguments arguments) {
  const ParsedArguments parsed = ParseArguments(arguments, {}, {"--from"});
  ExpectFiles(parsed, 2, 2);
  const std::int64_t start = StartOffset(parsed);
  const std::string& first_name = parsed.positional[0];
  const std::string& second_name = parsed.positional[1];
  const ByteBuffer first = ReadInput(first_name), second = ReadInput(second_name);
  const std::int64_t common = std::min(first.size(), second.size());
  bool differ = false;
  for (std::int64_t at = FirstDifference(first, second, std::min(start, common), common); at < common;) {
    const std::int64_t end = RunEnd(first, second, at, common);
    std::cout << HexOffset(at) << ' ' << HexOffset(end - 1) << '\n';
    differ = true;
    at = FirstDifference(first, second, end, common);
  }
  if (first.size() != second.size()) {
    std::cout << "size: " << first_name << " has " << first.size() << " bytes, " << second_name << " has "
              << second.size() << " bytes\n";
    differ = true;
  }
  return differ ? kNegative : kSuccess;
}

const Registration kDiff({"diff", kDiffUsage, Diff});

}  // namespace

}  // namespace pkb::cli
