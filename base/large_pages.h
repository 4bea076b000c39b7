// Advice to the system on how to back a large block of memory.
#pragma once

#include <cstdint>

namespace pkb {

// Asks for large pages behind `block` where the system gives them to any
// process; only advice, small pages serve otherwise.
void AdviseLargePages(std::uint8_t* block, std::int64_t bytes);

}  // namespace pkb
