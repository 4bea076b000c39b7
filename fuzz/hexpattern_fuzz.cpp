// Any text typed in hexadecimal mode: the conversion agrees with a plainer
// statement of the rule, its bytes are the typed digits, and those bytes typed
// as text give themselves.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/hex_text.h"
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
  const auto bytes = pkb::SearchPatternOf(typed, pkb::PatternMode::kHex);
  Require(bytes.has_value() == PlainRuleAccepts(typed));
  if (!bytes) return 0;
  Require(pkb::HexBytes(*bytes) == UpperDigitsOf(typed));
  Require(pkb::SearchPatternOf(std::string(bytes->begin(), bytes->end()), pkb::PatternMode::kText) == bytes);
  return 0;
}
