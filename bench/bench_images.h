// The images the codec is measured on: long runs, random bytes, short runs of
// 1 to 4 bytes, and the mixed image of a third of each, always the same for
// one size.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>

#include "base/byte_buffer.h"

namespace pkb {

enum ImageClass : std::int64_t { kLongRuns, kRandom, kShortRuns, kMixed };

inline void AppendRuns(std::mt19937_64& random, std::uint8_t* to, std::int64_t count, std::int64_t shortest,
                       std::int64_t longest) {
  std::uint8_t value = 0;
  for (std::int64_t done = 0; done < count;) {
    const std::int64_t length =
        std::min(count - done, shortest + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(longest - shortest + 1)));
    value = static_cast<std::uint8_t>(value + 1 + random() % 255);  // never the value before
    std::memset(to + done, value, static_cast<std::size_t>(length));
    done += length;
  }
}

inline void AppendRandom(std::mt19937_64& random, std::uint8_t* to, std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) to[i] = static_cast<std::uint8_t>(random());
}

inline void AppendClass(std::mt19937_64& random, ImageClass kind, std::uint8_t* to, std::int64_t count) {
  if (kind == kLongRuns) AppendRuns(random, to, count, 100, 2000);
  if (kind == kRandom) AppendRandom(random, to, count);
  if (kind == kShortRuns) AppendRuns(random, to, count, 1, 4);
}

inline ByteBuffer MakeImage(ImageClass kind, std::int64_t size) {
  std::mt19937_64 random(20240601);
  ByteBuffer image;
  std::uint8_t* bytes = image.ResizeForOverwrite(size);
  if (kind != kMixed) {
    AppendClass(random, kind, bytes, size);
    return image;
  }
  const std::int64_t third = size / 3;
  AppendClass(random, kLongRuns, bytes, third);
  AppendClass(random, kRandom, bytes + third, third);
  AppendClass(random, kShortRuns, bytes + 2 * third, size - 2 * third);
  return image;
}

}  // namespace pkb
