// Loading a large regular file against the plainest way to do it: read() into
// a fresh block of the file's size. Both read the same cached file, into fresh
// memory each time, in one run.
//
//   build/bench/file_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/byte_buffer.h"

namespace pkb {
namespace {

constexpr std::int64_t kSize = std::int64_t{128} << 20;

// A file of kSize bytes in the temporary folder, removed at exit.
const std::string& LargeFile() {
  static const struct File {
    File()
        : path(
              (std::filesystem::temp_directory_path() / ("pkbrle-file-bench-" + std::to_string(::getpid()))).string()) {
      std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kSize));
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 12));
      ByteBuffer(bytes.data(), kSize).SaveToFile(path);
    }
    ~File() { std::filesystem::remove(path); }
    std::string path;
  } file;
  return file.path;
}

void PlainRead(benchmark::State& state) {
  const std::string& path = LargeFile();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat status {};
    ::fstat(fd, &status);
    auto* block = static_cast<char*>(std::malloc(static_cast<std::size_t>(status.st_size)));
    std::int64_t done = 0;
    while (done < status.st_size) {
      const ssize_t got = ::read(fd, block + done, static_cast<std::size_t>(status.st_size - done));
      if (got <= 0) break;
      done += got;
    }
    benchmark::DoNotOptimize(block);
    std::free(block);
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

void LoadFromFile(benchmark::State& state) {
  const std::string& path = LargeFile();
  for (auto _ : state) {
    ByteBuffer buffer;
    buffer.LoadFromFile(path);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadFromFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pkb
