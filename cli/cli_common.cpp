#include "cli/cli_common.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace pkb::cli {

void PrintError(std::string_view message) { std::cerr << "pkbrle-cli: " << message << '\n'; }

ByteBuffer ReadInput(const std::string& path) {
  ByteBuffer bytes;
  if (path == "-")
    bytes.LoadFromDescriptor(STDIN_FILENO, "-");
  else
    bytes.LoadFromFile(path);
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
