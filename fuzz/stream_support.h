// The stream codec over a fuzz input held in memory, in blocks and read
// pieces whose sizes the input itself picks, so block ends fall everywhere.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "codec/stream.h"

namespace pkb::fuzz {

struct StreamRun {
  StreamRun(const std::uint8_t* input_bytes, std::int64_t input_size, std::int64_t longest_read)
      : input(input_bytes), size(input_size), piece(longest_read) {}

  const std::uint8_t* input;
  std::int64_t size;
  std::int64_t piece;
  std::int64_t at = 0;
  std::vector<std::uint8_t> output;

  StreamReader Reader() {
    return [this](std::uint8_t* into, std::int64_t count) {
      const std::int64_t n = std::min({count, size - at, piece});
      std::copy_n(input + at, n, into);
      at += n;
      return n;
    };
  }
  StreamWriter Writer() {
    return [this](const std::uint8_t* bytes, std::int64_t count) { output.insert(output.end(), bytes, bytes + count); };
  }
};

// Block and piece sizes from 1 to 256 taken from the input's size, so the
// same input always runs the same way.
inline StreamOptions SmallBlocks(std::size_t size) { return {{}, 0, 1 + static_cast<std::int64_t>(size % 251)}; }
inline std::int64_t SmallPiece(std::size_t size) { return 1 + static_cast<std::int64_t>(size * 7 % 256); }

// The decoder in windows of 1 to 700 bytes, 2 to 4 parts and stretches of 1
// to 17 bytes, all from the input's size.
inline StreamOptions SmallWindows(std::size_t size) {
  StreamOptions options = SmallBlocks(size);
  options.parts = {2 + size % 3, 1 + static_cast<std::int64_t>(size * 13 % 700),
                   1 + static_cast<std::int64_t>(size % 17)};
  return options;
}

}  // namespace pkb::fuzz
