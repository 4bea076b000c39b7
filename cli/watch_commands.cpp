// pkbrle-cli watch and changes: a saved game followed as the game rewrites
// it, and the offsets whose values changed in a given way across versions.
#include <time.h>

#include <charconv>
#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/hex_text.h"
#include "base/numbers.h"
#include "cli/changes_inputs.h"
#include "cli/cli_common.h"
#include "cli/diff_output.h"
#include "cli/json_output.h"
#include "cli/record_output.h"
#include "watch/file_watch.h"
#include "watch/snapshot_history.h"
#include "watch/version_records.h"
#include "watch/value_search.h"
#include "watch/value_stream.h"

namespace pkb::cli {

namespace {

// --- watch -----------------------------------------------------------------

volatile std::sig_atomic_t interrupted = 0;

// Only sets a flag of the type a handler may portably write; Watch tests it once a round and
// returns in the ordinary way.
void NoteInterrupt(int) { interrupted = 1; }

// Ctrl-C and a kill end the watch between two looks at the file, with status 0.
void CatchInterrupts() {
  std::signal(SIGINT, NoteInterrupt);
  std::signal(SIGTERM, NoteInterrupt);
}

std::string VersionName(const Snapshot& snapshot) { return "version " + std::to_string(snapshot.number); }

Json VersionJson(const Snapshot* before, const Snapshot& after, bool bytes) {
  return JsonOf(VersionRecord(before, after, bytes));
}

// Writes a heading line, then the changes since `before`: byte runs and sizes with `bytes`,
// otherwise the element diff kept in after.changes, which must be set in that case. The first
// version has no `before` and gets the heading alone.
void PrintVersionText(const Snapshot* before, const Snapshot& after, bool bytes) {
  std::cout << ClockText(after.taken) << ' ' << VersionName(after) << ": " << after.image.size() << " bytes"
            << (after.was_packed ? ", decoded" : "") << '\n';
  if (!before) return;
  const std::string before_name = VersionName(*before), after_name = VersionName(after);
  if (!bytes) {
    (void)PrintElementDiff({before_name, before->image}, {after_name, after.image}, after.changes->elements, false);
    return;
  }
  (void)PrintRuns(before->image, after.image, 0, kToTheEnd, false);
  (void)PrintSizes(before_name, after_name, {before->image.size(), after.image.size()}, false);
}

// Pairs the newest snapshot with the one kept just before it, so the history must not be empty.
// With one snapshot `before` is null; with two it is index 2 - 2 = 0.
void PrintVersion(const SnapshotHistory& history, bool bytes, bool json) {
  const auto& snapshots = history.snapshots();
  const Snapshot* before = snapshots.size() > 1 ? &snapshots[snapshots.size() - 2] : nullptr;
  if (json)
    PrintJson(VersionJson(before, history.Latest(), bytes));
  else
    PrintVersionText(before, history.Latest(), bytes);
  // Output to a pipe is usually buffered in blocks; without the flush a reader might not see this
  // version until later ones fill the buffer.
  std::cout.flush();
}

void PrintDeleted(const std::string& path, bool json) {
  const SnapshotClock::time_point now = SnapshotClock::now();
  if (json)
    PrintJson({{"time", ClockText(now)}, {"deleted", true}});
  else
    std::cout << ClockText(now) << ' ' << path << " deleted: watching stopped\n";
}

// A steady clock does not jump when the system time is set, so differences between polls stay
// true. The number is no time of day; printed times come from SnapshotClock.
std::int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Polls the file until it is deleted, which gives kNegative, or an interrupt arrives, which gives
// kSuccess. UseRecordFormat is not called here, so PrintJson keeps its default of JSON lines.
int Watch(const ParsedArguments& parsed) {
  if (parsed.positional.size() != 1) throw UsageError(parsed.positional.empty() ? "missing file" : "too many files");
  const std::string& path = parsed.positional[0];
  (void)InputFile(path, InputFile::Accept::kRegularFiles);  // the file must be there to be watched
  const bool bytes = parsed.Has("--bytes"), json = parsed.Has(kJsonFlag);
  CatchInterrupts();
  FileWatch watch(path);
  SnapshotHistory history(2);  // each version is compared with the one before only
  while (!interrupted) {
    WatchEvent event = watch.Poll(SteadyMilliseconds());
    if (event.kind == WatchEvent::Kind::kDeleted) {
      PrintDeleted(path, json);
      return kNegative;
    }
    if (event.kind == WatchEvent::Kind::kVersion) {
      (void)history.Add(ImageOfFile(std::move(event.bytes), event.trailer_checks), SnapshotClock::now());
      PrintVersion(history, bytes, json);
    }
    // An event of neither kind comes straight here. The flag is tested again after the sleep, so
    // an interrupt may take about one poll interval to end the watch.
    std::this_thread::sleep_for(std::chrono::milliseconds(FileWatch::kPollMilliseconds));
  }
  return kSuccess;
}

const Registration kWatch({"watch",
                           "watch [--bytes] [--json] FILE",
                           "Each time FILE is rewritten: the time and version number, then the changes since the "
                           "version before as diff --elements prints them, until interrupted.",
                           {{"--bytes", "", "the changes as plain byte runs, START END"},
                            JsonOption("print each version as one JSON object on a line of its own")},
                           Watch});

// --- changes ---------------------------------------------------------------

ValueType TypeOf(const ParsedArguments& parsed) {
  const std::optional<std::string> width = parsed.Value("--width");
  if (!width) throw UsageError("give --width 1, 2 or 4");
  // Comparing the text itself means stoi below sees just these three strings; "04" and "4x" are
  // refused. Allowing 8 would also touch the int64 start value and the 11 characters
  // CandidatePrinter reserves for a value.
  if (*width != "1" && *width != "2" && *width != "4") throw UsageError("invalid width '" + *width + "' (1, 2 or 4)");
  return {std::stoi(*width), parsed.Has("--signed")};
}

// Decimal or 0x hex, with an optional minus sign.
std::int64_t ParseNumber(const std::string& text) {
  const std::optional<std::int64_t> number = ReadNumber(text);
  if (!number) throw UsageError("invalid number '" + text + "'");
  return *number;
}

// The rule each later file is held to; none when none is given.
std::optional<ValueCondition> ConditionOf(const ParsedArguments& parsed) {
  // The rules given are gathered before one is chosen, so that a second is noticed: --by 5 --same
  // makes two entries and a UsageError. Having none is no error here; Changes decides whether a
  // rule was needed.
  std::vector<ValueCondition> given;
  if (const auto by = parsed.Value("--by")) given.push_back({ValueRule::kChangedBy, ParseNumber(*by)});
  if (const auto equals = parsed.Value("--equals")) given.push_back({ValueRule::kEquals, ParseNumber(*equals)});
  if (parsed.Has("--increased")) given.push_back({ValueRule::kIncreased});
  if (parsed.Has("--decreased")) given.push_back({ValueRule::kDecreased});
  if (parsed.Has("--same")) given.push_back({ValueRule::kSame});
  if (given.size() > 1) throw UsageError("give one of --by, --increased, --decreased, --same and --equals");
  if (given.empty()) return std::nullopt;
  return given.front();
}

// --start V: the value the first file must hold, as a scanner's first scan
// asks; nothing when V is not a number of the type (told on standard error).
struct StartValue {
  // Three cases: without --start this is false and there is no value; a good V gives true and its
  // number; a bad V gives true and no value, which makes Changes stop.
  bool given = false;
  std::optional<std::int64_t> value;
};

StartValue StartValueOf(const ParsedArguments& parsed, ValueType type) {
  const std::optional<std::string> start = parsed.Value("--start");
  if (!start) return {};
  // ValueBitsOf serves as the check against the type and gives the fault text; the number to
  // search for is read separately below.
  const ValueBits bits = ValueBitsOf(*start, type);
  if (!bits.bits) {
    PrintError("'" + *start + "' " + bits.fault);
    return {true, std::nullopt};
  }
  return {true, ReadNumber(*start)};  // the widths here all fit an int64
}

using ValuesAt = std::vector<const std::uint8_t*>;  // where an offset's value lies in each file

// As a JSON record: the offset and the value in each file.
Json CandidateJson(const ValuesAt& values, ValueType type, std::int64_t offset) {
  Json numbers = Json::array();
  for (const std::uint8_t* value : values) numbers.push_back(ReadValue(value, type));
  return {{"offset", offset}, {"values", std::move(numbers)}};
}

// One line a candidate, "OFFSET V1 V2 ...", written in large blocks: a broad
// rule can match millions of offsets.
class CandidatePrinter {
 public:
  CandidatePrinter(std::size_t files, ValueType type) : files_(files), type_(type) {}
  ~CandidatePrinter() { Flush(); }
  // A copy would hold the same buffered lines and write them a second time from its destructor.
  CandidatePrinter(const CandidatePrinter&) = delete;
  CandidatePrinter& operator=(const CandidatePrinter&) = delete;

  void Print(std::int64_t offset, const ValuesAt& values) {
    // An offset takes at most 16 hex digits and a value 11 characters with its sign.
    if (used_ + 17 + 12 * files_ > kBlock) Flush();
    // For two files the check above reserves 17 + 12 * 2 = 41 bytes: 16 digits and the newline,
    // then a space and up to 11 characters a value, as in -2147483648.
    used_ += WriteHexOffset(offset, text_ + used_);
    for (const std::uint8_t* value : values) {
      text_[used_++] = ' ';
      // to_chars adds no terminator and returns the end of what it wrote, so the distance from
      // text_ is the new fill.
      used_ =
          static_cast<std::size_t>(std::to_chars(text_ + used_, text_ + kBlock, ReadValue(value, type_)).ptr - text_);
    }
    text_[used_++] = '\n';
  }

 private:
  static constexpr std::size_t kBlock = 1 << 16;

  // As HexOffset writes it, without a string per line.
  static std::size_t WriteHexOffset(std::int64_t offset, char* into) {
    constexpr int kLeastDigits = 6;
    // Pads to six digits and grows when higher ones are in use: 0x1A gives 00001A, 0x1234567 gives
    // seven digits. Stopping at 16 also keeps the shift count below 64, where it would be
    // undefined.
    int digits = kLeastDigits;
    while (digits < 16 && (static_cast<std::uint64_t>(offset) >> (4 * digits)) != 0) ++digits;
    for (int i = digits - 1; i >= 0; --i, offset >>= 4) into[i] = "0123456789ABCDEF"[offset & 0xF];
    return static_cast<std::size_t>(digits);
  }

  void Flush() {
    WriteStandardOutput(std::string_view(text_, used_));
    used_ = 0;
  }

  // Sets only the space reserved for a line; Print writes as many values as it is handed, so they
  // must not outnumber this.
  std::size_t files_;
  ValueType type_;
  char text_[kBlock];
  std::size_t used_ = 0;
};

// Settles which arguments go together before the search starts: one file needs --start and no
// rule, two or more need exactly one rule and may have --start. Matching offsets then reach a
// callback one at a time, and the result of SearchChanges picks the exit status.
int Changes(const ParsedArguments& parsed) {
  const bool starting = parsed.Value("--start").has_value();
  if (parsed.positional.size() < (starting ? 1U : 2U))
    throw UsageError(starting ? "missing file" : "give two files or more");
  const ValueType type = TypeOf(parsed);
  const std::optional<ValueCondition> condition = ConditionOf(parsed);
  if (parsed.positional.size() > 1 && !condition)
    throw UsageError("give one of --by, --increased, --decreased, --same and --equals");
  if (parsed.positional.size() == 1 && condition) throw UsageError("a rule needs two files or more");
  const StartValue start = StartValueOf(parsed, type);
  if (start.given && !start.value) return kFailure;
  const bool records = UseRecordFormatOf(parsed);
  // An empty start.value can only mean that --start was not given, as a bad one has returned
  // above.
  const StepSearch search{type, start.value, condition};
  if (records)
    return SearchChanges(
               parsed.positional, search,
               [&](std::int64_t offset, const ValuesAt& values) { PrintJson(CandidateJson(values, type, offset)); })
               ? kSuccess
               : kNegative;
  // Declared outside the callback so that its buffer lasts the whole search; its destructor runs
  // once the result is known and writes the last, partly filled block.
  CandidatePrinter printer(parsed.positional.size(), type);
  return SearchChanges(parsed.positional, search,
                       [&](std::int64_t offset, const ValuesAt& values) { printer.Print(offset, values); })
             ? kSuccess
             : kNegative;
}

// The widths and rules in this text repeat what TypeOf and ConditionOf accept, so a change there
// needs one here too.
const Registration kChanges(
    {"changes",
     "changes --width 1|2|4 [--signed] [--start V] [--by N | --increased | --decreased | --same | --equals N] "
     "[--json | --format csv|markdown] FILE1 [FILE2 ...]",
     "Print the offsets whose value changed as asked between every two consecutive files (and held V in the first "
     "with --start), with the value in each file.",
     {{"--width", "1|2|4", "the value's size in bytes, least significant first"},
      {"--signed", "", "read the values as signed numbers"},
      {"--by", "N", "changed by N (negative for down), as whole numbers"},
      {"--increased", "", "larger in each later file"},
      {"--decreased", "", "smaller in each later file"},
      {"--same", "", "unchanged"},
      {"--equals", "N", "N in each later file"},
      {"--start", "V", "only offsets that hold V in FILE1; then one file is enough, and no rule is needed"},
      JsonOption("print each offset and its values as a JSON object on a line of its own"),
      FormatOption()},
     Changes});

}  // namespace

}  // namespace pkb::cli
