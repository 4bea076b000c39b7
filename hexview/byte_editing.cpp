#include "hexview/byte_editing.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <stdexcept>
#include <string>

#include "base/hex_text.h"
#include "hexview/scans.h"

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

// Puts `put_in` in place of the `taken_out` bytes from `address` on and makes
// the pane `new_size` long: the bytes after them move once, the size changes
// once (a gap before an address past the end filled with zeros), and the new
// bytes are copied in.
void Splice(ByteBuffer& pane, std::int64_t address, std::int64_t taken_out, std::span<const std::uint8_t> put_in,
            std::int64_t new_size) {
  const auto put_count = static_cast<std::int64_t>(put_in.size());
  const std::int64_t tail = std::max<std::int64_t>(pane.size() - address - taken_out, 0);
  if (new_size > pane.size()) pane.Resize(new_size);
  if (put_count != taken_out && tail > 0)
    std::memmove(pane.data() + address + put_count, pane.data() + address + taken_out, static_cast<std::size_t>(tail));
  if (new_size < pane.size()) pane.Resize(new_size);
  if (put_count > 0) std::memcpy(pane.data() + address, put_in.data(), put_in.size());
  pane.Seek(std::min(address + put_count, new_size));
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

ByteEdit ReplacementOf(const ByteBuffer& pane, std::int64_t address, std::int64_t count,
                       std::span<const std::uint8_t> bytes) {
  if (address < 0 || count < 0 || address > pane.size() || count > pane.size() - address)
    throw std::out_of_range("bytes " + std::to_string(address) + " + " + std::to_string(count) +
                            " lie outside a pane of " + std::to_string(pane.size()));
  const std::uint8_t* old_bytes = pane.data() + address;
  const auto new_count = static_cast<std::int64_t>(bytes.size());
  const std::int64_t shorter = std::min(count, new_count);
  const std::int64_t same_start = EqualPrefix(old_bytes, bytes.data(), shorter);
  const std::int64_t same_end =
      EqualSuffix(old_bytes + count - (shorter - same_start), bytes.data() + new_count - (shorter - same_start),
                  shorter - same_start);
  ByteEdit edit;
  edit.address = address + same_start;
  edit.old_bytes.assign(old_bytes + same_start, old_bytes + count - same_end);
  edit.new_bytes.assign(bytes.begin() + same_start, bytes.end() - same_end);
  edit.size_before = pane.size();
  edit.size_after = pane.size() - count + new_count;
  return edit;
}

void ApplyEdit(ByteBuffer& pane, const ByteEdit& edit) {
  assert(pane.size() == edit.size_before);
  Splice(pane, edit.address, std::ssize(edit.old_bytes), edit.new_bytes, edit.size_after);
}

void RevertEdit(ByteBuffer& pane, const ByteEdit& edit) {
  assert(pane.size() == edit.size_after);
  Splice(pane, edit.address, std::ssize(edit.new_bytes), edit.old_bytes, edit.size_before);
}

std::optional<ByteEdit> CommitCellText(ByteBuffer& pane, std::string_view cell_text, std::int64_t address) {
  const auto byte = CellTextByte(cell_text);
  if (!byte) return std::nullopt;
  // Past the end the pane grows so that the byte is its last: the gap comes with the new size.
  ByteEdit edit{.address = address,
                .old_bytes = {},
                .new_bytes = {*byte},
                .size_before = pane.size(),
                .size_after = std::max(pane.size(), address + 1)};
  if (address < pane.size()) edit.old_bytes = {pane.data()[address]};
  ApplyEdit(pane, edit);
  return edit;
}

}  // namespace pkb
