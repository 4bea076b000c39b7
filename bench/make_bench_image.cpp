// Writes a benchmark image of SIZE MiB (default 256) to standard output, for
// the whole-process comparison in cli_vs_zstd.sh: the mixed image, or the one
// class KIND names (long, random, short, mixed).
//
//   make_bench_image [SIZE] [KIND]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bench_images.h"

int main(int argc, char** argv) {
  const std::int64_t mebibytes = argc > 1 ? std::atoll(argv[1]) : 256;
  const char* names[] = {"long", "random", "short", "mixed"};
  pkb::ImageClass kind = pkb::kMixed;
  if (argc > 2) {
    const auto named = std::find_if(std::begin(names), std::end(names),
                                    [&](const char* name) { return std::strcmp(name, argv[2]) == 0; });
    if (named == std::end(names)) {
      std::fprintf(stderr, "make_bench_image: no image class %s (long, random, short, mixed)\n", argv[2]);
      return 2;
    }
    kind = static_cast<pkb::ImageClass>(named - std::begin(names));
  }
  const pkb::ByteBuffer image = pkb::MakeImage(kind, mebibytes << 20);
  const auto size = static_cast<std::size_t>(image.size());
  return std::fwrite(image.data(), 1, size, stdout) == size ? 0 : 1;
}
