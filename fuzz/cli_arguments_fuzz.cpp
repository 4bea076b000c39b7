// Any command line (arguments split at NUL bytes): the parser sorts it or
// gives a usage error and nothing else, what it sorted parses again to the
// same, and every argument read as an offset agrees with a plain reading.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "fuzz/require.h"

namespace {

using pkb::cli::Option;
using pkb::cli::ParsedArguments;
using pkb::fuzz::Require;

const Option kOptions[] = {{"-o", "OUT", ""},      {"--kind", "KIND", ""}, {"--from", "OFFSET", ""},
                           {"--all", "", ""},      {"--json", "", ""},     {"--expect", "NAME=VALUE", "", true}};

std::vector<std::string> Split(const std::uint8_t* data, std::size_t size) {
  // Starting with one empty argument makes n NUL bytes give n + 1 arguments: empty input gives one
  // empty argument, and "a", NUL, NUL, "b" gives "a", "" and "b".
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      arguments.emplace_back();
    else
      arguments.back() += static_cast<char>(data[i]);
  }
  return arguments;
}

// Turns a usage error into nullopt. Any other exception passes through and ends the fuzz run,
// which is how "nothing else" is checked.
std::optional<ParsedArguments> Parse(const std::vector<std::string>& arguments) {
  try {
    return pkb::cli::ParseArguments(arguments, kOptions);
  } catch (const pkb::cli::UsageError&) {
    return std::nullopt;
  }
}

// The sorted arguments written out again: flags, options with values, then
// the files after "--".
std::vector<std::string> Canonical(const ParsedArguments& parsed) {
  std::vector<std::string> arguments(parsed.flags.begin(), parsed.flags.end());
  for (const auto& [option, value] : parsed.values) arguments.insert(arguments.end(), {option, value});
  for (const auto& [option, values] : parsed.repeated)
    for (const std::string& value : values) arguments.insert(arguments.end(), {option, value});
  // Without this, a file whose name starts with a dash could be read as an option on the second
  // parse.
  arguments.push_back("--");
  arguments.insert(arguments.end(), parsed.positional.begin(), parsed.positional.end());
  return arguments;
}

// Greedy search: taking the earliest match for each item leaves the most room for the items after
// it.
bool IsSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  auto at = whole.begin();
  for (const std::string& item : part) {
    at = std::find(at, whole.end(), item);
    if (at == whole.end()) return false;
    // Steps past the match so that a repeated item needs its own occurrence: {a, a} is not found
    // in {a, b}.
    ++at;
  }
  return true;
}

void CheckSorted(const std::vector<std::string>& arguments, const ParsedArguments& parsed) {
  Require(IsSubsequence(parsed.positional, arguments), "files in the order given");
  for (const std::string& flag : parsed.flags)
    Require(std::count(arguments.begin(), arguments.end(), flag) > 0, "a flag that was given");
  for (const auto& [option, value] : parsed.values) {
    const auto at = std::find(arguments.begin(), arguments.end(), option);
    Require(at != arguments.end() && at + 1 != arguments.end(), "an option that was given with a value");
  }
  // Canonical writes nothing for help, so such a command line cannot make the round trip.
  if (parsed.help) return;
  const std::optional<ParsedArguments> again = Parse(Canonical(parsed));
  Require(
      again && again->flags == parsed.flags && again->values == parsed.values && again->repeated == parsed.repeated &&
          again->positional == parsed.positional,
      "the sorted arguments parse to the same");
}

// Decimal digits, or 0x and hex digits, up to INT64_MAX.
std::optional<std::int64_t> PlainOffset(const std::string& text) {
  // "0x" alone is not taken as hex; it is read as decimal and refused at the 'x'.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  if (digits.empty()) return std::nullopt;
  const std::string allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
  const std::int64_t base = hex ? 16 : 10;
  std::int64_t value = 0;
  for (const char c : digits) {
    const std::size_t at = allowed.find(c);
    if (at == std::string::npos) return std::nullopt;
    // Capitals sit at 16 to 21 in the allowed digits, so 6 less gives 10 to 15: 'B' is found at 17
    // and counts 11.
    const auto digit = static_cast<std::int64_t>(at < 16 ? at : at - 6);
    // Tested before multiplying, since signed overflow is undefined. With 922337203685477580 read
    // so far, a last digit 7 passes and gives INT64_MAX, while 8 lowers the limit to
    // 922337203685477579 and is refused.
    if (value > (std::numeric_limits<std::int64_t>::max() - digit) / base) return std::nullopt;
    value = value * base + digit;
  }
  return value;
}

// A usage error leaves the result empty, so one comparison covers both whether the text is
// accepted and which value it gives.
void CheckOffset(const std::string& text) {
  std::optional<std::int64_t> parsed;
  try {
    parsed = pkb::cli::ParseOffset(text);
  } catch (const pkb::cli::UsageError&) {
  }
  Require(parsed == PlainOffset(text), "an offset reads as plain digits do");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> arguments = Split(data, size);
  if (const std::optional<ParsedArguments> parsed = Parse(arguments)) CheckSorted(arguments, *parsed);
  // Runs for every argument, even when the command line as a whole was refused.
  for (const std::string& argument : arguments) CheckOffset(argument);
  return 0;
}
