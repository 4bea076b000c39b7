// The median of a work's wall times over several rounds, for the in-process
// timing programs built natively and for the browser.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace pkb {

template <typename Work>
double MedianMilliseconds(int rounds, Work&& work) {
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace pkb
