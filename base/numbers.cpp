#include "base/numbers.h"

#include <charconv>
#include <limits>

#include "base/hex_text.h"

namespace pkb {

std::optional<TypedNumber> ReadTypedNumber(std::string_view text) {
  TypedNumber number;
  number.negative = !text.empty() && text.front() == '-';
  if (number.negative) text.remove_prefix(1);
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (hex) text.remove_prefix(2);
  // from_chars takes a sign of its own, which must not follow ours or the 0x.
  if (text.empty() || !HexDigitValue(static_cast<unsigned char>(text.front()))) return std::nullopt;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, number.magnitude, hex ? 16 : 10);
  if (error != std::errc() || end != last) return std::nullopt;
  if (number.magnitude == 0) number.negative = false;  // "-0" is 0
  return number;
}

std::optional<std::int64_t> ReadNumber(std::string_view text) {
  const std::optional<TypedNumber> number = ReadTypedNumber(text);
  if (!number) return std::nullopt;
  constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (!number->negative) {
    if (number->magnitude > kLargest) return std::nullopt;
    return static_cast<std::int64_t>(number->magnitude);
  }
  if (number->magnitude > kLargest + 1) return std::nullopt;
  // -(2^63) has no positive twin: negate in unsigned arithmetic.
  return static_cast<std::int64_t>(0 - number->magnitude);
}

std::optional<std::int64_t> ReadOffset(std::string_view text) {
  if (!text.empty() && text.front() == '-') return std::nullopt;
  return ReadNumber(text);
}

}  // namespace pkb
