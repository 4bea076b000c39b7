// The program as each system's entry point calls it.
#pragma once

#include <string>
#include <vector>

namespace pkb::cli {

// Runs the command line (without the program's name); returns the exit status.
int Main(const std::vector<std::string>& arguments);
// From here on memory running out is an exception that a command reports;
// before it, during the program's start, it ends the program at once.
void LeaveStartUp();
// Flushes and closes standard output: `status`, or kFailure when that fails.
int FinishStandardOutput(int status);

}  // namespace pkb::cli
