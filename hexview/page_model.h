// The page: 16 rows of 16 bytes of both panes from one page base, as the data
// grids show them, and the rule that paints a cell yellow.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/byte_buffer.h"

namespace pkb {

constexpr int kPageRows = 16;
constexpr int kPageColumns = 16;
constexpr std::int64_t kRowBytes = 16;
constexpr std::int64_t kPageBytes = kPageRows * kRowBytes;

// The texts of one data grid, cell (column c, row r) at index 16 * r + c.
using PaneGridTexts = std::array<std::string, kPageRows * kPageColumns>;
// The texts of the address column, row r at index r.
using AddressTexts = std::array<std::string, kPageRows>;

// A cell of a data grid, as the page model and byte editing name it.
struct GridCell {
  int column = 0;
  int row = 0;

  friend bool operator==(const GridCell&, const GridCell&) = default;
};

// The offset with its low four bits cleared.
[[nodiscard]] constexpr std::int64_t PageBase(std::int64_t offset) { return offset & ~std::int64_t{15}; }

// The address that `cell` shows on the page of `offset`.
[[nodiscard]] constexpr std::int64_t CellAddress(std::int64_t offset, GridCell cell) {
  return PageBase(offset) + kRowBytes * cell.row + cell.column;
}

// The cell that shows `address` on the page of `offset`; nothing off the page.
[[nodiscard]] constexpr std::optional<GridCell> CellOfAddress(std::int64_t offset, std::int64_t address) {
  const std::int64_t from_base = address - PageBase(offset);
  if (from_base < 0 || from_base >= kPageBytes) return std::nullopt;
  return GridCell{static_cast<int>(from_base % kRowBytes), static_cast<int>(from_base / kRowBytes)};
}

// Every cell's text for the page of `offset`: the byte as two hex digits, or
// empty at and past the end of the buffer.
void FillPaneGrid(PaneGridTexts& texts, const ByteBuffer& buffer, std::int64_t offset);

// Row r: the address of page base + 16 r, at least six hex digits.
[[nodiscard]] AddressTexts PageAddressTexts(std::int64_t offset);

// A cell is yellow when its address lies inside both panes and the two grids'
// texts differ (the texts, not the bytes: a typed, uncommitted text counts).
[[nodiscard]] bool IsCellHighlighted(const std::string& left_text, const std::string& right_text, std::int64_t address,
                                     std::int64_t left_size, std::int64_t right_size);

}  // namespace pkb
