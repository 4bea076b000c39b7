#include "base/progress.h"

namespace pkb {

void ProgressCounter::StepBytesAndReport(std::int64_t count, std::int64_t last_position, std::int64_t size) {
  if (count <= 0) return;
  const std::int64_t total = steps_ + count;
  steps_ = total % kReportEvery;
  if (total < kReportEvery || size == 0) return;
  // The last step of the batch at which the count passed 50.
  const std::int64_t reporting_step = count - steps_;
  Report((last_position - count + reporting_step) * 100 / size);
}

void ProgressCounter::Finish() {
  steps_ = 0;
  last_reported_ = 0;
  if (report_) report_(0);
}

void ProgressCounter::Report(std::int64_t percent) {
  if (percent == last_reported_) return;
  last_reported_ = percent;
  if (report_) report_(static_cast<int>(percent));
}

}  // namespace pkb
