/*
 * Passes the arguments after the program's name to Main, then finishes output.
 */
#include "cli/main.h"

int main(int argc, char** argv) {
  return pkb::cli::FinishStandardOutput(pkb::cli::Main(std::vector<std::string>(argv + 1, argv + argc)));
}
