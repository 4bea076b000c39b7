// A file of the system's temporary folder that goes when it is closed, for
// bytes a command must read twice from a stream that reads once.
#pragma once

#include <cstdio>

namespace pkb::cli {

// Open for reading and writing, in binary; nullptr with errno set when none
// can be made.
[[nodiscard]] std::FILE* OpenTemporaryFile();

}  // namespace pkb::cli
