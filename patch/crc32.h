// The CRC-32 of zip and PNG (reflected, polynomial 0xEDB88320, all ones in
// and out): the checksum that patch formats carry of their files.
#pragma once

#include <cstdint>

namespace pkb {

// The CRC-32 of `count` bytes; `crc` is that of the bytes before them, so a
// long input can be summed in parts. "123456789" -> 0xCBF43926.
[[nodiscard]] std::uint32_t Crc32(const std::uint8_t* bytes, std::int64_t count, std::uint32_t crc = 0);

}  // namespace pkb
