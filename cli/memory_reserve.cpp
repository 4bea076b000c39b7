// Running out of memory ends a command with "pkbrle-cli: out of memory" and
// status 2, wherever it happens, never with an abort. Two places need help
// for that: the program's own start (the command table is built before main,
// where an exception cannot be caught), and the error path itself, which
// needs a little memory for the exception and the message at the moment none
// is left. So a block is kept back from the start and given up by the first
// allocation that fails.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "cli/main.h"

namespace pkb::cli {

namespace {

// The exception, the message and the unwinding take a few KiB. A larger
// block measured as a higher least limit for every command.
constexpr std::size_t kReserveBytes = std::size_t{16} << 10;

void* reserve = nullptr;
bool started = false;

[[noreturn]] void EndOutOfMemory() {
  std::fputs("pkbrle-cli: out of memory\n", stderr);
  std::_Exit(2);
}

void OnOutOfMemory() {
  if (!started) EndOutOfMemory();
  if (reserve == nullptr) throw std::bad_alloc();
  std::free(reserve);
  reserve = nullptr;
  throw std::bad_alloc();
}

// Before every other initialisation of the program's own.
[[gnu::constructor(101)]] void KeepReserve() {
  reserve = std::malloc(kReserveBytes);
  if (reserve == nullptr) EndOutOfMemory();
  std::set_new_handler(OnOutOfMemory);
}

}  // namespace

void LeaveStartUp() { started = true; }

}  // namespace pkb::cli
