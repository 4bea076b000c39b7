#include "codec/in_parts.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace pkb {

std::size_t PartsFor(std::int64_t input_bytes) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // The page runs on one thread.
  (void)input_bytes;
  return 1;
#else
  const std::size_t most = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostParts);
  if (input_bytes < kLeastPartedInput) return 1;
  return std::min(static_cast<std::size_t>(input_bytes / kPartBytes), most);
#endif
}

void RunInParts(std::size_t parts, const std::function<void(std::size_t)>& part) {
  if (parts <= 1) {
    part(0);
    return;
  }
  std::vector<std::thread> threads;
  std::vector<std::size_t> left_over;
  threads.reserve(parts);
  for (std::size_t p = 1; p < parts; ++p) {
    try {
      threads.emplace_back(part, p);
    } catch (const std::system_error&) {
      left_over.push_back(p);
    }
  }
  part(0);
  for (const std::size_t p : left_over) part(p);
  for (std::thread& thread : threads) thread.join();
}

}  // namespace pkb
