/*
 * Splits a command's arguments in one pass from left to right into flags, values and positionals,
 * and turns offset text into numbers. The pass records a fault instead of throwing; its caller
 * decides afterwards whether that fault counts, since a help request cancels it.
 */
#include "cli/arguments.h"

#include <algorithm>

#include "base/numbers.h"

namespace pkb::cli {

namespace {

const std::string kEndOfOptions = "--";

bool IsHelp(const std::string& argument) { return argument == "-h" || argument == "--help"; }

// The size test keeps "-" and an empty argument positional; "-5" counts as an option.
bool LooksLikeOption(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

// Matches the whole name, so "--kind=x" does not find "--kind". The pointer leads into the
// caller's span.
const Option* FindOption(std::span<const Option> options, const std::string& name) {
  const auto found = std::find_if(options.begin(), options.end(), [&](const Option& o) { return o.name == name; });
  return found == options.end() ? nullptr : &*found;
}

// Parses without throwing: the first fault goes to `fault`, the rest is still
// looked at so that a later --help is seen.
ParsedArguments Sort(Arguments arguments, std::span<const Option> options, std::string& fault) {
  ParsedArguments parsed;
  // An empty `fault` means none so far, so later messages are dropped.
  const auto note = [&fault](std::string message) {
    if (fault.empty()) fault = std::move(message);
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const Option* option = FindOption(options, argument);
    if (argument == kEndOfOptions) {
      parsed.positional.insert(parsed.positional.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                               arguments.end());
      break;
    } else if (IsHelp(argument)) {
      parsed.help = true;
    } else if (option && option->value_name.empty()) {
      parsed.flags.insert(argument);
    } else if (option) {
      // Tested before `++i`, which would otherwise read past the end. The value is consumed
      // unexamined: "-o --help" stores "--help" and asks for no help. After "-o a -o b" the value
      // stays "a", and "b" is still skipped rather than becoming positional.
      if (i + 1 == arguments.size())
        note("option " + argument + " needs a value");
      else if (option->repeatable)
        parsed.repeated[argument].push_back(arguments[++i]);
      else if (!parsed.values.emplace(argument, arguments[++i]).second)
        note("option " + argument + " given twice");
    } else if (LooksLikeOption(argument)) {
      note("unknown option '" + argument + "'");
    } else {
      parsed.positional.push_back(argument);
    }
  }
  return parsed;
}

}  // namespace

std::optional<std::string> ParsedArguments::Value(std::string_view option) const {
  const auto found = values.find(option);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

std::vector<std::string> ParsedArguments::Values(std::string_view option) const {
  // An option never given yields an empty list, not an error.
  const auto found = repeated.find(option);
  return found == repeated.end() ? std::vector<std::string>{} : found->second;
}

ParsedArguments ParseArguments(Arguments arguments, std::span<const Option> options) {
  std::string fault;
  ParsedArguments parsed = Sort(arguments, options, fault);
  if (!parsed.help && !fault.empty()) throw UsageError(fault);
  return parsed;
}

std::int64_t ParseOffset(const std::string& text) {
  const std::optional<std::int64_t> value = ReadOffset(text);
  if (!value) throw UsageError("invalid offset '" + text + "'");
  return *value;
}

}  // namespace pkb::cli
