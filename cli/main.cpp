// pkbrle-cli: the codec, checks and searches of the window program, for scripts.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "base/errors.h"
#include "cli/cli_common.h"
#include "cli/main.h"

namespace pkb::cli {

namespace {

const Option kHelpOption{"-h, --help", "", "print this help and exit"};
const Option kVersionOption{"--version", "", "print the version and exit"};

// The table is a local static, built at the first call, so RegisterCommand can fill it during
// static initialisation in whatever order the source files are initialised.
std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

// The pointer leads into the vector itself; a later RegisterCommand may move the elements and
// leave it dangling.
const Command* FindCommand(const std::string& name) {
  const auto found =
      std::find_if(Commands().begin(), Commands().end(), [&](const Command& command) { return command.name == name; });
  return found == Commands().end() ? nullptr : &*found;
}

// Gives "-o PATCH" for an option with a value and "--plain" for one without, with no trailing
// blank that would upset the column width.
std::string OptionHead(const Option& option) {
  return std::string(option.name) + (option.value_name.empty() ? "" : " ") + std::string(option.value_name);
}

// One option a line, the descriptions in a column.
void PrintOptions(std::ostream& out, const std::vector<Option>& options) {
  std::size_t width = 0;
  // The widest head sets the column. With "-h, --help" (10) and "--version" (9), the second is
  // padded by 10 - 9 + 2 = 3 blanks, the first by 2, and both descriptions line up.
  for (const Option& option : options) width = std::max(width, OptionHead(option).size());
  out << "\nOptions:\n";
  for (const Option& option : options) {
    const std::string head = OptionHead(option);
    out << "  " << head << std::string(width - head.size() + 2, ' ') << option.description << '\n';
  }
}

void PrintHelp(std::ostream& out) {
  out << "Usage: pkbrle-cli COMMAND [OPTIONS] ARGS...\n"
         "Decode, encode, verify, inspect and search packed track designs (TD4)\n"
         "and saved games (SV4).\n\nCommands:\n";
  for (const Command& command : Commands()) out << "  pkbrle-cli " << command.usage << '\n';
  PrintOptions(out, {kHelpOption, kVersionOption});
  out << "\nFILE, IN or OUT '-' means standard input or output. OFFSET is decimal or 0x hex.\n"
         "Exit status: 0 success, 1 negative result (mismatch, fault, not found, difference),\n"
         "2 usage or I/O error.\n"
         "'pkbrle-cli COMMAND --help' or 'pkbrle-cli help COMMAND' shows a command's options.\n";
}

void PrintCommandHelp(const Command& command) {
  std::cout << "Usage: pkbrle-cli " << command.usage << '\n' << command.summary << '\n';
  // A copy, since the table's own entry must not gain the help option.
  std::vector<Option> options = command.options;
  options.push_back(kHelpOption);
  PrintOptions(std::cout, options);
}

// Turns the exceptions named here into a message and kFailure; a usage error also gets the
// command's usage line. Other exception types pass through to the caller.
int RunCommand(const Command& command, Arguments arguments) {
  try {
    const ParsedArguments parsed = ParseArguments(arguments, command.options);
    if (!parsed.help) return command.run(parsed);
    PrintCommandHelp(command);
    return kSuccess;
  } catch (const UsageError& error) {
    PrintError(error.what());
    std::cerr << "usage: pkbrle-cli " << command.usage << '\n';
  } catch (const PlatformError& error) {
    PrintError(error);
  } catch (const std::bad_alloc&) {
    PrintError(kOutOfMemory);
  }
  return kFailure;
}

// A command of two words ("patch create") is named by the first two arguments.
const Command* FindCommand(Arguments arguments, std::size_t& words) {
  // Needs at least one argument. A command of one word wins over one of two. When nothing is
  // found, words stays 2 even if only one argument was given, so it may be used as a count to skip
  // only after a command was found.
  words = 1;
  if (const Command* command = FindCommand(arguments.front())) return command;
  words = 2;
  return arguments.size() > 1 ? FindCommand(arguments[0] + ' ' + arguments[1]) : nullptr;
}

// The commands of two words whose first word is `name`.
std::vector<const Command*> CommandsUnder(const std::string& name) {
  // The blank after the name keeps "patch" from matching a command that merely begins with those
  // letters.
  std::vector<const Command*> found;
  for (const Command& command : Commands())
    if (command.name.starts_with(name + ' ')) found.push_back(&command);
  return found;
}

// Their usage lines; false when there are none.
bool PrintGroupHelp(const std::string& name) {
  const std::vector<const Command*> group = CommandsUnder(name);
  for (const Command* command : group)
    std::cout << (command == group.front() ? "Usage: " : "       ") << "pkbrle-cli " << command->usage << '\n';
  if (!group.empty()) std::cout << "'pkbrle-cli " << name << " COMMAND --help' shows a command's options.\n";
  return !group.empty();
}

int UnknownCommand(const std::string& name) {
  std::string second_words;
  // Cuts the first word and its blank from each name, so "patch create" and "patch apply" are
  // listed as "create, apply".
  for (const Command* command : CommandsUnder(name))
    second_words += (second_words.empty() ? "" : ", ") + std::string(command->name.substr(name.size() + 1));
  if (second_words.empty())
    PrintError("unknown command '" + name + "' (see pkbrle-cli --help)");
  else
    PrintError(name + " takes one of " + second_words + " (see pkbrle-cli --help)");
  return kFailure;
}

// "help" alone is --help; "help COMMAND" is COMMAND --help.
int Help(Arguments arguments) {
  // Must come before FindCommand, which reads the first argument.
  if (arguments.empty()) {
    PrintHelp(std::cout);
    return kSuccess;
  }
  std::size_t words = 0;
  const Command* command = FindCommand(arguments, words);
  // For "help patch create" words is 2 and nothing is left over. For "help patch" it is also 2,
  // with one argument, which goes on to the group help below.
  if (arguments.size() > words) {
    PrintError("help takes one command");
    return kFailure;
  }
  if (!command && arguments.size() == 1 && PrintGroupHelp(arguments.front())) return kSuccess;
  if (!command) return UnknownCommand(arguments.front());
  PrintCommandHelp(*command);
  return kSuccess;
}

}  // namespace

// As GNU tools do at exit: output that did not reach standard output, or a
// close that reports a delayed error, fails the command.
int FinishStandardOutput(int status) {
  // Cleared so that a failure found only through ferror or the stream state, with no failing call
  // here, leaves 0 and not a stale number.
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0 && std::ferror(stdout) == 0 && !std::cout.fail();
  // Saved now because close may overwrite errno.
  const int flush_error = errno;
  // Nothing written to a closed standard output is no error.
  const bool closed = ::close(STDOUT_FILENO) == 0 || (flushed && errno == EBADF);
  if (flushed && closed) return status;
  // If the flush succeeded, the fault is that of close, still in errno; otherwise it is the saved
  // one.
  int error = flushed ? errno : flush_error;
  // A block written long before may have failed with nothing left to flush.
  if (error == 0) error = FirstStandardOutputError();
  PrintError(error == 0 ? std::string("write error") : "write error: " + ErrorText(error));
  return kFailure;
}

void RegisterCommand(Command command) { Commands().push_back(std::move(command)); }

int Main(const std::vector<std::string>& arguments) {
  LeaveStartUp();
  if (arguments.empty()) {
    // A bare call is a usage error, so the help goes to standard error; asked for with --help, it
    // goes to standard output with kSuccess.
    PrintHelp(std::cerr);
    return kFailure;
  }
  const std::string& name = arguments.front();
  // Only the first argument is compared here; a --help after a command's name is left to
  // ParseArguments.
  if (name == "--help" || name == "-h") return Help({});
  if (name == "help") return Help(Arguments(arguments).subspan(1));
  if (name == "--version") {
    std::cout << "pkbrle-cli " PKBRLE_VERSION "\n";
    return kSuccess;
  }
  std::size_t words = 0;
  const Command* command = FindCommand(arguments, words);
  // "patch --help" names no command, so the group's usage lines are tried before the name is
  // called unknown.
  if (!command && arguments.size() == 2 && (arguments[1] == "--help" || arguments[1] == "-h") && PrintGroupHelp(name))
    return kSuccess;
  // Drops the one or two words of the name: "patch create A B" hands on A and B.
  return command ? RunCommand(*command, Arguments(arguments).subspan(words)) : UnknownCommand(name);
}

}  // namespace pkb::cli
