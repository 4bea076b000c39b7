// The bytes selected in one pane: from the cell the selection started at (a
// plain click or a plain move) to the cell it was last extended to (Shift+click,
// Shift+arrows, a drag), either way round. It is kept as addresses, so that it
// stays on its bytes when the page moves.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "base/byte_buffer.h"
#include "base/pane.h"
#include "hexview/page_model.h"

namespace pkb {

struct ByteSelection {
  Pane pane = Pane::kLeft;
  std::int64_t anchor = 0;  // where it started
  std::int64_t end = 0;     // where it was extended to

  [[nodiscard]] std::int64_t first() const { return std::min(anchor, end); }
  [[nodiscard]] std::int64_t last() const { return std::max(anchor, end); }
  [[nodiscard]] std::int64_t count() const { return last() - first() + 1; }
  [[nodiscard]] bool Contains(Pane in, std::int64_t address) const {
    return in == pane && address >= first() && address <= last();
  }
  friend bool operator==(const ByteSelection&, const ByteSelection&) = default;
};

// The selection after the cell at `address` of `pane` was chosen: extended
// to it when `extend` asks and the selection lies in that pane, else the one byte.
[[nodiscard]] inline ByteSelection ChooseByte(const ByteSelection& selection, Pane pane, std::int64_t address,
                                              bool extend) {
  if (extend && selection.pane == pane) return {pane, selection.anchor, address};
  return {pane, address, address};
}

// The selected bytes that the pane holds: those past its end are left out.
[[nodiscard]] inline std::span<const std::uint8_t> SelectedBytes(const ByteBuffer& pane,
                                                                 const ByteSelection& selection) {
  const std::int64_t first = std::max<std::int64_t>(selection.first(), 0);
  const std::int64_t end = std::min(selection.last() + 1, pane.size());
  if (first >= end) return {};
  return {pane.data() + first, static_cast<std::size_t>(end - first)};
}

// The selected cells that the page at `view_offset` shows, numbered row by
// row from 0: the first and how many (none when no selected byte is on it).
struct CellRun {
  int first = 0;
  int count = 0;
  friend bool operator==(const CellRun&, const CellRun&) = default;
};
[[nodiscard]] inline CellRun SelectionOnPage(const ByteSelection& selection, std::int64_t view_offset) {
  const std::int64_t base = PageBase(view_offset);
  const std::int64_t first = std::max(selection.first(), base);
  const std::int64_t end = std::min(selection.last() + 1, base + kPageBytes);
  if (first >= end) return {};
  return {static_cast<int>(first - base), static_cast<int>(end - first)};
}

// The cells a grid of the selection's pane bars: those of a selection of
// several bytes; one byte is the selected cell, which looks as it always did.
[[nodiscard]] inline CellRun SelectionBar(const ByteSelection& selection, std::int64_t view_offset) {
  return selection.count() > 1 ? SelectionOnPage(selection, view_offset) : CellRun{};
}

}  // namespace pkb
