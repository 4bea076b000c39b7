/*
 * Walks two streams in step and reports the runs of positions where their bytes differ, with one
 * block of each in memory. A stream is refilled only when its block is used up; each pass measures
 * a stretch of all-equal or all-different bytes and uses the same count from both. The two
 * therefore stay aligned even when their reads return different amounts.
 */
#include "hexview/stream_scans.h"

#include <algorithm>
#include <cstring>

namespace pkb {

namespace {

std::int64_t DifferingPrefix(const std::uint8_t* a, const std::uint8_t* b, std::int64_t count) {
  std::int64_t at = 0;
  while (at < count && a[at] != b[at]) ++at;
  return at;
}

}  // namespace

PulledStream::PulledStream(const StreamReader& read, std::int64_t block_bytes)
    : read_(read), block_(static_cast<std::size_t>(std::max<std::int64_t>(block_bytes, 1))) {}

void PulledStream::Use(std::int64_t count) {
  used_ += count;
  offset_ += count;
}

bool PulledStream::Fill() {
  if (available() > 0) return true;
  used_ = 0;
  filled_ = read_(block_.data(), static_cast<std::int64_t>(block_.size()));
  return filled_ > 0;
}

std::int64_t PulledStream::Skip(std::int64_t count) {
  std::int64_t skipped = 0;
  while (skipped < count && Fill()) {
    const std::int64_t step = std::min(available(), count - skipped);
    Use(step);
    skipped += step;
  }
  return skipped;
}

std::int64_t PulledStream::Drain() {
  while (Fill()) Use(available());
  return offset_;
}

StreamLengths ForEachDifferingRunOfStreams(PulledStream& first, PulledStream& second,
                                           const std::function<bool(const ByteRun&)>& handler) {
  std::int64_t position = 0;    // bytes compared so far
  std::int64_t run_start = -1;  // the open run's first position, while one is open
  while (first.Fill() && second.Fill()) {
    // With 10 bytes available in one and 4 in the other, 4 are compared; only the second is
    // refilled next.
    const std::int64_t count = std::min(first.available(), second.available());
    const bool in_run = run_start >= 0;
    const std::int64_t stretch = in_run ? DifferingPrefix(first.data(), second.data(), count)
                                        : EqualPrefix(first.data(), second.data(), count);
    position += stretch;
    first.Use(stretch);
    second.Use(stretch);
    // The blocks ended before the state changed, so an open run stays open across the refill
    // instead of being reported in pieces.
    if (stretch == count) continue;
    if (in_run) {
      if (!handler({run_start, position - 1})) return {first.offset(), second.offset()};
      run_start = -1;
    } else {
      run_start = position;
    }
  }
  // A run that reaches the end of the shorter stream has no equal byte to close it.
  if (run_start >= 0 && !handler({run_start, position - 1})) return {first.offset(), second.offset()};
  return {first.Drain(), second.Drain()};
}

}  // namespace pkb
