// Byte fixtures shared by the codec tests.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/byte_buffer.h"
#include "support/bytes.h"
#include "support/codec_reference.h"

namespace pkb::testing {

inline Bytes Repeated(std::uint8_t value, std::size_t count) { return Bytes(count, value); }

// 0, 1, 2, ...: `count` bytes with no two equal neighbours.
inline Bytes Distinct(std::size_t count) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Images built from the pieces where packets are cut: runs and literal
// stretches around 125 and 250 bytes, single bytes between pairs (the image
// that grows most), and random bytes, from a small alphabet so that pieces
// often meet on equal bytes.
inline Bytes RandomImage(std::mt19937& random) {
  static constexpr std::size_t kLengths[] = {1, 2, 3, 4, 7, 8, 9, 124, 125, 126, 127, 249, 250, 251, 252};
  const auto length = [&]() -> std::size_t {
    return random() % 4 == 0 ? 1 + random() % 300 : kLengths[random() % std::size(kLengths)];
  };
  const auto byte = [&] { return static_cast<std::uint8_t>(random() % 3); };
  Bytes image;
  for (auto pieces = random() % 12; pieces > 0; --pieces) {
    switch (random() % 4) {
      case 0:
        image.insert(image.end(), length(), byte());
        break;
      case 1:
        for (std::size_t i = length(); i > 0; --i) {
          std::uint8_t next = byte();
          while (!image.empty() && next == image.back()) next = byte();
          image.push_back(next);
        }
        break;
      case 2:
        for (std::size_t i = length(); i > 0; --i) image.insert(image.end(), {byte(), 7, 7});
        break;
      default:
        for (std::size_t i = length(); i > 0; --i) image.push_back(static_cast<std::uint8_t>(random()));
    }
  }
  return image;
}

}  // namespace pkb::testing
