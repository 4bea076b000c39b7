/*
 * Turns stored bytes into numbers and text, and typed text into bits ready to store. Everything
 * passes through a 64-bit pattern holding the value in its low bytes, so byte order matters only
 * where that pattern is read from or written to memory. Range checks happen while text becomes
 * bits; writing the bits does not check again.
 */
#include "base/value_type.h"

#include <cassert>
#include <charconv>

#include "base/real_text.h"

namespace pkb {

namespace {

constexpr int kByteBits = 8;

// Needs the bits above the width to be zero. For one byte, 0xFE ^ 0x80 = 0x7E, and 0x7E - 0x80 =
// -2.
std::int64_t SignExtended(std::uint64_t bits, int width) {
  const std::uint64_t sign = SignBit(width);
  return static_cast<std::int64_t>((bits ^ sign) - sign);
}

// In as few digits as read back to the same value, without the locale's decimal point.
template <typename Real>
std::string RealText(Real value) {
#if defined(__cpp_lib_to_chars)
  // The shortest form of a double takes far fewer than 64 characters, so the call cannot run out
  // of room.
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
#else
  return ShortestRealText(value);
#endif
}

// A number text without a fraction or an exponent (hex digits may be 'e').
bool IsWholeNumberText(std::string_view text) {
  return text.find_first_of("xX") != std::string_view::npos || text.find_first_of(".eE") == std::string_view::npos;
}

}  // namespace

std::uint64_t ReadValueBits(const std::uint8_t* bytes, ValueType type) {
  assert(IsValueWidth(type.width));
  std::uint64_t bits = 0;
  for (int i = 0; i < type.width; ++i) {
    // Bytes 12 34 (hex) give 0x3412 in little order and 0x1234 in big order.
    const int shift = kByteBits * (type.order == ByteOrder::kLittle ? i : type.width - 1 - i);
    // Widened before the shift, since an int could not be shifted by 32 or more.
    bits |= std::uint64_t{bytes[i]} << shift;
  }
  return bits;
}

void WriteValueBits(std::uint8_t* bytes, ValueType type, std::uint64_t bits) {
  assert(IsValueWidth(type.width));
  for (int i = 0; i < type.width; ++i) {
    const int shift = kByteBits * (type.order == ByteOrder::kLittle ? i : type.width - 1 - i);
    // The cast keeps the low eight bits; bits above the type's width are dropped.
    bytes[i] = static_cast<std::uint8_t>(bits >> shift);
  }
}

std::int64_t ReadValue(const std::uint8_t* bytes, ValueType type) {
  assert(!type.is_float);
  const std::uint64_t bits = ReadValueBits(bytes, type);
  // An unsigned 8-byte value past the signed maximum comes out negative here; ValueText prints
  // from the bits instead.
  return type.is_signed ? SignExtended(bits, type.width) : static_cast<std::int64_t>(bits);
}

std::optional<std::uint64_t> WholeValueBits(TypedNumber number, ValueType type) {
  assert(!type.is_float && IsValueWidth(type.width));
  const std::uint64_t mask = WidthMask(type.width);
  if (!type.is_signed) {
    if (number.negative || number.magnitude > mask) return std::nullopt;
    return number.magnitude;
  }
  const std::uint64_t sign = SignBit(type.width);
  // The negative side reaches one further: a signed byte takes -128 but not 128.
  if (number.magnitude > (number.negative ? sign : sign - 1)) return std::nullopt;
  // Two's complement cut to the width: -2 in one byte becomes 0xFE.
  return (number.negative ? 0 - number.magnitude : number.magnitude) & mask;
}

std::optional<std::uint64_t> FloatValueBits(std::string_view text, ValueType type) {
  assert(type.is_float && (type.width == 4 || type.width == 8));
  if (type.width == 4) {
    const std::optional<float> value = ReadRealNumberAsFloat(text);
    if (!value) return std::nullopt;
    return BitsAs<std::uint32_t>(*value);
  }
  const std::optional<double> value = ReadRealNumber(text);
  if (!value) return std::nullopt;
  return BitsAs<std::uint64_t>(*value);
}

// Returns either the bits with an empty message, or no bits and a message worded to follow the
// typed text.
ValueBits ValueBitsOf(std::string_view text, ValueType type) {
  if (!IsNumberText(text)) return {std::nullopt, "is not a number"};
  const std::string too_large = "does not fit in " + ValueTypeName(type);
  if (type.is_float) {
    const std::optional<std::uint64_t> bits = FloatValueBits(text, type);
    return {bits, bits ? std::string() : too_large};
  }
  const std::optional<TypedNumber> number = ReadTypedNumber(text);
  // The text is already known to be a number, so a failure here means too many digits or, as with
  // "1.5", a fraction or exponent.
  if (!number) return {std::nullopt, IsWholeNumberText(text) ? too_large : "is not a whole number"};
  const std::optional<std::uint64_t> bits = WholeValueBits(*number, type);
  return {bits, bits ? std::string() : too_large};
}

double FloatOfBits(std::uint64_t bits, int width) {
  assert(width == 4 || width == 8);
  if (width == 4) return BitsAs<float>(static_cast<std::uint32_t>(bits));
  return BitsAs<double>(bits);
}

std::string ValueText(const std::uint8_t* bytes, ValueType type) {
  const std::uint64_t bits = ReadValueBits(bytes, type);
  if (type.is_float) {
    // Formatted as a float, because widening first would show 0.1 as 0.10000000149011612.
    if (type.width == 4) return RealText(BitsAs<float>(static_cast<std::uint32_t>(bits)));
    return RealText(BitsAs<double>(bits));
  }
  if (type.is_signed) return std::to_string(SignExtended(bits, type.width));
  return std::to_string(bits);
}

// A signed two-byte type is "s16be" in big order and plain "s16" in little order.
std::string ValueTypeName(ValueType type) {
  const char letter = type.is_float ? 'f' : type.is_signed ? 's' : 'u';
  return letter + std::to_string(type.width * kByteBits) + (type.order == ByteOrder::kBig ? "be" : "");
}

}  // namespace pkb
