#include "codec/in_parts.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "base/usable_cores.h"

namespace pkb {

std::size_t PartsFor(std::int64_t input_bytes) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // The page runs on one thread.
  (void)input_bytes;
  return 1;
#else
  if (input_bytes < kLeastPartedInput) return 1;
  const std::size_t most = std::clamp<std::size_t>(UsableCores(), 1, kMostParts);
  return std::min(static_cast<std::size_t>(input_bytes / kPartBytes), most);
#endif
}

std::thread StartThread(const PartFn& part, std::size_t index) { return std::thread(part, index); }

void RunInParts(std::size_t parts, const PartFn& part, ThreadStarter start) {
  if (parts <= 1) {
    part(0);
    return;
  }
  std::vector<std::thread> threads;
  std::size_t started = 1;  // parts 1 to started - 1 run on threads of their own
  try {
    threads.reserve(parts - 1);
    for (; started < parts; ++started) threads.push_back(start(part, started));
  } catch (const std::exception&) {
    // No thread, or no memory for one, to be had: the parts left run here.
  }
  part(0);
  for (std::size_t p = started; p < parts; ++p) part(p);
  for (std::thread& thread : threads) thread.join();
}

}  // namespace pkb
