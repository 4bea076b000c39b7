// A failed check in a fuzz target: say what failed and abort, so that libFuzzer
// keeps the input and the replay test fails.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace pkb::fuzz {

inline void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace pkb::fuzz
