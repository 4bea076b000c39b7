// The CRC-32 of zip and PNG (reflected, polynomial 0xEDB88320, all ones in
// and out): the checksum that patch formats carry of their files.
#pragma once

#include <cstdint>

namespace pkb {

// The CRC-32 of `count` bytes; `crc` is that of the bytes before them, so a
// long input can be summed in parts. "123456789" -> 0xCBF43926.
[[nodiscard]] std::uint32_t Crc32(const std::uint8_t* bytes, std::int64_t count, std::uint32_t crc = 0);

// The CRC-32 of `first` bytes followed by `second_count` bytes, from the two
// parts' own CRC-32s.
[[nodiscard]] std::uint32_t CombineCrc32(std::uint32_t first, std::uint32_t second, std::int64_t second_count);

// The same as Crc32 from nothing, summed in parts on threads of their own
// for a large input, so that a whole image is checked at memory speed.
[[nodiscard]] std::uint32_t WholeCrc32(const std::uint8_t* bytes, std::int64_t count);

}  // namespace pkb
