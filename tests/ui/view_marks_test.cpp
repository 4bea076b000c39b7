// What the view shows beyond the bytes, read from rendered pixels: the focus
// frame of the current cell, the frame of a found match, the difference marks
// on the scroll bar's track, long addresses and the last row; and the page
// moved from a grid by the wheel and by the keys past its edge.
#include <QTest>
#include <QWheelEvent>

#include "support/bytes.h"
#include "view_support.h"

namespace pkb::ui::testing {
namespace {

using pkb::testing::Bytes;

const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);

// The pixel on a cell's own left edge, halfway down: a frame covers it, the
// byte text does not reach it.
QColor CellEdgeColour(const QImage& image, const StringGrid& grid, int column, int row) {
  const CellRect rect = grid.CellRectOf(column, row);
  return image.pixelColor(grid.BorderWidth() + rect.left, grid.BorderWidth() + rect.top + rect.height() / 2);
}

class ViewMarks : public ViewTest {};

TEST_F(ViewMarks, TheCurrentCellOfTheFocusedGridIsFramedOverItsColour) {
  ByteBuffer right = Filled(256, 0);
  right.data()[0x25] = 1;  // cell (5, 2) is yellow
  SetPanes(Filled(256, 0), right);
  QTest::mouseClick(form.LeftStringGrid, Qt::LeftButton, {}, CellCentre(*form.LeftStringGrid, 5, 2));
  QImage left = form.LeftStringGrid->grab().toImage();
  const QColor frame = CellEdgeColour(left, *form.LeftStringGrid, 5, 2);
  EXPECT_NE(frame, kYellow);
  EXPECT_NE(frame, kWhite);
  EXPECT_EQ(DrawnCellColour(left, *form.LeftStringGrid, 5, 2), kYellow);  // the fill stays as it was
  EXPECT_EQ(CellEdgeColour(left, *form.LeftStringGrid, 6, 2), kWhite);
  // The other grid, without the focus, shows no frame; the focus moving takes the frame along.
  EXPECT_EQ(CellEdgeColour(form.RightStringGrid->grab().toImage(), *form.RightStringGrid, 5, 2), kYellow);
  QTest::keyClick(form.LeftStringGrid, Qt::Key_Right);
  left = form.LeftStringGrid->grab().toImage();
  EXPECT_EQ(CellEdgeColour(left, *form.LeftStringGrid, 5, 2), kYellow);
  EXPECT_EQ(CellEdgeColour(left, *form.LeftStringGrid, 6, 2), frame);
}

TEST_F(ViewMarks, AFoundMatchIsFramedInTheGridThatHoldsIt) {
  ByteBuffer right = Filled(0x300, 0);
  right.data()[0x12E] = 0x41;  // 41 42 over the end of a row: (14, 2), (15, 2), (0, 3) from page 0x100
  right.data()[0x12F] = 0x42;
  right.data()[0x130] = 0x43;
  SetPanes(Filled(0x300, 0), right, 0x100);
  AnswerSearch("41 42 43");
  Click("FindItem");
  ASSERT_EQ(Model().ViewOffset(), 0x120);
  const QImage image = form.RightStringGrid->grab().toImage();
  const QColor frame = CellEdgeColour(image, *form.RightStringGrid, 14, 0);
  EXPECT_NE(frame, kWhite);
  EXPECT_NE(frame, kYellow);
  EXPECT_EQ(CellEdgeColour(image, *form.RightStringGrid, 0, 1), frame);  // the match goes on in the next row
  EXPECT_EQ(DrawnCellColour(image, *form.RightStringGrid, 14, 0), kYellow);
  EXPECT_EQ(CellEdgeColour(image, *form.RightStringGrid, 15, 0), kYellow);  // inside the run: no frame edge
  EXPECT_EQ(CellEdgeColour(image, *form.RightStringGrid, 1, 1), kWhite);
  EXPECT_EQ(CellEdgeColour(form.LeftStringGrid->grab().toImage(), *form.LeftStringGrid, 14, 0), kYellow);  // unframed
}

// Whether the track shows a mark at the track row of `address`.
bool MarkedAt(const QImage& bar, QRect track, std::int64_t address, std::int64_t extent) {
  const int row = static_cast<int>(address * track.height() / extent);
  return bar.pixelColor(track.center().x(), track.top() + row) != bar.pixelColor(track.center().x(), track.bottom());
}

TEST_F(ViewMarks, TheTrackShowsWhereThePanesDifferAndFollowsEdits) {
  constexpr std::int64_t kSize = 1 << 20;
  Bytes left(kSize, 0), right(kSize, 0);
  for (const std::int64_t at : {kSize / 2, kSize * 3 / 4}) right[static_cast<std::size_t>(at)] = 1;
  OpenBytes(Pane::kLeft, "a.bin", left);
  OpenBytes(Pane::kRight, "b.bin", right);
  const QRect track = ScrollBarPart(*form.HexViewScrollBar, QStyle::SC_ScrollBarGroove);
  const QImage bar = form.HexViewScrollBar->grab().toImage();
  EXPECT_TRUE(MarkedAt(bar, track, kSize / 2, kSize));
  EXPECT_TRUE(MarkedAt(bar, track, kSize * 3 / 4, kSize));
  EXPECT_FALSE(MarkedAt(bar, track, kSize * 5 / 8, kSize));

  // An edit at 5/8 of the file: typed into the right pane on the page there.
  ShowPage(kSize * 5 / 8);
  QTest::mouseClick(form.RightStringGrid, Qt::LeftButton, {}, CellCentre(*form.RightStringGrid, 0, 0));
  QTest::keyClicks(form.RightStringGrid, QStringLiteral("7F"));
  QTest::keyClick(form.RightStringGrid, Qt::Key_Return);
  EXPECT_TRUE(MarkedAt(form.HexViewScrollBar->grab().toImage(), track, kSize * 5 / 8, kSize));
  Click("UndoItem");
  EXPECT_FALSE(MarkedAt(form.HexViewScrollBar->grab().toImage(), track, kSize * 5 / 8, kSize));
}

TEST_F(ViewMarks, SevenAndEightDigitAddressesAreDrawnWholeAndTheLastRowIsNotCut) {
  // Pages at 16 MiB - 16 and at 256 MiB - 16: six, seven and eight digits.
  for (const std::int64_t base : {0xFFFFF0, 0xFFFFFF0}) {
    SetPanes(Filled(16, 0), Filled(16, 0));
    ShowPage(base);
    StringGrid& grid = *form.RowAddressStringGrid;
    ASSERT_GT(grid.Cell(0, 1).size(), 6u);
    const QImage image = grid.grab().toImage();
    for (const int row : {0, 1, 15}) {
      // The shadow line one pixel inside the cell's right edge runs unbroken:
      // text too wide for the cell would paint over it.
      const CellRect rect = grid.CellRectOf(0, row);
      const QColor shadow = image.pixelColor(grid.BorderWidth() + rect.right - 2, grid.BorderWidth() + rect.top + 1);
      for (int y = rect.top + 1; y < rect.bottom - 1; ++y)
        ASSERT_EQ(image.pixelColor(grid.BorderWidth() + rect.right - 2, grid.BorderWidth() + y), shadow)
            << grid.Cell(0, row) << " at " << y;
    }
  }
  // The last row of a data grid shows its whole height inside the border.
  const StringGrid& data = *form.LeftStringGrid;
  EXPECT_LE(data.BorderWidth() + data.CellRectOf(15, 15).bottom, data.height() - data.BorderWidth());
}

TEST_F(ViewMarks, TheWheelAndThePageKeysOverAGridMoveThePage) {
  SetPanes(Filled(0x1000, 0), Filled(0x1000, 0));
  StringGrid& grid = *form.LeftStringGrid;
  const QPoint at = CellCentre(grid, 3, 3);
  QWheelEvent away(at, grid.mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&grid, &away);
  EXPECT_EQ(Model().ViewOffset(), 16 * QApplication::wheelScrollLines());  // as over the scroll bar

  ShowPage(0x100);
  QTest::mouseClick(&grid, Qt::LeftButton, {}, CellCentre(grid, 2, 15));
  const std::vector<std::pair<Qt::Key, std::int64_t>> steps = {
      {Qt::Key_Down, 0x110}, {Qt::Key_PageDown, 0x210}, {Qt::Key_PageUp, 0x110}, {Qt::Key_Up, 0x110}};
  for (const auto& [key, offset] : steps) {
    QTest::keyClick(&grid, key);
    EXPECT_EQ(Model().ViewOffset(), offset) << key;
  }
  EXPECT_EQ(grid.CurrentCell(), (GridCell{2, 14}));  // Up from row 15 moved the cell, not the page
  for (int row = 14; row >= 0; --row) QTest::keyClick(&grid, Qt::Key_Up);
  EXPECT_EQ(Model().ViewOffset(), 0x100);  // Up from row 0
}

TEST_F(ViewMarks, CtrlHomeAndCtrlEndOverAGridGoToTheFirstAndTheLastPage) {
  SetPanes(Filled(0x1000, 0), Filled(0x800, 0));
  StringGrid& grid = *form.RightStringGrid;
  ShowPage(0x300);
  QTest::mouseClick(&grid, Qt::LeftButton, {}, CellCentre(grid, 4, 5));
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Model().ViewOffset(), 0xF00);  // the last page of the longer pane
  EXPECT_EQ(form.HexViewScrollBar->value(), form.HexViewScrollBar->maximum());
  QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(Model().ViewOffset(), 0);
  EXPECT_EQ(form.HexViewScrollBar->value(), 0);
  EXPECT_EQ(grid.CurrentCell(), (GridCell{4, 5})) << "the cell stays where it was";
  EXPECT_EQ(PaneBytes(Pane::kRight), Bytes(0x800, 0)) << "no key typed into the cell";
}

}  // namespace
}  // namespace pkb::ui::testing
