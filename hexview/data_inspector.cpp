/*
 * Reads the bytes at an address as a fixed list of rows and turns text typed into a row back into
 * bytes. InspectedTypes sets the row order for both directions: InspectorRows appends the bits and
 * text rows after the types, and InspectorBytesOf takes its row number by the same order. A change
 * to the list or to the two rows after it must therefore be made for both. Neither direction
 * changes a pane; the bytes to write are handed back to the caller.
 */
#include "hexview/data_inspector.h"

#include <algorithm>

#include "base/value_type.h"

namespace pkb {

namespace {

// The types in the order the rows show them: each width unsigned and signed,
// little-endian before big-endian, then the floats.
std::vector<ValueType> InspectedTypes() {
  std::vector<ValueType> types;
  for (const int width : {1, 2, 4, 8})
    for (const ByteOrder order : {ByteOrder::kLittle, ByteOrder::kBig}) {
      // A single byte has no byte order, so width 1 gives two rows and the other widths four each:
      // 14 whole-number types, and 18 with the floats.
      if (width == 1 && order == ByteOrder::kBig) continue;
      for (const bool is_signed : {false, true}) types.push_back({width, is_signed, order, false});
    }
  for (const int width : {4, 8})
    for (const ByteOrder order : {ByteOrder::kLittle, ByteOrder::kBig}) types.push_back({width, false, order, true});
  return types;
}

std::optional<std::string> ValueAt(const ByteBuffer& pane, std::int64_t address, ValueType type) {
  // The last byte must lie inside too: in a pane of 10 bytes a 32-bit value fits at address 6 but
  // not at 7.
  if (address < 0 || address + type.width > pane.size()) return std::nullopt;
  return ValueText(pane.data() + address, type);
}

std::optional<std::string> BitsAt(const ByteBuffer& pane, std::int64_t address) {
  if (address < 0 || address >= pane.size()) return std::nullopt;
  std::string bits;
  // Highest bit first, the order BitsByte reads back: 0x41 gives "01000001".
  for (int bit = 7; bit >= 0; --bit) bits += ((pane.data()[address] >> bit) & 1) ? '1' : '0';
  return bits;
}

std::optional<std::string> TextAt(const ByteBuffer& pane, std::int64_t address) {
  if (address < 0 || address >= pane.size()) return std::nullopt;
  const std::int64_t end = std::min(pane.size(), address + kInspectorTextBytes);
  std::string text;
  for (std::int64_t at = address; at < end; ++at) {
    const std::uint8_t byte = pane.data()[at];
    text += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
  }
  return text;
}

InspectorRow RowOf(std::string name, std::optional<std::string> left, std::optional<std::string> right) {
  // Compared before the next line moves both strings away. A reading missing on either side is no
  // difference.
  const bool differ = left && right && *left != *right;
  return {std::move(name), {std::move(left), std::move(right)}, differ};
}

InspectorWrite BitsByte(std::string_view text) {
  if (text.size() != 8 || text.find_first_not_of("01") != std::string_view::npos)
    return {{}, "'" + std::string(text) + "' is not eight binary digits"};
  std::uint8_t byte = 0;
  for (const char digit : text) byte = static_cast<std::uint8_t>((byte << 1) | (digit == '1' ? 1 : 0));
  return {{byte}, {}};
}

}  // namespace

InspectorWrite InspectorBytesOf(std::size_t row, std::string_view text, std::int64_t address, std::int64_t pane_size) {
  static const std::vector<ValueType> kTypes = InspectedTypes();
  // Rows 0 to 17 are the types and row 18 is the bits, so anything above is refused as the text
  // row.
  if (row > kTypes.size()) return {{}, "the text is read only"};
  // The bits row has no entry in kTypes, so its width of one byte is given here.
  const int width = row < kTypes.size() ? kTypes[row].width : 1;
  if (address < 0 || address + width > pane_size) return {{}, "the value would run past the end of the pane"};
  if (row == kTypes.size()) return BitsByte(text);
  const ValueBits bits = ValueBitsOf(text, kTypes[row]);
  if (!bits.bits) return {{}, "'" + std::string(text) + "' " + bits.fault};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width));
  WriteValueBits(bytes.data(), kTypes[row], *bits.bits);
  return {std::move(bytes), {}};
}

std::vector<InspectorRow> InspectorRows(const ByteBuffer& left, const ByteBuffer& right, std::int64_t address) {
  std::vector<InspectorRow> rows;
  for (const ValueType type : InspectedTypes())
    rows.push_back(RowOf(ValueTypeName(type), ValueAt(left, address, type), ValueAt(right, address, type)));
  rows.push_back(RowOf("bits", BitsAt(left, address), BitsAt(right, address)));
  rows.push_back(RowOf("text", TextAt(left, address), TextAt(right, address)));
  // Relies on the text row being the last one pushed.
  rows.back().writable = false;
  return rows;
}

}  // namespace pkb
