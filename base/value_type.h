// The types a number in a file can have, and reading and writing one at a
// place in a byte image: whole numbers of 1, 2, 4 or 8 bytes, signed or not,
// and IEEE floats of 4 or 8 bytes, either byte order. Everything that reads
// numbers (the value search, the value changes of a watched file, the labels)
// shares these, so a u16 is read the same everywhere.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/numbers.h"

namespace pkb {

// The bits a whole number of `width` bytes holds, and its sign bit.
[[nodiscard]] constexpr std::uint64_t WidthMask(int width) {
  return width == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * width)) - 1;
}
[[nodiscard]] constexpr std::uint64_t SignBit(int width) { return std::uint64_t{1} << (8 * width - 1); }

enum class ByteOrder { kLittle, kBig };

// The bits of one type as another of the same size (std::bit_cast, which not
// every standard library the core is built with has).
template <typename To, typename From>
[[nodiscard]] To BitsAs(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

struct ValueType {
  int width = 1;  // 1, 2, 4 or 8 bytes
  bool is_signed = false;
  ByteOrder order = ByteOrder::kLittle;
  bool is_float = false;  // an IEEE float (width 4 or 8), never signed

  friend bool operator==(const ValueType&, const ValueType&) = default;
};

[[nodiscard]] constexpr bool IsValueWidth(int width) { return width == 1 || width == 2 || width == 4 || width == 8; }

// A width of 1, 2, 4 or 8, and a float of 4 or 8 bytes that is not signed.
[[nodiscard]] constexpr bool IsValueType(ValueType type) {
  return IsValueWidth(type.width) && (!type.is_float || (type.width >= 4 && !type.is_signed));
}

// The `type.width` bytes at `bytes` as one unsigned number, in the type's
// byte order (for a float, its bits).
[[nodiscard]] std::uint64_t ReadValueBits(const std::uint8_t* bytes, ValueType type);
// Writes the low `type.width` bytes of `bits` at `bytes`, in the type's byte order.
void WriteValueBits(std::uint8_t* bytes, ValueType type, std::uint64_t bits);

// A whole number read as its type says: sign-extended for a signed type. Not
// for floats; a u64 past INT64_MAX comes back wrapped (use ReadValueBits).
[[nodiscard]] std::int64_t ReadValue(const std::uint8_t* bytes, ValueType type);

// The bits that write `number` in a whole-number type; nothing when it does not fit.
[[nodiscard]] std::optional<std::uint64_t> WholeValueBits(TypedNumber number, ValueType type);
// The bits of the float type nearest to `text` (as ReadRealNumber reads it);
// nothing when the text is not a number or lies past the type's range.
[[nodiscard]] std::optional<std::uint64_t> FloatValueBits(std::string_view text, ValueType type);

// The bits that write `text` in `type`, or why it cannot: "is not a number",
// "is not a whole number" (for a whole-number type), "does not fit in s16".
struct ValueBits {
  std::optional<std::uint64_t> bits;
  std::string fault;
};
[[nodiscard]] ValueBits ValueBitsOf(std::string_view text, ValueType type);

// A float's bits as a double (exact for both widths).
[[nodiscard]] double FloatOfBits(std::uint64_t bits, int width);

// The value at `bytes` as text: "-2", "65535", "1.5", "inf", "nan". A float is
// written in as few digits as read back to the same bits.
[[nodiscard]] std::string ValueText(const std::uint8_t* bytes, ValueType type);

// "u16", "s32", "f64"; big-endian types end in "be": "u32be".
[[nodiscard]] std::string ValueTypeName(ValueType type);

}  // namespace pkb
