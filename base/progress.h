// Progress of a long loop: the loop counts its steps, and every time the count
// passes 50 the bar is set to position * 100 / size (integer division, skipped
// for an empty buffer) and the count starts again, so the bar moves every 51
// steps. At the end the bar goes back to 0.
#pragma once

#include <cstdint>
#include <functional>

namespace pkb {

// Receives a percentage from 0 to 100. A read position past the end of its
// buffer (left there by an earlier command) shows as 100, as a full bar.
using ProgressFn = std::function<void(int percent)>;

class ProgressCounter {
 public:
  explicit ProgressCounter(ProgressFn report = {}) : report_(std::move(report)) {}

  // One step of the loop; `position` is the read position after the step.
  void Step(std::int64_t position, std::int64_t size) {
    if (++steps_ >= kReportEvery) {
      steps_ = 0;
      if (size != 0) Report(position * 100 / size);
    }
  }

  // `count` steps at once whose positions climb by one per step, the last of
  // them at `last_position`. Reports every value the single steps would have
  // reported (each once), in order, so a bulk loop moves the bar as a byte loop
  // would, at the cost of one report per value rather than one per 51 steps.
  void StepBytes(std::int64_t count, std::int64_t last_position, std::int64_t size) {
    // Most batches (a packet's bytes, say) end before the count passes 50.
    if (count >= 0 && steps_ + count < kReportEvery) {
      steps_ += count;
      return;
    }
    StepBytesAndReport(count, last_position, size);
  }

  // `count` steps at once, all at `position`: a loop that goes on while its
  // read position stands still.
  void StepsAt(std::int64_t count, std::int64_t position, std::int64_t size);

  // The loop has ended: the bar goes back to 0.
  void Finish();

 private:
  static constexpr std::int64_t kReportEvery = 51;

  void StepBytesAndReport(std::int64_t count, std::int64_t last_position, std::int64_t size);
  void Report(std::int64_t percent);

  ProgressFn report_;
  std::int64_t steps_ = 0;
  std::int64_t last_reported_ = -1;  // values equal to the last are not sent again
};

}  // namespace pkb
