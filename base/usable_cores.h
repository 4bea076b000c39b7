// How many processors this process may run on at once: the processors its
// affinity allows, cut by a CPU quota the system holds it to. Threads past
// that only take turns, so work that is shared out among threads asks here
// rather than counting the machine's processors.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace pkb {

// At least 1; worked out once and kept for the process's life.
[[nodiscard]] std::size_t UsableCores();

// The processors a quota of `quota` microseconds a `period` allows, rounded
// up, as a cgroup's cpu.max ("max 100000", "150000 100000") or the older
// cfs_quota_us ("-1") and cfs_period_us give it: nothing for no limit or a
// text that is no quota.
[[nodiscard]] std::optional<std::size_t> CoresOfQuota(std::string_view quota, std::string_view period);

}  // namespace pkb
