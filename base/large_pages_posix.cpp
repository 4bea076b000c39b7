#include <sys/mman.h>
#include <unistd.h>

#include "base/large_pages.h"

namespace pkb {

namespace {

// Large blocks ask for 2 MiB pages: the first touch of a fresh page costs far
// more than copying it, and one large page takes the place of 512 small ones.
constexpr std::int64_t kLargePage = std::int64_t{2} << 20;

}  // namespace

void AdviseLargePages(std::uint8_t* block, std::int64_t bytes) {
  if (bytes < 2 * kLargePage) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto first = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(block) + static_cast<std::uintptr_t>(bytes)) & ~(page - 1);
  // Only advice: where large pages are not to be had, small ones serve.
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace pkb
