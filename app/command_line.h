// The window program's command line: pkbrle [--help | --version] [LEFT [RIGHT]].
#pragma once

#include <string>
#include <vector>

namespace pkb::ui {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  std::vector<std::string> files;  // at most two: left, then right
  std::string error;               // for kUsageError
};

// The arguments after the program's name, the toolkit's own options taken
// out. "--" ends the options, so a file whose name starts with '-' can follow.
[[nodiscard]] CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What --help prints.
[[nodiscard]] std::string CommandLineHelp();

}  // namespace pkb::ui
