// Edit > Copy As: the bytes of a selection as the text another program takes
// them in. Each text is made here, the same for the window and the page.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pkb {

// "3F 00 A1": upper-case digit pairs between single spaces.
[[nodiscard]] std::string HexStringText(std::span<const std::uint8_t> bytes);
// "const unsigned char data[3] = {\n    0x3F, 0x00, 0xA1\n};\n", twelve
// bytes a line; an empty selection gives an empty initialiser.
[[nodiscard]] std::string CArrayText(std::span<const std::uint8_t> bytes);
// b'\x3f\x00\xa1': every byte escaped, so that the text means the same bytes
// whatever they are.
[[nodiscard]] std::string PythonBytesText(std::span<const std::uint8_t> bytes);
// Standard Base64 with '=' padding, on one line.
[[nodiscard]] std::string Base64Text(std::span<const std::uint8_t> bytes);
// The Data Inspector's readings of the bytes from their first on, one
// "name<TAB>value" line each, for the types that lie wholly inside them; the
// text row reads at most its usual number of bytes.
[[nodiscard]] std::string ValueReadingsText(std::span<const std::uint8_t> bytes);

}  // namespace pkb

namespace pkb {

// The Copy As items in menu order, with the text each makes.
struct CopyAsKind {
  const char* caption;  // "C Array"
  std::string (*text)(std::span<const std::uint8_t> bytes);
};
inline constexpr CopyAsKind kCopyAsKinds[] = {
    {"Hex String", HexStringText}, {"C Array", CArrayText},           {"Python Bytes", PythonBytesText},
    {"Base64", Base64Text},        {"Value Readings", ValueReadingsText},
};

}  // namespace pkb
