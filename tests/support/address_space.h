// Running out of memory for real: the address space this process uses, and
// whether AddressSanitizer is in, under which an address-space limit cannot work.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#define PKBRLE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PKBRLE_ADDRESS_SANITIZER 1
#endif
#endif

namespace pkb::testing {

// Bytes of address space the process has mapped now.
inline std::int64_t AddressSpaceInUse() {
  std::int64_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return pages * ::sysconf(_SC_PAGESIZE);
}

}  // namespace pkb::testing
