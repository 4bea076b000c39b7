#include "base/progress.h"

#include <algorithm>

namespace pkb {

void ProgressCounter::StepBytesAndReport(std::int64_t count, std::int64_t last_position, std::int64_t size) {
  if (count <= 0) return;
  // Step k of the batch (from 1) stands at first_position + k - 1.
  const std::int64_t first_position = last_position - count + 1;
  std::int64_t step = kReportEvery - steps_;
  steps_ = (steps_ + count) % kReportEvery;
  if (size == 0) return;
  while (step <= count) {
    const std::int64_t position = first_position + step - 1;
    const std::int64_t percent = position * 100 / size;
    Report(percent);
    if (percent >= 100) return;  // the bar is full; later values show the same
    // Skip the reporting steps that would repeat this value.
    const std::int64_t next_value_at = ((percent + 1) * size + 99) / 100;
    const std::int64_t reports_to_skip =
        std::max<std::int64_t>((next_value_at - position + kReportEvery - 1) / kReportEvery, 1);
    step += reports_to_skip * kReportEvery;
  }
}

void ProgressCounter::StepsAt(std::int64_t count, std::int64_t position, std::int64_t size) {
  if (count <= 0) return;
  const std::int64_t total = steps_ + count;
  steps_ = total % kReportEvery;
  if (total >= kReportEvery && size != 0) Report(position * 100 / size);
}

void ProgressCounter::Finish() {
  steps_ = 0;
  last_reported_ = 0;
  if (report_) report_(0);
}

void ProgressCounter::Report(std::int64_t percent) {
  percent = std::clamp<std::int64_t>(percent, 0, 100);
  if (percent == last_reported_) return;
  last_reported_ = percent;
  if (report_) report_(static_cast<int>(percent));
}

}  // namespace pkb
