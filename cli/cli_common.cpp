#include "cli/cli_common.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "base/errors.h"
#include "base/input_file.h"

namespace pkb::cli {

void PrintError(std::string_view message) { std::cerr << "pkbrle-cli: " << message << '\n'; }

void PrintError(const PlatformError& error) { PrintError(MessageWithReason(error, ": ")); }

InputFile OpenInput(const std::string& path) {
  return path == "-" ? InputFile::FromDescriptor(STDIN_FILENO, path) : InputFile(path, InputFile::Accept::kAnyStream);
}

OutputFile OpenOutput(const std::string& path) {
  return path == "-" ? OutputFile::ToDescriptor(STDOUT_FILENO) : OutputFile(path);
}

ByteBuffer ReadInput(const std::string& path) {
  InputFile input = OpenInput(path);
  ByteBuffer bytes;
  bytes.LoadFrom(input);
  return bytes;
}

ProgressFn TerminalProgress() {
  if (!::isatty(STDERR_FILENO)) return {};
  return [](int percent) {
    std::fprintf(stderr, percent == 0 ? "\r    \r" : "\r%3d%%", percent);
    std::fflush(stderr);
  };
}

}  // namespace pkb::cli
