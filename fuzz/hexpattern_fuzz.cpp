// Any text typed in hexadecimal mode: the conversion agrees with a plainer
// statement of the rule, and a valid pattern survives the trip to bytes and back.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "search/pattern.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

// Valid when the text holds only hex digits and separators and every run of
// digits between separators has an even length.
bool PlainRuleAccepts(std::string_view text) {
  std::size_t run = 0;
  for (const char c : text) {
    if (IsSeparator(c)) {
      if (run % 2 != 0) return false;
      run = 0;
    } else if (std::isxdigit(static_cast<unsigned char>(c))) {
      ++run;
    } else {
      return false;
    }
  }
  return run % 2 == 0;
}

std::string UpperDigitsOf(std::string_view text) {
  std::string digits;
  for (const char c : text)
    if (!IsSeparator(c)) digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return digits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view typed(reinterpret_cast<const char*>(data), size);
  const auto pattern_text = pkb::HexToPatternText(typed);
  Require(pattern_text.has_value() == PlainRuleAccepts(typed));
  if (!pattern_text) return 0;
  Require(*pattern_text == UpperDigitsOf(typed));
  const auto bytes = pkb::PatternTextToBytes(*pattern_text);
  Require(bytes.size() * 2 == pattern_text->size());
  Require(pkb::TextToPatternText(std::string(bytes.begin(), bytes.end())) == *pattern_text);
  return 0;
}
