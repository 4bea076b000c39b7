#include "cli/cli_common.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <iostream>

#include "base/errors.h"
#include "base/input_file.h"

namespace pkb::cli {

void PrintError(std::string_view message) { std::cerr << "pkbrle-cli: " << message << '\n'; }

void PrintError(const PlatformError& error) { PrintError(MessageWithReason(error, ": ")); }

ParsedArguments ParseArguments(Arguments arguments, const std::set<std::string>& flags,
                               const std::set<std::string>& valued) {
  ParsedArguments parsed;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (flags.contains(argument)) {
      parsed.flags.insert(argument);
    } else if (valued.contains(argument)) {
      if (i + 1 == arguments.size()) throw UsageError("option " + argument + " needs a value");
      if (!parsed.values.emplace(argument, arguments[++i]).second)
        throw UsageError("option " + argument + " given twice");
    } else if (argument.size() > 1 && argument[0] == '-') {
      throw UsageError("unknown option '" + argument + "'");
    } else {
      parsed.positional.push_back(argument);
    }
  }
  return parsed;
}

std::int64_t ParseOffset(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* first = text.data() + (hex ? 2 : 0);
  const char* last = text.data() + text.size();
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
  // from_chars takes a minus sign: "-0" and "0x-0" would pass as 0.
  if (first == last || *first == '-' || error != std::errc() || end != last || value < 0)
    throw UsageError("invalid offset '" + text + "'");
  return value;
}

ByteBuffer ReadInput(const std::string& path) {
  InputFile input =
      path == "-" ? InputFile::FromDescriptor(STDIN_FILENO, path) : InputFile(path, InputFile::Accept::kAnyStream);
  ByteBuffer bytes;
  bytes.LoadFrom(input);
  return bytes;
}

void WriteOutput(const ByteBuffer& bytes, const std::string& path) {
  if (path == "-")
    bytes.SaveToDescriptor(STDOUT_FILENO);
  else
    bytes.SaveToFile(path);
}

ProgressFn TerminalProgress() {
  if (!::isatty(STDERR_FILENO)) return {};
  return [](int percent) {
    std::fprintf(stderr, percent == 0 ? "\r    \r" : "\r%3d%%", percent);
    std::fflush(stderr);
  };
}

}  // namespace pkb::cli
