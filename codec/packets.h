// Control bytes of the packets, shared by the decoder and the encoder.
#pragma once

#include <cstdint>

namespace pkb::packets {

constexpr std::uint8_t kFirstRepeatControl = 0x80;
// The longest packet the encoder writes, in image bytes.
constexpr std::int64_t kMaxEncodedLength = 125;

[[nodiscard]] constexpr bool IsLiteral(std::uint8_t control) { return control < kFirstRepeatControl; }

// A literal control byte c is followed by c + 1 image bytes.
[[nodiscard]] constexpr std::int64_t LiteralLength(std::uint8_t control) { return control + 1; }

// A repeat control byte c, read as a signed byte s, asks for 1 - s copies: 2
// for 0xFF, 127 for 0x82, and by the same rule 128 for 0x81 and 129 for 0x80.
[[nodiscard]] constexpr std::int64_t RepeatLength(std::uint8_t control) { return 257 - control; }

[[nodiscard]] constexpr std::uint8_t LiteralControl(std::int64_t length) {
  return static_cast<std::uint8_t>(length - 1);
}
[[nodiscard]] constexpr std::uint8_t RepeatControl(std::int64_t length) {
  return static_cast<std::uint8_t>(1 - length);
}

}  // namespace pkb::packets
