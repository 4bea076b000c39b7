// Loads a packed file and decodes it whole, as the window's Decode does, then
// prints the image size: for timing the whole-buffer decode as a process
// beside the streaming decode of the same file.
//
//   build-bench/bench/whole_decode FILE
#include <cstdio>
#include <exception>

#include "base/byte_buffer.h"
#include "codec/codec.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: whole_decode FILE\n", stderr);
    return 2;
  }
  try {
    pkb::ByteBuffer pane;
    pane.LoadFromFile(argv[1]);
    pkb::ByteBuffer work;
    pkb::DecodeImage(pane, work);
    std::printf("%lld\n", static_cast<long long>(pane.size()));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "whole_decode: %s\n", error.what());
    return 1;
  }
  return 0;
}
