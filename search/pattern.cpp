/*
 * Turns what the user typed into the bytes to search for. Text mode copies the characters one for
 * one; hex mode walks the string once, skipping blanks and taking two digits at a time.
 */
#include "search/pattern.h"

#include "base/hex_text.h"

namespace pkb {

const std::string_view kInvalidSearchString = "Invalid search string, please try again.";

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

std::optional<int> DigitOf(char c) { return HexDigitValue(static_cast<unsigned char>(c)); }

std::optional<std::vector<std::uint8_t>> HexPatternOf(std::string_view typed) {
  std::vector<std::uint8_t> bytes;
  std::size_t at = 0;
  for (;;) {
    while (at < typed.size() && IsSeparator(typed[at])) ++at;
    if (at == typed.size()) return bytes;
    // A last digit without a partner, as in "41 4", is invalid; this test also keeps typed[at + 1]
    // below in range.
    if (at + 1 == typed.size()) return std::nullopt;
    const auto high = DigitOf(typed[at]);
    const auto low = DigitOf(typed[at + 1]);
    if (!high || !low) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(16 * *high + *low));
    at += 2;
  }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> SearchPatternOf(std::string_view typed, PatternMode mode) {
  if (mode == PatternMode::kHex) return HexPatternOf(typed);
  return std::vector<std::uint8_t>(typed.begin(), typed.end());
}

}  // namespace pkb
