// What every pkbrle-cli subcommand shares: exit statuses, errors, the command
// table, reading and writing files, progress on a terminal.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_buffer.h"
#include "base/errors.h"
#include "base/input_file.h"
#include "base/output_file.h"
#include "base/progress.h"
#include "cli/arguments.h"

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
// The same for a platform error, its reason after a colon.
void PrintError(const PlatformError& error);

// The file (a FIFO or device as well), or standard input for "-".
[[nodiscard]] InputFile OpenInput(const std::string& path);
// The file through the one write path, or standard output for "-".
[[nodiscard]] OutputFile OpenOutput(const std::string& path);
// Everything up to the end of the file (a FIFO or device as well), or of
// standard input for "-".
[[nodiscard]] ByteBuffer ReadInput(const std::string& path);

// Progress as a percentage on standard error, only when that is a terminal.
[[nodiscard]] ProgressFn TerminalProgress();

}  // namespace pkb::cli
