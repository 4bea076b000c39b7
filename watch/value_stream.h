// The value search over whole versions read as streams, all in step: a block
// of each version at a time is narrowed through every pair of consecutive
// versions, so memory stays a block a version whatever the sizes. The
// offsets found are those ValueSearch keeps after the same scans.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/value_type.h"
#include "codec/stream.h"
#include "watch/value_search.h"

namespace pkb {

struct StepSearch {
  ValueType type;                           // one IsWatchValueType allows
  std::optional<std::int64_t> start;        // the value the first version must hold
  std::optional<ValueCondition> condition;  // between every two consecutive versions
};

// For each candidate: its offset and where its value lies in each version,
// good until the handler returns.
using StepCandidateFn = std::function<void(std::int64_t offset, const std::vector<const std::uint8_t*>& values)>;

constexpr std::int64_t kStepBlockBytes = std::int64_t{256} << 10;

// Reads every version to the end of the shortest (one or more versions; a
// condition needs two) and calls `found` in offset order for each offset whose
// value lies whole inside every version, is `start` in the first when that is
// given and meets the condition between every two consecutive versions.
// Returns whether any was found. `block_bytes` (a multiple of 64) is the
// offsets each step covers. Read errors are passed on.
bool SearchInStep(const std::vector<StreamReader>& versions, const StepSearch& search, const StepCandidateFn& found,
                  std::int64_t block_bytes = kStepBlockBytes);

}  // namespace pkb
