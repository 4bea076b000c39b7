// The map-element comparison with its plain runs: two saved games of 4 MiB
// made up like real ones (a changed element, one built, one removed, a
// changed byte after the list), and two 1 GiB panes with a few differences.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "base/byte_buffer.h"
#include "mapcheck/map_compare.h"

namespace {

constexpr std::int64_t kSavedGameBytes = std::int64_t{4} << 20;
constexpr std::int64_t kPaneBytes = std::int64_t{1} << 30;
constexpr std::int64_t kElementsPerTile = 6;  // a surface, then five others
constexpr std::int64_t kTiles = 16384;

// A surface element on every tile, followed by paths, tracks and scenery.
pkb::ByteBuffer MadeUpSavedGame(std::int64_t size) {
  pkb::ByteBuffer map;
  map.Resize(size);
  std::mt19937 random(1);
  const std::uint8_t others[] = {0x04, 0x08, 0x0C, 0x14, 0x1C};
  std::uint8_t* element = map.data() + pkb::kFirstMapElementOffset;
  for (std::int64_t i = 0; i < kTiles * kElementsPerTile; ++i, element += pkb::kMapElementBytes) {
    for (std::int64_t byte = 1; byte < pkb::kMapElementBytes; ++byte)
      element[byte] = static_cast<std::uint8_t>(random());
    element[0] = i % kElementsPerTile == 0 ? 0x00 : others[random() % std::size(others)];
  }
  return map;
}

// The elements from `index` on move one element towards the end.
void InsertElement(pkb::ByteBuffer& map, std::int64_t index, std::int64_t list_end) {
  std::uint8_t* at = map.data() + pkb::kFirstMapElementOffset + index * pkb::kMapElementBytes;
  std::memmove(at + pkb::kMapElementBytes, at, static_cast<std::size_t>(map.data() + list_end - at));
  std::memcpy(at, "\x08\x00TRACK!", pkb::kMapElementBytes);
}

void RemoveElement(pkb::ByteBuffer& map, std::int64_t index, std::int64_t list_end) {
  std::uint8_t* at = map.data() + pkb::kFirstMapElementOffset + index * pkb::kMapElementBytes;
  std::memmove(at, at + pkb::kMapElementBytes, static_cast<std::size_t>(map.data() + list_end - at));
}

struct Pair {
  pkb::ByteBuffer left, right;
  explicit Pair(std::int64_t size) : left(MadeUpSavedGame(size)), right(left) {
    const std::int64_t list_end = pkb::MapListEnd(left) + pkb::kMapElementBytes;
    right.data()[pkb::kFirstMapElementOffset + 1000 * pkb::kMapElementBytes + 4] ^= 0x10;
    InsertElement(right, kTiles * kElementsPerTile / 3, list_end);
    RemoveElement(right, kTiles * kElementsPerTile * 2 / 3, list_end);
    right.data()[size - 100] ^= 1;
    right.data()[size / 2] ^= 1;
  }
};

void CompareWithRuns(benchmark::State& state, const Pair& pair) {
  for (auto _ : state) {
    const pkb::MapElementComparison comparison = pkb::CompareMapElements(pair.left, pair.right);
    std::int64_t runs = 0;
    pkb::ForEachRunOutsideLists(pair.left, pair.right, comparison, [&](const pkb::ByteRun&) { return ++runs > 0; });
    benchmark::DoNotOptimize(runs);
    state.counters["elements"] = static_cast<double>(comparison.elements.size());
    state.counters["runs"] = static_cast<double>(runs);
  }
}

void TwoSavedGames(benchmark::State& state) {
  static const Pair pair(kSavedGameBytes);
  CompareWithRuns(state, pair);
}

// The worst case: two saved games that share no element, so the alignment
// runs into its bound and pairs the rest by position.
void TwoUnrelatedSavedGames(benchmark::State& state) {
  static const pkb::ByteBuffer left = MadeUpSavedGame(kSavedGameBytes);
  static const pkb::ByteBuffer right = [] {
    pkb::ByteBuffer other = MadeUpSavedGame(kSavedGameBytes);
    for (std::int64_t at = pkb::kFirstMapElementOffset + 2; at < pkb::MapListEnd(other); at += pkb::kMapElementBytes)
      other.data()[at] ^= 0x5A;
    return other;
  }();
  for (auto _ : state) {
    const pkb::MapElementComparison comparison = pkb::CompareMapElements(left, right);
    state.counters["elements"] = static_cast<double>(comparison.elements.size());
    state.counters["aligned"] = comparison.fully_aligned ? 1 : 0;
  }
}

const Pair& OneGibPanes() {
  static const Pair pair(kPaneBytes);
  return pair;
}

void TwoOneGibPanes(benchmark::State& state) { CompareWithRuns(state, OneGibPanes()); }

// The bar: memcmp over the equal stretches after the saved-game part.
void MemcmpOfOneGib(benchmark::State& state) {
  const Pair& pair = OneGibPanes();
  const auto equal = [&](std::int64_t from, std::int64_t to) {
    return std::memcmp(pair.left.data() + from, pair.right.data() + from, static_cast<std::size_t>(to - from));
  };
  for (auto _ : state) {
    benchmark::DoNotOptimize(equal(kSavedGameBytes, kPaneBytes / 2));
    benchmark::DoNotOptimize(equal(kPaneBytes / 2 + 1, kPaneBytes - 100));
  }
}

BENCHMARK(TwoSavedGames)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(TwoUnrelatedSavedGames)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(TwoOneGibPanes)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(MemcmpOfOneGib)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
