#include "search/pattern.h"

#include <cassert>

#include "base/hex_text.h"

namespace pkb {

const std::string_view kInvalidSearchString = "Invalid search string, please try again.";

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

std::optional<int> DigitOf(char c) { return HexDigitValue(static_cast<unsigned char>(c)); }

std::uint8_t ByteOfDigits(int high, int low) { return static_cast<std::uint8_t>(16 * high + low); }

}  // namespace

std::optional<std::string> HexToPatternText(std::string_view typed) {
  std::string result;
  std::size_t at = 0;
  for (;;) {
    while (at < typed.size() && IsSeparator(typed[at])) ++at;
    if (at == typed.size()) return result;
    if (at + 1 == typed.size()) return std::nullopt;
    const auto high = DigitOf(typed[at]);
    const auto low = DigitOf(typed[at + 1]);
    if (!high || !low) return std::nullopt;
    result += HexByte(ByteOfDigits(*high, *low));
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
  for (std::size_t at = 0; at + 1 < pattern_text.size(); at += 2) {
    const auto high = DigitOf(pattern_text[at]);
    const auto low = DigitOf(pattern_text[at + 1]);
    assert(high && low);
    bytes.push_back(ByteOfDigits(high.value_or(0), low.value_or(0)));
  }
  return bytes;
}

std::optional<std::vector<std::uint8_t>> SearchPatternOf(std::string_view typed, PatternMode mode) {
  const std::optional<std::string> pattern_text =
      mode == PatternMode::kHex ? HexToPatternText(typed) : std::optional<std::string>(TextToPatternText(typed));
  if (!pattern_text) return std::nullopt;
  return PatternTextToBytes(*pattern_text);
}

}  // namespace pkb
