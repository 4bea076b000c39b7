// The pattern the search looks for, as the search dialog and the command
// line read it from what the user typed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pkb {

// "Invalid search string, please try again." - the dialog's error line.
extern const std::string_view kInvalidSearchString;

enum class PatternMode { kHex, kText };

// What the user typed, read by `mode`, as the bytes to look for: the search
// dialog's OK and `pkbrle-cli find` both build their pattern here.
//
// kHex: pairs of hex digits (either case), each pair whole, with any run of
// spaces and tabs between, before and after the pairs. Nothing else
// separates: "4 1", "414", "41,42", "0x41" and "-1" give nothing (invalid).
// Empty or blank input gives no bytes.
//
// kText: every byte of the text, as typed (case, spaces and tabs included):
// "a b" -> 61 20 62.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> SearchPatternOf(std::string_view typed, PatternMode mode);

}  // namespace pkb
