// What every pkbrle-cli subcommand shares: exit statuses, errors, argument
// helpers, reading and writing files, progress on a terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_buffer.h"
#include "base/errors.h"
#include "base/progress.h"

namespace pkb::cli {

enum ExitStatus : int {
  kSuccess = 0,   // the command did what was asked and the answer is yes
  kNegative = 1,  // the command's negative result: a mismatch, a fault, nothing found
  kFailure = 2,   // bad usage or an I/O error
};

// Bad usage: printed as "pkbrle-cli: <message>" and the program exits with kFailure.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Arguments = std::span<const std::string>;

struct Command {
  std::string_view name;
  std::string_view usage;             // one line of --help, without the program name
  std::function<int(Arguments)> run;  // the arguments after the command's name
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

// A command's arguments: options, with or without a value, anywhere among the
// positional arguments. "-" alone is positional (standard input or output).
struct ParsedArguments {
  std::set<std::string> flags;
  std::map<std::string, std::string> values;
  std::vector<std::string> positional;
};

// Sorts `arguments` by the command's `flags` and `valued` options; UsageError
// for any other option, a value missing or an option given twice.
[[nodiscard]] ParsedArguments ParseArguments(Arguments arguments, const std::set<std::string>& flags,
                                             const std::set<std::string>& valued);

// Decimal or 0x hexadecimal, 0 or more; UsageError otherwise.
[[nodiscard]] std::int64_t ParseOffset(const std::string& text);

// Everything up to the end of the file (a FIFO or device as well), or of
// standard input for "-".
[[nodiscard]] ByteBuffer ReadInput(const std::string& path);
// Writes atomically to `path`, or to standard output for "-".
void WriteOutput(const ByteBuffer& bytes, const std::string& path);

// Progress as a percentage on standard error, only when that is a terminal.
[[nodiscard]] ProgressFn TerminalProgress();

}  // namespace pkb::cli
