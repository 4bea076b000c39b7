// Times the whole-buffer encode and decode of one image file in process:
// the native figures beside which the Python module's are read
// (bench/python_vs_native.sh). Prints "encode MS" and "decode MS", medians.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/byte_buffer.h"
#include "bench/median_time.h"
#include "codec/codec.h"

using pkb::MedianMilliseconds;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: codec_time IMAGE [ROUNDS]\n");
    return 2;
  }
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 11;
  pkb::ByteBuffer image;
  image.LoadFromFile(argv[1]);
  pkb::ByteBuffer packed, decoded;
  const double encode = MedianMilliseconds(rounds, [&] {
    packed = pkb::ByteBuffer();
    pkb::EncodeInto(image.data(), image.size(), pkb::PackedKind::kSavedGame, packed);
  });
  const double decode = MedianMilliseconds(rounds, [&] {
    decoded = pkb::ByteBuffer();
    pkb::DecodeInto(packed.data(), packed.size(), decoded);
  });
  std::printf("encode %.2f\ndecode %.2f\n", encode, decode);
  return decoded == image ? 0 : 1;
}
