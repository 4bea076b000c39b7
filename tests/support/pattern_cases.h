// What typed input becomes as a search pattern, for the pattern's unit tests
// and the search dialog's tests alike.
#pragma once

#include "search/pattern.h"

namespace pkb::testing {

struct PatternCase {
  PatternMode mode;
  const char* typed;
  const char* hex;  // the pattern's bytes as hex digits; nullptr: invalid, the dialog stays open
};

inline constexpr PatternCase kPatternCases[] = {
    {PatternMode::kHex, "41 42 43", "414243"},
    {PatternMode::kHex, "414243", "414243"},
    {PatternMode::kHex, "4142 43", "414243"},
    {PatternMode::kHex, "41\t42\t43", "414243"},
    {PatternMode::kHex, " \t 41 42\t  ", "4142"},
    {PatternMode::kHex, "a0 ff", "A0FF"},
    {PatternMode::kHex, "A0FF", "A0FF"},
    {PatternMode::kHex, "", ""},
    {PatternMode::kHex, " \t  ", ""},
    {PatternMode::kHex, "  \t ", ""},
    {PatternMode::kHex, "4 1", nullptr},
    {PatternMode::kHex, "414", nullptr},
    {PatternMode::kHex, "41,42", nullptr},
    {PatternMode::kHex, "0x41", nullptr},
    {PatternMode::kHex, "4G", nullptr},
    {PatternMode::kHex, "-1", nullptr},
    {PatternMode::kHex, "41\n42", nullptr},
    {PatternMode::kHex, "41\r", nullptr},
    {PatternMode::kHex, "4", nullptr},
    {PatternMode::kHex, " 4 ", nullptr},
    {PatternMode::kText, "AB", "4142"},
    {PatternMode::kText, "a b", "612062"},
    {PatternMode::kText, "0A", "3041"},
    {PatternMode::kText, "4142", "34313432"},
    {PatternMode::kText, "a\tb", "610962"},
    {PatternMode::kText, "\t\xFF", "09FF"},
    {PatternMode::kText, "", ""},
};

}  // namespace pkb::testing
