/*
 * Turns the arguments into a CommandLine in one pass from left to right; whether a named file
 * exists is not looked at here. Help, version and usage errors leave the loop at once with a fresh
 * result, so files and labels gathered before them are dropped. Running off the end gives kRun,
 * the default action.
 */
#include "app/command_line.h"

namespace pkb::ui {

namespace {

constexpr std::size_t kPanes = 2;

CommandLine UsageError(std::string error) {
  return {CommandLine::Action::kUsageError, {}, std::move(error) + " (see pkbrle --help)"};
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine parsed;
  bool options_ended = false;
  for (auto next = arguments.begin(); next != arguments.end(); ++next) {
    const std::string& argument = *next;
    if (!options_ended && argument == "--labels") {
      // Takes the next argument whatever it looks like: "--labels --help" names a file "--help". A
      // second --labels replaces the first.
      if (++next == arguments.end()) return UsageError("--labels needs a labels file");
      parsed.labels_file = *next;
    } else if (!options_ended && argument.starts_with("--labels=")) {
      parsed.labels_file = argument.substr(std::string_view("--labels=").size());
    } else if (!options_ended && argument == "--") {
      options_ended = true;
    } else if (!options_ended && (argument == "--help" || argument == "-h")) {
      return {CommandLine::Action::kHelp, {}, {}};
    } else if (!options_ended && argument == "--version") {
      return {CommandLine::Action::kVersion, {}, {}};
    } else if (!options_ended && argument.size() > 1 && argument.front() == '-') {
      // A lone "-" does not come here, as its size is 1; it counts as a file name.
      return UsageError("unknown option '" + argument + "'");
    } else if (parsed.files.size() == kPanes) {
      // Tested before the push, so files holds two names at most.
      return UsageError("at most two files, the left and the right pane's");
    } else {
      parsed.files.push_back(argument);
    }
  }
  return parsed;
}

std::string CommandLineHelp() {
  return "Usage: pkbrle [--labels FILE] [LEFT [RIGHT]]\n"
         "Compare, edit, decode and encode packed track designs (TD4) and saved games (SV4)\n"
         "side by side. LEFT opens into the left pane, RIGHT into the right one; a file that\n"
         "cannot be opened shows an error box and the program goes on.\n\n"
         "  --labels FILE  open the labels file FILE (Tools > Labels...); without it the\n"
         "                 last labels file of each kind is opened again\n"
         "  --help         show this help and exit\n"
         "  --version      show the version and exit\n";
}

}  // namespace pkb::ui
