// Decode and encode beside plain copies of the same image, into fresh memory
// and into memory used before. The image is a third long runs, a third random
// bytes and a third short runs of 1 to 4 bytes.
//
//   build/bench/codec_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// "Fresh" decodes and encodes start with an empty work buffer, as after opening
// a file; "Reused" ones with the work memory the previous commands left. Every
// block of 1 MiB or more is mapped afresh and unmapped when freed, so "fresh"
// means pages the process has never touched, at both sizes (glibc would
// otherwise keep a freed 2 MiB block and hand it out again, still in cache).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>

#include "codec/codec.h"

namespace pkb {
namespace {

constexpr std::int64_t kMiB = 1 << 20;

enum class WorkMemory { kFresh, kReused };

void AppendRuns(std::mt19937_64& random, std::uint8_t* to, std::int64_t count, std::int64_t shortest,
                std::int64_t longest) {
  std::uint8_t value = 0;
  for (std::int64_t done = 0; done < count;) {
    const std::int64_t length =
        std::min(count - done, shortest + static_cast<std::int64_t>(random() % (longest - shortest + 1)));
    value = static_cast<std::uint8_t>(value + 1 + random() % 255);  // never the value before
    std::memset(to + done, value, static_cast<std::size_t>(length));
    done += length;
  }
}

ByteBuffer MakeImage(std::int64_t size) {
  std::mt19937_64 random(20240601);
  ByteBuffer image;
  std::uint8_t* bytes = image.ResizeForOverwrite(size);
  const std::int64_t third = size / 3;
  AppendRuns(random, bytes, third, 100, 2000);
  for (std::int64_t i = third; i < 2 * third; ++i) bytes[i] = static_cast<std::uint8_t>(random());
  AppendRuns(random, bytes + 2 * third, size - 2 * third, 1, 4);
  return image;
}

// The images and their packed forms, made once per size.
const ByteBuffer& Image(std::int64_t size) {
  static std::map<std::int64_t, ByteBuffer> images;
  if (!images.contains(size)) images.emplace(size, MakeImage(size));
  return images.at(size);
}

const ByteBuffer& Packed(std::int64_t size) {
  static std::map<std::int64_t, ByteBuffer> packed;
  if (!packed.contains(size)) {
    ByteBuffer pane = Image(size);
    ByteBuffer work;
    EncodeImage(pane, PackedKind::kSavedGame, work);
    packed.emplace(size, std::move(pane));
  }
  return packed.at(size);
}

void CopyInto(ByteBuffer& target, const ByteBuffer& source) {
  std::memcpy(target.ResizeForOverwrite(source.size()), source.data(), static_cast<std::size_t>(source.size()));
}

void BM_CopyIntoFreshMemory(benchmark::State& state) {
  const ByteBuffer& image = Image(state.range(0));
  for (auto _ : state) {
    ByteBuffer copy;
    CopyInto(copy, image);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * image.size());
}

// The plain anchor: malloc and memcpy, with no advice on page size.
void BM_CopyIntoFreshMalloc(benchmark::State& state) {
  const ByteBuffer& image = Image(state.range(0));
  const auto size = static_cast<std::size_t>(image.size());
  for (auto _ : state) {
    void* copy = std::malloc(size);
    std::memcpy(copy, image.data(), size);
    benchmark::DoNotOptimize(copy);
    benchmark::ClobberMemory();
    std::free(copy);
  }
  state.SetBytesProcessed(state.iterations() * image.size());
}

void BM_CopyIntoReusedMemory(benchmark::State& state) {
  const ByteBuffer& image = Image(state.range(0));
  ByteBuffer copy;
  CopyInto(copy, image);
  for (auto _ : state) {
    CopyInto(copy, image);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * image.size());
}

// Runs `command` on a pane that holds `input` afresh for each iteration.
template <typename Command>
void RunOnPane(benchmark::State& state, const ByteBuffer& input, WorkMemory memory, Command command) {
  ByteBuffer pane;
  ByteBuffer work;
  // Until the pane and the work buffer have both held the larger of input and
  // output, a command can still meet a buffer too small for it.
  for (int warm_up = 0; memory == WorkMemory::kReused && warm_up < 2; ++warm_up) {
    CopyInto(pane, input);
    command(pane, work);
  }
  for (auto _ : state) {
    state.PauseTiming();
    CopyInto(pane, input);
    if (memory == WorkMemory::kFresh) work.Release();
    state.ResumeTiming();
    command(pane, work);
    benchmark::DoNotOptimize(pane.data());
  }
  state.SetBytesProcessed(state.iterations() * Image(state.range(0)).size());
}

void BM_Decode(benchmark::State& state, WorkMemory memory) {
  RunOnPane(state, Packed(state.range(0)), memory, [](ByteBuffer& pane, ByteBuffer& work) { DecodeImage(pane, work); });
}

void BM_Encode(benchmark::State& state, WorkMemory memory) {
  RunOnPane(state, Image(state.range(0)), memory,
            [](ByteBuffer& pane, ByteBuffer& work) { EncodeImage(pane, PackedKind::kSavedGame, work); });
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(2 * kMiB)->Arg(256 * kMiB)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_CopyIntoFreshMalloc)->Apply(Sizes);
BENCHMARK(BM_CopyIntoFreshMemory)->Apply(Sizes);
BENCHMARK(BM_CopyIntoReusedMemory)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Decode, Fresh, WorkMemory::kFresh)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Decode, Reused, WorkMemory::kReused)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Encode, Fresh, WorkMemory::kFresh)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Encode, Reused, WorkMemory::kReused)->Apply(Sizes);

}  // namespace
}  // namespace pkb

int main(int argc, char** argv) {
  constexpr int kMapFrom = 1 << 20;
  mallopt(M_MMAP_THRESHOLD, kMapFrom);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
