// What the scrolling, editing and scan tests share: the window shown and
// active (so keys and clicks reach it as a user's would), panes of given
// bytes, and where the parts of the scroll bar and the cells of a grid are.
#pragma once

#include <QScrollBar>
#include <QStyle>

#include "support/bytes.h"
#include "ui_support.h"

namespace pkb::ui::testing {

class ViewTest : public WindowTest {
 protected:
  ViewTest();

  // Puts the bytes into the panes and shows the page of `offset`, as a command would.
  void SetPanes(const ByteBuffer& left, const ByteBuffer& right, std::int64_t offset = 0);
  [[nodiscard]] std::string RowAddress(int row) const { return form.RowAddressStringGrid->Cell(0, row); }
  [[nodiscard]] int Thumb() const { return form.HexViewScrollBar->value(); }
  [[nodiscard]] StringGrid& GridOf(Pane pane) const;
  // The next showing of the search dialog: `typed` as hexadecimal, then OK.
  void AnswerSearch(const char* typed);
};

using pkb::testing::Filled;

// The middle of a cell, in the grid's coordinates.
[[nodiscard]] QPoint CellCentre(const StringGrid& grid, int column, int row);

// Where a part of the scroll bar (an arrow, the track above or below the
// thumb, the thumb, the groove) is drawn now, in the bar's coordinates.
[[nodiscard]] QRect ScrollBarPart(const QScrollBar& bar, QStyle::SubControl part);

}  // namespace pkb::ui::testing
