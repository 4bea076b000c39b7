// What every pkbrle-cli subcommand shares: exit statuses, errors, the command
// table, reading and writing files, progress on a terminal.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_buffer.h"
#include "base/errors.h"
#include "base/input_file.h"
#include "base/output_file.h"
#include "base/progress.h"
#include "cli/arguments.h"
#include "codec/decoded_reader.h"
#include "codec/stream.h"
#include "mapcheck/map_walk.h"

namespace pkb::cli {

enum ExitStatus : int {
  kSuccess = 0,   // the command did what was asked and the answer is yes
  kNegative = 1,  // the command's negative result: a mismatch, a fault, nothing found
  kFailure = 2,   // bad usage or an I/O error
};

// A subcommand as --help shows it and as main runs it. -h/--help is every
// command's own and is not listed in `options`.
struct Command {
  std::string_view name;
  std::string_view usage;    // the usage line without the program name
  std::string_view summary;  // one line: what the command does
  std::vector<Option> options;
  std::function<int(const ParsedArguments&)> run;
};

// Adds a subcommand; a static Registration in each command's file calls it.
void RegisterCommand(Command command);
struct Registration {
  explicit Registration(Command command) { RegisterCommand(std::move(command)); }
};

// Prints "pkbrle-cli: <message>" on standard error.
void PrintError(std::string_view message);
// The same for a platform error: the file a write failed on after " on ",
// the reason after a colon; "out of memory" for memory exhausted.
void PrintError(const PlatformError& error);
inline constexpr std::string_view kOutOfMemory = "out of memory";

// Writes `text` to standard output as it stands. The first failure's reason
// is kept for the command's end, where the final flush may no longer see it.
void WriteStandardOutput(std::string_view text);
// The reason (an errno value) of the first write that failed, or 0.
[[nodiscard]] int FirstStandardOutputError();

// The file (a FIFO or device as well), or standard input for "-".
[[nodiscard]] InputFile OpenInput(const std::string& path);
// The file through the one write path, or standard output for "-".
[[nodiscard]] OutputFile OpenOutput(const std::string& path);
// All of `bytes` written to `path` (as OpenOutput opens it) and committed.
void WriteWhole(const std::string& path, const ByteBuffer& bytes);
// An input's name in messages: "standard input" for "-".
[[nodiscard]] std::string InputName(const std::string& path);
// The same for the output made from `input` (named `input_name`): refused
// with a PlatformError, before a byte is written, when the output would be
// written in place over the input itself, through whatever name.
[[nodiscard]] OutputFile OpenOutputOf(const std::string& path, const InputFile& input, const std::string& input_name);

// A file as the stream functions read it.
[[nodiscard]] StreamReader ReaderOf(InputFile& file);
// A file's reads end, so the next block can be read while this one is worked on.
[[nodiscard]] StreamOptions OptionsFor(const InputFile& file, ProgressFn report = {});

// Everything up to the end of the file (a FIFO or device as well), or of
// standard input for "-": for the commands that must hold whole files.
[[nodiscard]] ByteBuffer ReadInput(const std::string& path);

// One input as a stream: the file's bytes, or with --decode its plain image.
class ImageInput {
 public:
  ImageInput(const std::string& path, const ParsedArguments& parsed);
  ImageInput(const ImageInput&) = delete;
  ImageInput& operator=(const ImageInput&) = delete;

  [[nodiscard]] const StreamReader& reader() const { return decoded_ ? reader_ : raw_; }

 private:
  InputFile file_;
  StreamReader raw_;
  std::optional<DecodedReader> decoded_;
  StreamReader reader_;
};

// The first `count` bytes of the stream, or all of a shorter one; the stream
// stands just after them.
[[nodiscard]] ByteBuffer ReadFront(const StreamReader& read, std::int64_t count);

// Whatever map-element list the buffer holds lies in its first this many bytes.
constexpr std::int64_t kMapListRegion = kMapOffsetLimit;

// Progress as a percentage on standard error, only when that is a terminal.
[[nodiscard]] ProgressFn TerminalProgress();

}  // namespace pkb::cli
