/*
 * Turns a page of bytes into the strings the grids show, and decides the highlight from those
 * strings; both text builders round the offset down to a row themselves.
 */
#include "hexview/page_model.h"

#include "base/hex_text.h"

namespace pkb {

void FillPaneGrid(PaneGridTexts& texts, const ByteBuffer& buffer, std::int64_t offset) {
  const std::int64_t base = PageBase(offset);
  for (int index = 0; index < kPageRows * kPageColumns; ++index) {
    const std::int64_t address = base + index;
    // The size is tested before the read: a 20-byte buffer at offset 16 gives four texts and 252
    // empty ones.
    texts[static_cast<std::size_t>(index)] = address < buffer.size() ? HexByte(buffer.data()[address]) : std::string();
  }
}

AddressTexts PageAddressTexts(std::int64_t offset) {
  AddressTexts texts;
  for (int row = 0; row < kPageRows; ++row)
    texts[static_cast<std::size_t>(row)] = HexOffset(PageBase(offset) + kRowBytes * row);
  return texts;
}

bool IsCellHighlighted(const std::string& left_text, const std::string& right_text, std::int64_t address,
                       std::int64_t left_size, std::int64_t right_size) {
  return address < left_size && address < right_size && left_text != right_text;
}

}  // namespace pkb
