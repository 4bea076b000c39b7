/*
 * Converts numbers of fixed-width formats between typed text, bytes and display text, with a
 * 64-bit pattern as the form in the middle. ParseScalar turns text into a pattern or a refusal,
 * StoreScalar and LoadScalar move the pattern to and from bytes, and AppendScalarText prints it.
 * BitsOf, WithBits and ParseBitField work on part of a pattern. A pattern does not carry its
 * format, so each call needs the one the pattern was made with.
 */
#include "labels/typed_value.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/numbers.h"

namespace pkb {

namespace {

// The bits of one type as another of the same size (as bit_cast does, which
// the browser build's library lacks).
template <typename To, typename From>
To SameBits(From from) {
  // The copy takes `sizeof to` bytes out of `from`: a larger To would read past it, a smaller one
  // would lose bits.
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

// The low `bit_count` bits set: 8 gives 255. Shifting a 64-bit value by 64 is undefined, so the
// full width is answered apart.
std::uint64_t MaskOf(int bit_count) {
  return bit_count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bit_count) - 1;
}

float FloatOf(std::uint64_t pattern) { return SameBits<float>(static_cast<std::uint32_t>(pattern)); }
double DoubleOf(std::uint64_t pattern) { return SameBits<double>(pattern); }

// The float texts. libc++ before version 17 (the browser build's) has no
// floating from_chars and to_chars: there the C library's conversions, which
// read and write the same texts in the "C" locale the browser build runs in.
#if defined(__cpp_lib_to_chars)

template <typename Float>
std::optional<Float> ReadFloat(std::string_view text) {
  Float value{};
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  // The whole text has to be used up: "1.5x" converts without an error but stops at the x.
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

template <typename Float>
void AppendFloat(std::string& out, Float value) {
  // The shortest text of a double takes about two dozen characters at most. No terminating zero is
  // written; `result.ptr` marks the end.
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  out.append(text.data(), result.ptr);
}

#else

// from_chars takes neither blanks, a plus sign nor 0x before the digits.
bool FromCharsWouldRead(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  if (text.empty() || text.front() == '+' || text.front() == ' ') return false;
  return !(text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'));
}

template <typename Float>
std::optional<Float> ReadFloat(std::string_view text) {
  if (!FromCharsWouldRead(text)) return std::nullopt;
  // The C functions need a terminating zero, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  // A successful conversion does not clear errno, so an older ERANGE would be taken for this
  // call's.
  errno = 0;
  const Float value = sizeof(Float) == 4 ? static_cast<Float>(std::strtof(copy.c_str(), &end))
                                         : static_cast<Float>(std::strtod(copy.c_str(), &end));
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  // Past the largest, or so small that nothing but zero is left: out of
  // range, as from_chars has it; a subnormal result is a value.
  if (errno == ERANGE && (value == 0 || std::isinf(value))) return std::nullopt;
  return value;
}

// The shortest of printf's "%.Nf" and "%.Ne" that reads back to `value`,
// the fixed one when they are as long: what to_chars writes.
template <typename Float>
void AppendFloat(std::string& out, Float value) {
  // Huge values have up to 309 digits before the point but read back with none after it; tiny ones
  // have one digit before it.
  std::array<char, 1200> text{};
  // NaN equals nothing, itself included, so the search below would not see it read back.
  if (!std::isfinite(value)) {
    std::snprintf(text.data(), text.size(), "%g", static_cast<double>(value));
    out += text.data();
    return;
  }
  // Adds digits until the text reads back: 0.1 is tried as "0", then "0.1". A text ReadFloat
  // refuses, such as "2e+308" for the largest double, compares unequal too, and the search goes
  // on.
  const auto shortest = [&](const char* format, int most) {
    for (int digits = 0; digits <= most; ++digits) {
      std::snprintf(text.data(), text.size(), format, digits, static_cast<double>(value));
      if (ReadFloat<Float>(text.data()) == value) break;
    }
    return std::string(text.data());
  };
  constexpr int kMostFixedDigits = 1100;  // past the smallest subnormal double's
  const std::string fixed = shortest("%.*f", kMostFixedDigits);
  const std::string scientific = shortest("%.*e", std::numeric_limits<Float>::max_digits10);
  // 10000 stays fixed, since "1e+04" is as long; 100000 becomes "1e+05".
  out += scientific.size() < fixed.size() ? scientific : fixed;
}

#endif

ParsedScalar OutOfRange(std::string_view text, const ScalarFormat& format, const std::string& range) {
  return {std::nullopt, std::string(text) + " is out of range for " + ScalarFormatName(format) + " (" + range + ")"};
}

ParsedScalar NotANumber(std::string_view text) { return {std::nullopt, "'" + std::string(text) + "' is not a number"}; }

ParsedScalar ParseInteger(std::string_view text, const ScalarFormat& format) {
  const std::optional<TypedNumber> number = ReadTypedNumber(text);
  if (!number) return NotANumber(text);
  const int bit_count = format.width * 8;
  if (format.kind == ScalarKind::kUnsigned) {
    const std::uint64_t largest = MaskOf(bit_count);
    if (number->negative || number->magnitude > largest)
      return OutOfRange(text, format, "0 to " + std::to_string(largest));
    return {number->magnitude, {}};
  }
  // Two's complement reaches one further below zero: for s8 the limit is 127, or 128 with a minus
  // sign.
  const std::uint64_t positive_limit = (std::uint64_t{1} << (bit_count - 1)) - 1;
  const std::uint64_t limit = number->negative ? positive_limit + 1 : positive_limit;
  if (number->magnitude > limit)
    return OutOfRange(text, format, "-" + std::to_string(positive_limit + 1) + " to " + std::to_string(positive_limit));
  // The negation wraps modulo 2^64 and the mask cuts it to the width: -3 as s8 becomes 0xFD, upper
  // bits clear.
  const std::uint64_t pattern = number->negative ? 0 - number->magnitude : number->magnitude;
  return {pattern & MaskOf(bit_count), {}};
}

ParsedScalar ParseFloat(std::string_view text, const ScalarFormat& format) {
  if (format.width == 4) {
    const std::optional<float> value = ReadFloat<float>(text);
    // "1e40" is past a 4-byte float but reads as a double, so it is reported as out of range and
    // not as no number.
    if (!value) return ReadFloat<double>(text) ? OutOfRange(text, format, "a float of 4 bytes") : NotANumber(text);
    return {SameBits<std::uint32_t>(*value), {}};
  }
  const std::optional<double> value = ReadFloat<double>(text);
  if (!value) return NotANumber(text);
  return {SameBits<std::uint64_t>(*value), {}};
}

}  // namespace

std::optional<ScalarFormat> ScalarFormatNamed(std::string_view name) {
  ScalarFormat format;
  if (name.ends_with("be")) {
    format.order = ByteOrder::kBig;
    name.remove_suffix(2);
  }
  // Also reached by a name that was just "be"; front() needs a character.
  if (name.empty()) return std::nullopt;
  const char letter = name.front();
  if (letter == 'u')
    format.kind = ScalarKind::kUnsigned;
  else if (letter == 's')
    format.kind = ScalarKind::kSigned;
  else if (letter == 'f')
    format.kind = ScalarKind::kFloat;
  else
    return std::nullopt;
  const std::string_view bits = name.substr(1);
  const bool is_float = format.kind == ScalarKind::kFloat;
  // One byte has no order, so "u8be" matches none of these widths and is refused, as are "f8" and
  // "f16".
  if (bits == "8" && !is_float && format.order == ByteOrder::kLittle)
    format.width = 1;
  else if (bits == "16" && !is_float)
    format.width = 2;
  else if (bits == "32")
    format.width = 4;
  else if (bits == "64")
    format.width = 8;
  else
    return std::nullopt;
  return format;
}

// ScalarFormatNamed reads this name back, provided a one-byte format keeps the little-endian
// order.
std::string ScalarFormatName(const ScalarFormat& format) {
  const char letter = format.kind == ScalarKind::kUnsigned ? 'u' : format.kind == ScalarKind::kSigned ? 's' : 'f';
  std::string name = letter + std::to_string(format.width * 8);
  if (format.order == ByteOrder::kBig) name += "be";
  return name;
}

namespace {

ValueType ValueTypeOf(const ScalarFormat& format) {
  return {format.width, format.kind == ScalarKind::kSigned, format.order, format.kind == ScalarKind::kFloat};
}

}  // namespace

std::uint64_t LoadScalar(const std::uint8_t* bytes, const ScalarFormat& format) {
  return ReadValueBits(bytes, ValueTypeOf(format));
}

void StoreScalar(std::uint64_t pattern, std::uint8_t* bytes, const ScalarFormat& format) {
  WriteValueBits(bytes, ValueTypeOf(format), pattern);
}

// Moves the sign bit up to bit 63, then shifts back down, which copies it into the upper bits:
// 0xFD of width 1 goes up and down by 56 and gives -3.
std::int64_t SignedValue(std::uint64_t pattern, int width) {
  const int unused = 64 - 8 * width;
  return static_cast<std::int64_t>(pattern << unused) >> unused;
}

// Bits 4 to 7 of 0xAB are 0xA. A range of all 64 bits works because MaskOf covers that count.
std::uint64_t BitsOf(std::uint64_t pattern, const BitRange& bits) {
  return (pattern >> bits.first) & MaskOf(bits.count());
}

// Putting 3 into bits 4 to 7 of 0xAB gives 0x3B. The mask also cuts a value that is too wide, so
// neighbouring bits stay as they were.
std::uint64_t WithBits(std::uint64_t pattern, const BitRange& bits, std::uint64_t value) {
  const std::uint64_t mask = MaskOf(bits.count()) << bits.first;
  return (pattern & ~mask) | ((value << bits.first) & mask);
}

// An unsigned value is printed from all 64 bits, so those above its width must be clear; the
// signed and 4-byte float cases drop them.
void AppendScalarText(std::string& out, std::uint64_t pattern, const ScalarFormat& format) {
  switch (format.kind) {
    case ScalarKind::kUnsigned:
      out += std::to_string(pattern);
      return;
    case ScalarKind::kSigned:
      out += std::to_string(SignedValue(pattern, format.width));
      return;
    case ScalarKind::kFloat:
      if (format.width == 4)
        AppendFloat(out, FloatOf(pattern));
      else
        AppendFloat(out, DoubleOf(pattern));
      return;
  }
}

bool IsNumber(std::uint64_t pattern, const ScalarFormat& format) {
  if (format.kind != ScalarKind::kFloat) return true;
  return format.width == 4 ? std::isfinite(FloatOf(pattern)) : std::isfinite(DoubleOf(pattern));
}

ParsedScalar ParseScalar(std::string_view text, const ScalarFormat& format) {
  return format.kind == ScalarKind::kFloat ? ParseFloat(text, format) : ParseInteger(text, format);
}

// For 3 bits the largest is 7. An accepted value fits a BitRange of that count, as WithBits
// expects.
ParsedScalar ParseBitField(std::string_view text, int bit_count) {
  const std::optional<TypedNumber> number = ReadTypedNumber(text);
  if (!number) return NotANumber(text);
  const std::uint64_t largest = MaskOf(bit_count);
  if (number->negative || number->magnitude > largest)
    return {std::nullopt, std::string(text) + " is out of range for " + std::to_string(bit_count) + " bits (0 to " +
                              std::to_string(largest) + ")"};
  return {number->magnitude, {}};
}

}  // namespace pkb
