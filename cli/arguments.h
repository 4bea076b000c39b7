// The command line of one pkbrle-cli command: options with or without a value
// anywhere among the positional arguments, and the offsets they carry. Plain
// code without I/O, so that it can be fuzzed on its own.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pkb::cli {

// Bad usage: printed as "pkbrle-cli: <message>" with the command's usage line.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Arguments = std::span<const std::string>;

// One option of a command, as its --help lists it.
struct Option {
  std::string_view name;         // "-o", "--kind"
  std::string_view value_name;   // "OUT"; empty for an option without a value
  std::string_view description;  // one line
  bool repeatable = false;       // may be given more than once, each value kept
};

struct ParsedArguments {
  bool help = false;  // -h or --help was given: the rest does not matter
  std::set<std::string, std::less<>> flags;
  std::map<std::string, std::string, std::less<>> values;
  std::vector<std::string> positional;
  std::map<std::string, std::vector<std::string>, std::less<>> repeated;  // of repeatable options, in order

  [[nodiscard]] bool Has(std::string_view flag) const { return flags.contains(flag); }
  [[nodiscard]] std::optional<std::string> Value(std::string_view option) const;
  // Every value of a repeatable option, in the order given.
  [[nodiscard]] std::vector<std::string> Values(std::string_view option) const;
};

// Sorts `arguments` by `options`. An option with a value takes the next
// argument, whatever it is. "-" alone is positional (standard input or
// output), and so is everything after "--". -h and --help are known to every
// command and win over any fault; otherwise the first fault is a UsageError:
// an unknown option, a value missing, an option with a value given twice
// (but a repeatable one).
[[nodiscard]] ParsedArguments ParseArguments(Arguments arguments, std::span<const Option> options);

// Decimal or 0x hexadecimal digits only (no sign, no blanks), at most
// INT64_MAX; UsageError "invalid offset '<text>'" otherwise.
[[nodiscard]] std::int64_t ParseOffset(const std::string& text);

}  // namespace pkb::cli
