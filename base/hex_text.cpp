/*
 * Turns bytes, offsets and 32-bit values into upper-case hexadecimal text and reads digits back
 * strictly, giving nothing where the text is not entirely a number.
 */
#include "base/hex_text.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>

namespace pkb {

std::string HexByte(std::uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::string HexBytes(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(2 * bytes.size());
  for (const std::uint8_t byte : bytes) text += HexByte(byte);
  return text;
}

std::string HexOffset(std::int64_t offset) {
  std::string text;
  AppendHexOffset(text, offset);
  return text;
}

// The offset is converted as unsigned, so 16 characters hold any value. 0x12A gives three digits
// and gets three zeros in front; to_chars writes lower case, which the loop raises.
void AppendHexOffset(std::string& out, std::int64_t offset) {
  constexpr int kLeastDigits = 6;
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(offset), 16).ptr;
  const auto count = static_cast<int>(end - digits);
  if (count < kLeastDigits) out.append(static_cast<std::size_t>(kLeastDigits - count), '0');
  for (const char* digit = digits; digit != end; ++digit)
    out += static_cast<char>(*digit >= 'a' ? *digit - 'a' + 'A' : *digit);
}

std::optional<int> HexDigitValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  return std::nullopt;
}

std::string HexWord(std::uint32_t value) {
  char text[12];
  std::snprintf(text, sizeof text, "%08" PRIX32, value);
  return text;
}

std::optional<std::int64_t> ReadDigits(std::string_view digits, int base) {
  // from_chars takes a leading minus, which would make "-0" a number.
  if (digits.empty() || !HexDigitValue(static_cast<unsigned char>(digits.front()))) return std::nullopt;
  std::int64_t value = 0;
  const char* last = digits.data() + digits.size();
  // The whole text has to be consumed: "12G" in base 16 stops at the G and is refused. A leading
  // "A" in base 10 passes the check above but fails here, as does a value too large for the
  // result.
  const auto [end, error] = std::from_chars(digits.data(), last, value, base);
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

}  // namespace pkb
