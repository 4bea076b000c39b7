/*
 * Finds how many threads can run at once: the processors the process may be scheduled on, lowered
 * on Linux to the CPU quota of its cgroup. A quota that cannot be read or parsed counts as no
 * limit. The answer is kept from the first call, so a later change of affinity or quota goes
 * unseen.
 */
#include "base/usable_cores.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#endif

namespace pkb {

namespace {

std::optional<std::int64_t> WholeNumber(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  std::int64_t value = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  // The number must fill the whole text: "max" fails at its first letter, "12x" at its last, and a
  // value past 64 bits fails too.
  if (text.empty() || error != std::errc() || end != last) return std::nullopt;
  return value;
}

#if defined(__linux__)
std::string FileText(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  // A file that cannot be opened gives an empty text, which then parses as no quota.
  text << file.rdbuf();
  return text.str();
}

// The quota of the process's own cgroup: version 2 names it in
// /proc/self/cgroup as "0::/path", version 1 as "N:cpu,cpuacct:/path".
std::optional<std::size_t> QuotaCores() {
  std::istringstream groups(FileText("/proc/self/cgroup"));
  for (std::string line; std::getline(groups, line);) {
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    // "4:cpu,cpuacct:/app" splits into "cpu,cpuacct" and "/app". The list is searched with commas
    // around it, so "cpuset" alone does not pass for "cpu".
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    if (controllers.empty()) {
      std::istringstream max(FileText("/sys/fs/cgroup" + path + "/cpu.max"));
      std::string quota, period;
      max >> quota >> period;
      if (const auto cores = CoresOfQuota(quota, period)) return cores;
    } else if (("," + controllers + ",").find(",cpu,") != std::string::npos) {
      const std::string folder = "/sys/fs/cgroup/" + controllers + path;
      if (const auto cores = CoresOfQuota(FileText(folder + "/cpu.cfs_quota_us"), FileText(folder + "/cpu.cfs_period_us")))
        return cores;
    }
  }
  return std::nullopt;
}
#endif

std::size_t AffinityCores() {
#if defined(_WIN32)
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<std::size_t>(std::popcount(static_cast<std::uint64_t>(process)));
#elif defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<std::size_t>(CPU_COUNT(&set));
#endif
  return std::thread::hardware_concurrency();
}

std::size_t WorkOutUsableCores() {
  std::size_t cores = AffinityCores();
#if defined(__linux__)
  if (const auto quota = QuotaCores()) cores = std::min(cores, *quota);
#endif
  // hardware_concurrency may return 0 when the count is unknown.
  return std::max<std::size_t>(cores, 1);
}

}  // namespace

std::optional<std::size_t> CoresOfQuota(std::string_view quota, std::string_view period) {
  const std::optional<std::int64_t> microseconds = WholeNumber(quota);
  const std::optional<std::int64_t> per = WholeNumber(period);
  if (!microseconds || !per || *microseconds <= 0 || *per <= 0) return std::nullopt;
  // 150000 in 100000 gives 249999 / 100000 = 2, and a quota below one period still gives 1.
  return static_cast<std::size_t>((*microseconds + *per - 1) / *per);
}

std::size_t UsableCores() {
  // Threads that make the first call together wait for one computation.
  static const std::size_t cores = WorkOutUsableCores();
  return cores;
}

}  // namespace pkb
