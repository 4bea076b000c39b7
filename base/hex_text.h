// Hexadecimal texts as the program shows them: upper-case digits.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pkb {

// Two digits: 0x0A -> "0A".
[[nodiscard]] std::string HexByte(std::uint8_t value);
// Two digits a byte, no separators: {0x41, 0x0A} -> "410A".
[[nodiscard]] std::string HexBytes(std::span<const std::uint8_t> bytes);
// At least six digits, more from 16 MiB on: 0x12A -> "00012A", 0x1000000 -> "1000000".
[[nodiscard]] std::string HexOffset(std::int64_t offset);
// The same appended to `out`, for long listings.
void AppendHexOffset(std::string& out, std::int64_t offset);
// Exactly eight digits: a 32-bit value such as a checksum.
[[nodiscard]] std::string HexWord(std::uint32_t value);

// The value of a hexadecimal digit, either case; nothing for any other character.
[[nodiscard]] std::optional<int> HexDigitValue(char32_t c);

// A non-negative number written only in digits of `base` (10 or 16, hex in
// either case): no sign, no blanks, at least one digit. Nothing for anything
// else or for a value past the largest std::int64_t.
[[nodiscard]] std::optional<std::int64_t> ReadDigits(std::string_view digits, int base);

}  // namespace pkb
