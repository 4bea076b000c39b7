/*
 * Each text is built in one pass over the span, and the digit tables and AppendHex are the only
 * things the makers share. None of them keeps state between calls. ValueReadingsText formats
 * nothing itself: it wraps the bytes in a buffer and keeps the rows of InspectorRows that have a
 * reading.
 */
#include "hexview/copy_as.h"

#include <string_view>

#include "base/byte_buffer.h"
#include "hexview/data_inspector.h"

namespace pkb {

namespace {

constexpr std::string_view kUpperDigits = "0123456789ABCDEF";
constexpr std::string_view kLowerDigits = "0123456789abcdef";
constexpr std::size_t kCArrayBytesPerLine = 12;

void AppendHex(std::string& out, std::uint8_t byte, std::string_view digits) {
  out += digits[byte >> 4];
  out += digits[byte & 0x0F];
}

}  // namespace

std::string HexStringText(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) text += ' ';
    AppendHex(text, bytes[i], kUpperDigits);
  }
  return text;
}

std::string CArrayText(std::span<const std::uint8_t> bytes) {
  std::string text = "const unsigned char data[" + std::to_string(bytes.size()) + "] = {";
  text.reserve(text.size() + bytes.size() * 6 + 8);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The separator goes before its byte, so no comma trails the last one: byte 0 opens the first
    // line, byte 12 ends it with a comma and starts the next.
    text += i % kCArrayBytesPerLine == 0 ? (i == 0 ? "\n    " : ",\n    ") : ", ";
    text += "0x";
    AppendHex(text, bytes[i], kUpperDigits);
  }
  return text + (bytes.empty() ? "};\n" : "\n};\n");
}

std::string PythonBytesText(std::span<const std::uint8_t> bytes) {
  std::string text = "b'";
  text.reserve(bytes.size() * 4 + 3);
  for (const std::uint8_t byte : bytes) {
    text += "\\x";
    AppendHex(text, byte, kLowerDigits);
  }
  return text + "'";
}

std::string Base64Text(std::span<const std::uint8_t> bytes) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // Four characters for each group of three bytes begun: 4 bytes give (4 + 2) / 3 * 4 = 8.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // Absent bytes count as zero bits. The single byte 4D gives the group 4D0000, whose first two
    // digits are 19 and 16, so the text is "TQ==".
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (left > 2 ? std::uint32_t{bytes[i + 2]} : 0);
    text += kAlphabet[(group >> 18) & 0x3F];
    text += kAlphabet[(group >> 12) & 0x3F];
    text += left > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=';
    text += left > 2 ? kAlphabet[group & 0x3F] : '=';
  }
  return text;
}

std::string ValueReadingsText(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  // The bytes as a pane of their own, so that a reading that runs past the
  // selection has none.
  const ByteBuffer selected(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  std::string text;
  // Only texts[0] is read, as the selection stands in for the left pane. Three bytes give the 8-
  // and 16-bit rows, the bits and the text, but no 32-bit row.
  for (const InspectorRow& row : InspectorRows(selected, ByteBuffer(), 0)) {
    if (row.texts[0]) text += row.name + '\t' + *row.texts[0] + '\n';
  }
  return text;
}

}  // namespace pkb
