// pkbrle-cli: the codec, checks and searches of the window program, for scripts.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "cli/cli_common.h"

namespace pkb::cli {

namespace {

std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

void PrintHelp() {
  std::cout << "Usage: pkbrle-cli COMMAND [OPTIONS] ARGS...\n"
               "Decode, encode, verify, inspect and search packed track designs (TD4)\n"
               "and saved games (SV4).\n\nCommands:\n";
  for (const Command& command : Commands()) std::cout << "  pkbrle-cli " << command.usage << '\n';
  std::cout << "\nFILE, IN or OUT '-' means standard input or output. OFFSET is decimal or 0x hex.\n"
               "Exit status: 0 success, 1 negative result (mismatch, fault, not found, difference),\n"
               "2 usage or I/O error.\n";
}

}  // namespace

// As GNU tools do at exit: output that did not reach standard output, or a
// close that reports a delayed error, fails the command.
int FinishStandardOutput(int status) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0 && std::ferror(stdout) == 0 && !std::cout.fail();
  const int flush_error = errno;
  // Nothing written to a closed standard output is no error.
  const bool closed = ::close(STDOUT_FILENO) == 0 || (flushed && errno == EBADF);
  if (flushed && closed) return status;
  const int error = flushed ? errno : flush_error;
  PrintError(error == 0 ? std::string("write error") : "write error: " + ErrorText(error));
  return kFailure;
}

void RegisterCommand(Command command) { Commands().push_back(std::move(command)); }

int Main(const std::vector<std::string>& arguments) {
  if (arguments.empty()) {
    PrintHelp();
    return kFailure;
  }
  const std::string& name = arguments.front();
  if (name == "--help" || name == "-h" || name == "help") {
    PrintHelp();
    return kSuccess;
  }
  if (name == "--version") {
    std::cout << "pkbrle-cli " PKBRLE_VERSION "\n";
    return kSuccess;
  }
  for (const Command& command : Commands()) {
    if (command.name != name) continue;
    try {
      return command.run(Arguments(arguments).subspan(1));
    } catch (const UsageError& error) {
      PrintError(error.what());
      std::cerr << "usage: pkbrle-cli " << command.usage << '\n';
    } catch (const PlatformError& error) {
      PrintError(error);
    }
    return kFailure;
  }
  PrintError("unknown command '" + name + "' (see pkbrle-cli --help)");
  return kFailure;
}

}  // namespace pkb::cli

int main(int argc, char** argv) {
  return pkb::cli::FinishStandardOutput(pkb::cli::Main(std::vector<std::string>(argv + 1, argv + argc)));
}
