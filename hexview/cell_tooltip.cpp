/*
 * Builds tooltip texts from what it is passed, keeping no state and leaving the panes unchanged. A
 * cell's tip is one offset line plus a PaneLine for each pane, which adds the wider values through
 * LittleEndian where they fit. A name box's tip breaks the path first, then appends the notes.
 */
#include "hexview/cell_tooltip.h"

#include "base/hex_text.h"

namespace pkb {

namespace {

constexpr std::uint8_t kFirstPrintable = 0x20;
constexpr std::uint8_t kLastPrintable = 0x7E;

// The little-endian value of `count` bytes at `address`, as hex and decimal.
std::string LittleEndian(const ByteBuffer& pane, std::int64_t address, int count) {
  std::uint32_t value = 0;
  std::string hex;
  // Runs from the highest address down, so the most significant byte comes first in both the hex
  // and the value: bytes 41 42 give 4241 = 16961. Callers must make sure all `count` bytes lie
  // inside the pane.
  for (int index = count - 1; index >= 0; --index) {
    const std::uint8_t byte = pane.data()[address + index];
    value = (value << 8) | byte;
    hex += HexByte(byte);
  }
  return "; " + std::to_string(8 * count) + "-bit " + hex + " = " + std::to_string(value);
}

std::string PaneLine(const char* side, std::int64_t address, const ByteBuffer& pane) {
  std::string line = std::string(side) + ": ";
  // Returns before any read, as the address may lie in the larger pane only.
  if (address >= pane.size()) return line + "past the end";
  const std::uint8_t byte = pane.data()[address];
  // Byte FF reads as 255, signed -1.
  line += HexByte(byte) + " = " + std::to_string(byte) + ", signed " + std::to_string(static_cast<std::int8_t>(byte));
  if (byte >= kFirstPrintable && byte <= kLastPrintable) line += std::string(", '") + static_cast<char>(byte) + "'";
  for (const int count : {2, 4})
    if (address + count <= pane.size()) line += LittleEndian(pane, address, count);
  return line;
}

// `path` in lines of at most kTooltipLineChars where it can be broken after a slash.
std::string BrokenPath(std::string_view path) {
  std::string text;
  std::size_t line = 0;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::size_t part = slash == std::string_view::npos ? path.size() : slash + 1;
    // The test for a non-empty line avoids a leading line break; a single folder name longer than
    // the limit stays whole on its own line.
    if (line > 0 && line + part > kTooltipLineChars) {
      text += '\n';
      line = 0;
    }
    text += path.substr(0, part);
    line += part;
    path.remove_prefix(part);
  }
  return text;
}

}  // namespace

std::string CellTooltipText(std::int64_t address, const ByteBuffer& left, const ByteBuffer& right) {
  return "Offset " + HexOffset(address) + " (" + std::to_string(address) + ")\n" + PaneLine("Left", address, left) +
         "\n" + PaneLine("Right", address, right);
}

std::string NameBoxTooltipText(std::string_view path, std::string_view about, bool edited) {
  if (path.empty()) return {};
  std::string text = BrokenPath(path) + "\n" + std::string(about);
  if (edited) text += std::string("\n") + kEditedTooltip;
  return text;
}

}  // namespace pkb
