// Runs the real pkbrle-cli in a folder and captures what it prints. Standard
// input, output and error go through files, so nothing can block on a pipe.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace pkb::testing {

struct CliResult {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::vector<unsigned char> out;
  std::string err;
  long peak_kilobytes = 0;  // the most memory the program held at once
};

struct CliOptions {
  std::vector<unsigned char> input;  // standard input
  std::string output_path;           // standard output goes here when given (/dev/full, say)
  rlim_t file_size_limit = RLIM_INFINITY;
  rlim_t address_space_limit = RLIM_INFINITY;  // memory runs out at this many bytes of address space
  bool unprivileged = false;                    // as nobody when the test runs as root, who may write anything
  bool output_closed = false;                   // standard output closed before the program starts
};

constexpr uid_t kNobody = 65534;
// The program under test and what runs it: this build's, unless PKBRLE_CLI
// names another build (the Windows one, say) and PKBRLE_CLI_RUNNER the program
// that runs it (wine64).
inline std::vector<std::string> CliCommand() {
  std::vector<std::string> command;
  if (const char* runner = std::getenv("PKBRLE_CLI_RUNNER"); runner && *runner) command.emplace_back(runner);
  const char* program = std::getenv("PKBRLE_CLI");
  command.emplace_back(program && *program ? program : PKBRLE_CLI_PATH);
  return command;
}

// `folder` is the working folder; `arguments` follow the program name.
inline CliResult RunCli(const std::string& folder, const std::vector<std::string>& arguments,
                        const CliOptions& options = {}) {
  const TempFolder streams;
  const std::string input = streams.Write("stdin", options.input);
  const std::string output = options.output_path.empty() ? streams.File("stdout") : options.output_path;
  const std::string error = streams.File("stderr");
  const std::vector<std::string> command = CliCommand();
  const pid_t child = ::fork();
  if (child == 0) {
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const rlimit limit{options.file_size_limit, options.file_size_limit};
    const rlimit memory{options.address_space_limit, options.address_space_limit};
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing the program
    if (::chdir(folder.c_str()) != 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0 ||
        ::dup2(::open(input.c_str(), O_RDONLY), STDIN_FILENO) < 0 ||
        ::dup2(::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO) < 0 ||
        ::dup2(::open(error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO) < 0)
      ::_exit(127);
    if (options.output_closed) ::close(STDOUT_FILENO);
    const bool drop = options.unprivileged && ::geteuid() == 0;
    if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(127);
    if (::setrlimit(RLIMIT_AS, &memory) != 0) ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  CliResult result;
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) == child)
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.peak_kilobytes = usage.ru_maxrss;
  if (options.output_path.empty()) result.out = TempFolder::Read(output);
  const std::vector<unsigned char> error_bytes = TempFolder::Read(error);
  result.err.assign(error_bytes.begin(), error_bytes.end());
  return result;
}

}  // namespace pkb::testing
