// The scans, the zero skip and the pane search on two 1 GiB panes that differ
// only in their last byte, each beside the library call that bounds it.
#include <benchmark/benchmark.h>
#include <string.h>  // memmem

#include <cstring>

#include "base/byte_buffer.h"
#include "hexview/scans.h"
#include "search/find.h"

namespace {

constexpr std::int64_t kPaneBytes = std::int64_t{1} << 30;
constexpr std::int64_t kPageBytes = 256;
constexpr std::uint8_t kAbsentPattern[8] = {'P', 'K', 'B', 'R', 'L', 'E', '!', '?'};

struct Panes {
  pkb::ByteBuffer left, right;
  Panes() {
    left.Resize(kPaneBytes);
    right.Resize(kPaneBytes);
    right.data()[kPaneBytes - 1] = 1;
  }
};

Panes& SharedPanes() {
  static Panes panes;
  return panes;
}

const auto kCount = static_cast<std::size_t>(kPaneBytes - kPageBytes);

void ScanDownFromZero(benchmark::State& state) {
  Panes& panes = SharedPanes();
  for (auto _ : state) benchmark::DoNotOptimize(pkb::ScanDown(panes.left, panes.right, 0));
}

void MemcmpOfTheSameRange(benchmark::State& state) {
  Panes& panes = SharedPanes();
  for (auto _ : state)
    benchmark::DoNotOptimize(std::memcmp(panes.left.data() + kPageBytes, panes.right.data() + kPageBytes, kCount));
}

// The right pane is all zero but its last byte: the skip reads it all.
void SkipOverZeros(benchmark::State& state) {
  Panes& panes = SharedPanes();
  for (auto _ : state) benchmark::DoNotOptimize(pkb::SkipOverZeros(panes.right, 0));
}

void MemchrOfTheSameRange(benchmark::State& state) {
  Panes& panes = SharedPanes();
  for (auto _ : state) benchmark::DoNotOptimize(std::memchr(panes.right.data() + kPageBytes, 1, kCount));
}

void FindInPanesAbsentPattern(benchmark::State& state) {
  Panes& panes = SharedPanes();
  for (auto _ : state) benchmark::DoNotOptimize(pkb::FindInPanes(panes.left, panes.right, kAbsentPattern, 0));
}

// 32 zero bytes and FF: it fits the zeros at the start of every window and
// fails only at its last byte, the worst case of a plain window-by-window check.
void FindInPanesPatternThatNearlyFits(benchmark::State& state) {
  Panes& panes = SharedPanes();
  std::uint8_t pattern[33] = {};
  pattern[32] = 0xFF;
  for (auto _ : state) benchmark::DoNotOptimize(pkb::FindInPanes(panes.left, panes.right, pattern, 0));
}

// 16 zero bytes, FF, 16 zero bytes: its first and last bytes fit everywhere.
void FindInPanesPatternWhoseEndsFitEverywhere(benchmark::State& state) {
  Panes& panes = SharedPanes();
  std::uint8_t pattern[33] = {};
  pattern[16] = 0xFF;
  for (auto _ : state) benchmark::DoNotOptimize(pkb::FindInPanes(panes.left, panes.right, pattern, 0));
}

void MemmemOverBothPanes(benchmark::State& state) {
  Panes& panes = SharedPanes();
  for (auto _ : state) {
    benchmark::DoNotOptimize(::memmem(panes.left.data(), kPaneBytes, kAbsentPattern, sizeof kAbsentPattern));
    benchmark::DoNotOptimize(::memmem(panes.right.data(), kPaneBytes, kAbsentPattern, sizeof kAbsentPattern));
  }
}

void Configure(benchmark::internal::Benchmark* benchmark) {
  benchmark->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(ScanDownFromZero)->Apply(Configure);
BENCHMARK(MemcmpOfTheSameRange)->Apply(Configure);
BENCHMARK(SkipOverZeros)->Apply(Configure);
BENCHMARK(MemchrOfTheSameRange)->Apply(Configure);
BENCHMARK(FindInPanesAbsentPattern)->Apply(Configure);
BENCHMARK(FindInPanesPatternThatNearlyFits)->Apply(Configure);
BENCHMARK(FindInPanesPatternWhoseEndsFitEverywhere)->Apply(Configure);
BENCHMARK(MemmemOverBothPanes)->Apply(Configure);

}  // namespace
