/*
 * Turns typed text into integers and reals, refusing anything that is not a number from its first
 * character to its last. ReadTypedNumber does the whole-number parsing; ReadNumber and ReadOffset
 * narrow its result. ReadReal tries it first too, and falls back to a decimal conversion once
 * IsDecimalReal has approved the form. IsNumberText checks form alone and converts nothing, so
 * size does not matter to it. No state is kept between calls.
 */
#include "base/numbers.h"

#include <charconv>
#include <limits>
#include <locale>
#include <sstream>

#include "base/hex_text.h"

namespace pkb {

std::optional<TypedNumber> ReadTypedNumber(std::string_view text) {
  TypedNumber number;
  number.negative = !text.empty() && text.front() == '-';
  if (number.negative) text.remove_prefix(1);
  // More than two characters are required, so a lone "0x" is read as decimal: parsing stops at the
  // x and the end check below refuses it.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (hex) text.remove_prefix(2);
  // from_chars takes a sign of its own, which must not follow ours or the 0x.
  if (text.empty() || !HexDigitValue(static_cast<unsigned char>(text.front()))) return std::nullopt;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, number.magnitude, hex ? 16 : 10);
  // The error covers a magnitude past 64 bits, and also "F" without 0x, which passes the hex digit
  // test above but is no decimal digit. The end check refuses trailing text such as "12a".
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
  // The negative side reaches one further: "-9223372036854775808" has magnitude 2^63, which is
  // kLargest + 1, and is accepted.
  if (number->magnitude > kLargest + 1) return std::nullopt;
  // -(2^63) has no positive twin: negate in unsigned arithmetic.
  return static_cast<std::int64_t>(0 - number->magnitude);
}

std::optional<std::int64_t> ReadOffset(std::string_view text) {
  // Tested on the text, because "-0" would come back from ReadNumber as a plain 0.
  if (!text.empty() && text.front() == '-') return std::nullopt;
  return ReadNumber(text);
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns `at` itself when no digit stands there, which is how callers detect an empty run.
std::size_t DigitsFrom(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// -? 0x hexdigits
bool IsHexWhole(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
  text.remove_prefix(2);
  for (const char c : text)
    if (!HexDigitValue(static_cast<unsigned char>(c))) return false;
  return true;
}

// -? (digits [. digits?] | . digits) ([eE] [+-]? digits)?
bool IsDecimalReal(std::string_view text) {
  std::size_t at = !text.empty() && text.front() == '-' ? 1 : 0;
  const std::size_t whole_end = DigitsFrom(text, at);
  bool digits = whole_end > at;
  at = whole_end;
  if (at < text.size() && text[at] == '.') {
    const std::size_t fraction_end = DigitsFrom(text, at + 1);
    // Digits on either side of the point are enough: "7." and ".5" pass, "." alone does not.
    digits = digits || fraction_end > at + 1;
    at = fraction_end;
  }
  if (!digits) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t exponent_end = DigitsFrom(text, at);
    // An exponent mark needs digits after it: "3e" and "3e+" are refused.
    if (exponent_end == at) return false;
    at = exponent_end;
  }
  return at == text.size();
}

// The text is known to be a decimal real: read it in the C locale's way,
// whatever the process's locale says of the decimal point.
template <typename Real>
std::optional<Real> ConvertDecimalReal(std::string_view text) {
  Real value{};
#if defined(__cpp_lib_to_chars)
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
#else
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  in >> value;
  if (in.fail()) return std::nullopt;
#endif
  return value;
}

template <typename Real>
std::optional<Real> ReadReal(std::string_view text) {
  // Whole numbers past 2^64 - 1 fail here; decimal ones go on to the conversion below, while hex
  // ones are refused because IsDecimalReal stops at the x.
  if (const std::optional<TypedNumber> whole = ReadTypedNumber(text)) {
    // The sign as written: "-0" is 0 as a whole number, but -0 as a real.
    const auto magnitude = static_cast<Real>(whole->magnitude);
    return text.front() == '-' ? -magnitude : magnitude;
  }
  // This check must come before the conversion, since from_chars would itself accept "inf" and
  // "nan".
  if (!IsDecimalReal(text)) return std::nullopt;
  return ConvertDecimalReal<Real>(text);
}

}  // namespace

bool IsNumberText(std::string_view text) { return IsHexWhole(text) || IsDecimalReal(text); }

std::optional<double> ReadRealNumber(std::string_view text) { return ReadReal<double>(text); }

std::optional<float> ReadRealNumberAsFloat(std::string_view text) { return ReadReal<float>(text); }

}  // namespace pkb
