// The window program's command line: pkbrle [--help | --version] [--labels FILE] [LEFT [RIGHT]].
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pkb::ui {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  std::vector<std::string> files;                         // at most two: left, then right
  std::string error;                                      // for kUsageError
  std::optional<std::string> labels_file = std::nullopt;  // --labels
};

// The arguments after the program's name, the toolkit's own options taken
// out. "--" ends the options, so a file whose name starts with '-' can follow.
[[nodiscard]] CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What --help prints.
[[nodiscard]] std::string CommandLineHelp();

}  // namespace pkb::ui
