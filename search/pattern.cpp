#include "search/pattern.h"

#include <cassert>

#include "base/hex_text.h"

namespace pkb {

const std::string_view kInvalidSearchString = "Invalid search string, please try again.";

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

char UpperHexDigit(char c) {
  if (c >= 'a' && c <= 'f') return static_cast<char>(c - 'a' + 'A');
  return c;
}

bool IsUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

int DigitValue(char c) {
  assert(IsUpperHexDigit(UpperHexDigit(c)));
  const char upper = UpperHexDigit(c);
  return upper <= '9' ? upper - '0' : upper - 'A' + 10;
}

}  // namespace

std::optional<std::string> HexToPatternText(std::string_view typed) {
  std::string result;
  std::size_t at = 0;
  for (;;) {
    while (at < typed.size() && IsSeparator(typed[at])) ++at;
    if (at == typed.size()) return result;
    if (at + 1 == typed.size()) return std::nullopt;
    const char high = UpperHexDigit(typed[at]);
    const char low = UpperHexDigit(typed[at + 1]);
    if (!IsUpperHexDigit(high) || !IsUpperHexDigit(low)) return std::nullopt;
    result += high;
    result += low;
    at += 2;
  }
}

std::string TextToPatternText(std::string_view typed) {
  std::string result;
  result.reserve(typed.size() * 2);
  for (const char c : typed) result += HexByte(static_cast<std::uint8_t>(c));
  return result;
}

std::vector<std::uint8_t> PatternTextToBytes(std::string_view pattern_text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(pattern_text.size() / 2);
  for (std::size_t at = 0; at + 1 < pattern_text.size(); at += 2)
    bytes.push_back(static_cast<std::uint8_t>(16 * DigitValue(pattern_text[at]) + DigitValue(pattern_text[at + 1])));
  return bytes;
}

}  // namespace pkb
