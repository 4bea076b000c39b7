// Decode and encode beside the fastest real codecs on the same images, each
// image class apart: long runs, random bytes, short runs of 1 to 4 bytes, and
// the mixed image of a third of each. Every figure is GB/s of image bytes and
// every output goes into memory used before, so the figures measure the codecs
// and not the page faults of fresh memory. The plain anchor is a memcpy of
// the image into reused memory; LZ4 and zstd level 1 are the real-codec
// anchors.
//
//   build/bench/codec_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
//
// The Checksum rows time the sum in the trailer alone, which bounds encoding.
// The Window* rows are the window's Decode and Encode of a 2 MiB image with a
// work buffer that starts empty, as after opening a file.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zstd.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

#include "bench/bench_images.h"
#include "codec/codec.h"

namespace pkb {
namespace {

constexpr std::int64_t kMiB = 1 << 20;
constexpr std::int64_t kClassBytes = 64 * kMiB;
constexpr std::int64_t kMixedBytes = 256 * kMiB;
constexpr std::int64_t kWindowBytes = 2 * kMiB;

std::int64_t ClassBytes(ImageClass kind) { return kind == kMixed ? kMixedBytes : kClassBytes; }

const ByteBuffer& Image(ImageClass kind) {
  static std::map<ImageClass, ByteBuffer> images;
  if (!images.contains(kind)) images.emplace(kind, MakeImage(kind, ClassBytes(kind)));
  return images.at(kind);
}

const ByteBuffer& Packed(ImageClass kind) {
  static std::map<ImageClass, ByteBuffer> packed;
  if (!packed.contains(kind)) {
    ByteBuffer pane = Image(kind);
    ByteBuffer work;
    EncodeImage(pane, PackedKind::kSavedGame, work);
    packed.emplace(kind, std::move(pane));
  }
  return packed.at(kind);
}

void CopyInto(ByteBuffer& target, const ByteBuffer& source) {
  std::memcpy(target.ResizeForOverwrite(source.size()), source.data(), static_cast<std::size_t>(source.size()));
}

ImageClass ClassOf(const benchmark::State& state) { return static_cast<ImageClass>(state.range(0)); }

void ReportImageBytes(benchmark::State& state, std::int64_t image_bytes) {
  state.SetBytesProcessed(state.iterations() * image_bytes);
}

void BM_Memcpy(benchmark::State& state) {
  const ByteBuffer& image = Image(ClassOf(state));
  ByteBuffer copy;
  CopyInto(copy, image);
  for (auto _ : state) {
    CopyInto(copy, image);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  ReportImageBytes(state, image.size());
}

// Runs `command` on a pane that holds `input` afresh for each iteration, with
// a work buffer that starts empty.
template <typename Command>
void RunOnPane(benchmark::State& state, const ByteBuffer& input, std::int64_t image_bytes, Command command) {
  ByteBuffer pane;
  ByteBuffer work;
  for (auto _ : state) {
    state.PauseTiming();
    CopyInto(pane, input);
    work.Release();
    state.ResumeTiming();
    command(pane, work);
    benchmark::DoNotOptimize(pane.data());
  }
  ReportImageBytes(state, image_bytes);
}

void DecodeCommand(ByteBuffer& pane, ByteBuffer& work) { DecodeImage(pane, work); }
void EncodeCommand(ByteBuffer& pane, ByteBuffer& work) { EncodeImage(pane, PackedKind::kSavedGame, work); }

// Into reused memory: the commands themselves give large replaced memory back
// to the system, so a second run would measure fresh pages again.
void BM_Decode(benchmark::State& state) {
  const ByteBuffer& packed = Packed(ClassOf(state));
  ByteBuffer image;
  DecodeInto(packed.data(), packed.size(), image);
  for (auto _ : state) {
    DecodeInto(packed.data(), packed.size(), image);
    benchmark::DoNotOptimize(image.data());
  }
  ReportImageBytes(state, image.size());
}

void BM_Encode(benchmark::State& state) {
  const ByteBuffer& image = Image(ClassOf(state));
  ByteBuffer packed;
  EncodeInto(image.data(), image.size(), PackedKind::kSavedGame, packed);
  for (auto _ : state) {
    EncodeInto(image.data(), image.size(), PackedKind::kSavedGame, packed);
    benchmark::DoNotOptimize(packed.data());
  }
  ReportImageBytes(state, image.size());
}

// The checksum of the packed stream alone, one step a byte that waits on the
// step before: the encoder sums it beside its packet loop, so no encode of
// the image can be faster than this row.
void BM_Checksum(benchmark::State& state) {
  const ByteBuffer& packed = Packed(ClassOf(state));
  const std::int64_t packets = packed.size() - kTrailerSize;
  for (auto _ : state) benchmark::DoNotOptimize(ComputeChecksum(packed.data(), packets));
  ReportImageBytes(state, Image(ClassOf(state)).size());
}

// The window's commands on a real-size file, with the work buffer empty.
void BM_WindowDecode(benchmark::State& state) {
  static const ByteBuffer packed = [] {
    ByteBuffer pane = MakeImage(kMixed, kWindowBytes);
    ByteBuffer work;
    EncodeImage(pane, PackedKind::kSavedGame, work);
    return pane;
  }();
  RunOnPane(state, packed, kWindowBytes, DecodeCommand);
}

void BM_WindowEncode(benchmark::State& state) {
  static const ByteBuffer image = MakeImage(kMixed, kWindowBytes);
  RunOnPane(state, image, kWindowBytes, EncodeCommand);
}

// LZ4 and zstd take int and size_t sizes; every image here fits both.
int IntSize(std::int64_t size) { return static_cast<int>(size); }

void BM_Lz4Compress(benchmark::State& state) {
  const ByteBuffer& image = Image(ClassOf(state));
  std::vector<char> out(static_cast<std::size_t>(LZ4_compressBound(IntSize(image.size()))));
  for (auto _ : state) {
    const int written = LZ4_compress_default(reinterpret_cast<const char*>(image.data()), out.data(),
                                             IntSize(image.size()), IntSize(std::ssize(out)));
    if (written <= 0) throw std::runtime_error("LZ4 compression failed");
    benchmark::DoNotOptimize(out.data());
  }
  ReportImageBytes(state, image.size());
}

void BM_Lz4Decompress(benchmark::State& state) {
  const ByteBuffer& image = Image(ClassOf(state));
  std::vector<char> packed(static_cast<std::size_t>(LZ4_compressBound(IntSize(image.size()))));
  packed.resize(static_cast<std::size_t>(LZ4_compress_default(
      reinterpret_cast<const char*>(image.data()), packed.data(), IntSize(image.size()), IntSize(std::ssize(packed)))));
  std::vector<char> out(static_cast<std::size_t>(image.size()));
  for (auto _ : state) {
    const int got = LZ4_decompress_safe(packed.data(), out.data(), IntSize(std::ssize(packed)), IntSize(image.size()));
    if (got != image.size()) throw std::runtime_error("LZ4 decompression failed");
    benchmark::DoNotOptimize(out.data());
  }
  ReportImageBytes(state, image.size());
}

constexpr int kZstdLevel = 1;

void BM_ZstdCompress(benchmark::State& state) {
  const ByteBuffer& image = Image(ClassOf(state));
  std::vector<char> out(ZSTD_compressBound(static_cast<std::size_t>(image.size())));
  ZSTD_CCtx* context = ZSTD_createCCtx();
  for (auto _ : state) {
    const std::size_t written = ZSTD_compressCCtx(context, out.data(), out.size(), image.data(),
                                                  static_cast<std::size_t>(image.size()), kZstdLevel);
    if (ZSTD_isError(written)) throw std::runtime_error("zstd compression failed");
    benchmark::DoNotOptimize(out.data());
  }
  ZSTD_freeCCtx(context);
  ReportImageBytes(state, image.size());
}

void BM_ZstdDecompress(benchmark::State& state) {
  const ByteBuffer& image = Image(ClassOf(state));
  std::vector<char> packed(ZSTD_compressBound(static_cast<std::size_t>(image.size())));
  packed.resize(
      ZSTD_compress(packed.data(), packed.size(), image.data(), static_cast<std::size_t>(image.size()), kZstdLevel));
  std::vector<char> out(static_cast<std::size_t>(image.size()));
  ZSTD_DCtx* context = ZSTD_createDCtx();
  for (auto _ : state) {
    const std::size_t got = ZSTD_decompressDCtx(context, out.data(), out.size(), packed.data(), packed.size());
    if (got != out.size()) throw std::runtime_error("zstd decompression failed");
    benchmark::DoNotOptimize(out.data());
  }
  ZSTD_freeDCtx(context);
  ReportImageBytes(state, image.size());
}

void Classes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("class");
  for (const ImageClass kind : {kLongRuns, kRandom, kShortRuns, kMixed}) benchmark->Arg(kind);
  benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Memcpy)->Apply(Classes);
BENCHMARK(BM_Decode)->Apply(Classes);
BENCHMARK(BM_Lz4Decompress)->Apply(Classes);
BENCHMARK(BM_ZstdDecompress)->Apply(Classes);
BENCHMARK(BM_Encode)->Apply(Classes);
BENCHMARK(BM_Checksum)->Apply(Classes);
BENCHMARK(BM_Lz4Compress)->Apply(Classes);
BENCHMARK(BM_ZstdCompress)->Apply(Classes);
BENCHMARK(BM_WindowDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowEncode)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pkb
