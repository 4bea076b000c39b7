// The pattern the search looks for, as the search dialog hands it over: a
// PatternText of upper-case hex digits, two per byte, no separators.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pkb {

// "Invalid search string, please try again." - the dialog's error line.
extern const std::string_view kInvalidSearchString;

// Hexadecimal input: pairs of hex digits (either case), each pair whole, with
// any run of spaces and tabs between, before and after the pairs. Nothing else
// separates: "4 1", "414", "41,42", "0x41" and "-1" give nothing (invalid).
// Empty or blank input gives the empty PatternText.
[[nodiscard]] std::optional<std::string> HexToPatternText(std::string_view typed);

// Text input: every byte of the text, as typed (case, spaces and tabs
// included), as two hex digits. "a b" -> "612062".
[[nodiscard]] std::string TextToPatternText(std::string_view typed);

enum class PatternMode { kHex, kText };

// What the user typed, read by `mode`, as the bytes to look for: the search
// dialog's OK and `pkbrle-cli find` both build their pattern here. Nothing for
// invalid hexadecimal input; blank hex input gives no bytes.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> SearchPatternOf(std::string_view typed, PatternMode mode);

// The bytes of a PatternText: each pair of digits from the start is one byte;
// a digit left over at the end is ignored, so a text of fewer than two digits
// gives no bytes and the Find command searches nothing. The text must hold
// hex digits only.
[[nodiscard]] std::vector<std::uint8_t> PatternTextToBytes(std::string_view pattern_text);

}  // namespace pkb
