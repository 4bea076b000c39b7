#include "hexview/byte_editing.h"

#include "base/hex_text.h"
#include "hexview/page_model.h"

namespace pkb {

namespace {

// The value the text conversion gives on failure; a text worth exactly this
// is therefore never written either.
constexpr std::int64_t kNoValue = 256;
constexpr std::int64_t kLargestValue = 0xFFFFFFFF;

std::int64_t ConvertHex(std::string_view text) {
  if (text.empty()) return kNoValue;
  std::int64_t value = 0;
  for (const char c : text) {
    const auto digit = HexDigitValue(static_cast<unsigned char>(c));
    if (!digit) return kNoValue;
    value = value * 16 + *digit;
    if (value > kLargestValue) return kNoValue;
  }
  return value;
}

}  // namespace

FilteredKey FilterCellKey(char32_t key) {
  if (key == kEnterKey) return {key, KeyAction::kCommit};
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'F')) return {key, KeyAction::kType};
  if (key >= 'a' && key <= 'f') return {key - 'a' + 'A', KeyAction::kType};
  return {U'0', KeyAction::kType};
}

std::optional<std::uint8_t> CellTextByte(std::string_view text) {
  const std::int64_t value = ConvertHex(text);
  if (value == kNoValue) return std::nullopt;
  return static_cast<std::uint8_t>(value & 0xFF);
}

CommitResult CommitCellText(ByteBuffer& pane, std::string_view cell_text, std::int64_t view_offset, GridCell selected) {
  const auto byte = CellTextByte(cell_text);
  if (!byte) return CommitResult::kNothingWritten;
  pane.Seek(CellAddress(view_offset, selected));
  pane.WriteByte(*byte);
  return CommitResult::kWritten;
}

}  // namespace pkb
