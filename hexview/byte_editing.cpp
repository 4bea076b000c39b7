/*
 * Turns typed cell text into one byte of a pane and can take that write back. On commit the text
 * is converted first, then the old byte or old size is noted in a ByteEdit, and only then is the
 * pane written. Nothing is kept here between calls, so RevertEdit relies on the edit alone and
 * expects the pane as that edit left it.
 */
#include "hexview/byte_editing.h"

#include "base/hex_text.h"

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
    // Checked after each digit, so the value cannot overflow however long the text is; leading
    // zeros do no harm. "1FF" gives 511, whose low byte FF is what gets written.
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

void ApplyEdit(ByteBuffer& pane, const ByteEdit& edit) {
  pane.Seek(edit.address);
  pane.WriteByte(edit.new_byte);
}

void RevertEdit(ByteBuffer& pane, const ByteEdit& edit) {
  if (edit.grown_from) {
    // Shrinking drops the written byte together with the zeros that filled the gap; old_byte means
    // nothing for such an edit.
    pane.Resize(*edit.grown_from);
    pane.Seek(*edit.grown_from);
    return;
  }
  pane.Seek(edit.address);
  pane.WriteByte(edit.old_byte);
}

std::optional<ByteEdit> CommitCellText(ByteBuffer& pane, std::string_view cell_text, std::int64_t address) {
  const auto byte = CellTextByte(cell_text);
  if (!byte) return std::nullopt;
  ByteEdit edit{.address = address, .old_byte = 0, .new_byte = *byte, .grown_from = {}};
  if (address < pane.size())
    edit.old_byte = pane.data()[address];
  else
    edit.grown_from = pane.size();
  ApplyEdit(pane, edit);
  return edit;
}

}  // namespace pkb
