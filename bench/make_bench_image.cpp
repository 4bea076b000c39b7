// Writes the mixed benchmark image of SIZE MiB (default 256) to standard
// output, for the whole-process comparison in cli_vs_zstd.sh.
#include <cstdio>
#include <cstdlib>

#include "bench/bench_images.h"

int main(int argc, char** argv) {
  const std::int64_t mebibytes = argc > 1 ? std::atoll(argv[1]) : 256;
  const pkb::ByteBuffer image = pkb::MakeImage(pkb::kMixed, mebibytes << 20);
  const auto size = static_cast<std::size_t>(image.size());
  return std::fwrite(image.data(), 1, size, stdout) == size ? 0 : 1;
}
