// A selection of several cells in the real window (Shift+click, Shift+arrows,
// a drag), drawn as a bar that leaves the difference yellow, and copied
// through Edit > Copy As onto the clipboard.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include "app/main_form.h"
#include "view_support.h"

namespace pkb::ui::testing {
namespace {

const QColor kYellow(255, 255, 0);

class SelectionCopy : public ViewTest {
 protected:
  SelectionCopy() {
    // Each byte its own address's low byte; the right pane differs at 0x26.
    ByteBuffer left = Filled(0x400, 0), right = Filled(0x400, 0);
    for (std::int64_t at = 0; at < left.size(); ++at) left.data()[at] = right.data()[at] = static_cast<std::uint8_t>(at);
    right.data()[0x26] = 0xAA;
    SetPanes(left, right);
  }
  void ClickCell(Pane pane, int column, int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(&GridOf(pane), Qt::LeftButton, modifiers, CellCentre(GridOf(pane), column, row));
  }
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }
  [[nodiscard]] std::string CopiedAs(const char* item) const {
    QApplication::clipboard()->clear();
    Click(item);
    return QApplication::clipboard()->text().toStdString();
  }
  [[nodiscard]] std::pair<int, int> Bar(Pane pane) const {
    return {GridOf(pane).SelectionBarCount() > 0 ? Model().Selection().first() : -1,
            GridOf(pane).SelectionBarCount()};
  }
};

TEST_F(SelectionCopy, APlainClickSelectsOneCellAndShiftClickExtendsFromIt) {
  ClickCell(Pane::kLeft, 5, 2);
  EXPECT_EQ(Model().SelectedCell(), (GridCell{5, 2}));
  EXPECT_EQ(Model().Selection(), (ByteSelection{Pane::kLeft, 0x25, 0x25}));
  EXPECT_EQ(GridOf(Pane::kLeft).SelectionBarCount(), 0);  // one cell looks as it always did
  EXPECT_EQ(CopiedAs("CopyAsHexStringItem"), "25");

  ClickCell(Pane::kLeft, 1, 3, Qt::ShiftModifier);
  // The clicked cell is the selected one, as for any click; the bytes reach back to the first.
  EXPECT_EQ(Model().SelectedCell(), (GridCell{1, 3}));
  EXPECT_EQ(Model().Selection(), (ByteSelection{Pane::kLeft, 0x25, 0x31}));
  EXPECT_EQ(Bar(Pane::kLeft), (std::pair{0x25, 13}));
  EXPECT_EQ(Bar(Pane::kRight), (std::pair{-1, 0}));
  // The differing byte in the selection stays yellow in both grids.
  for (const Pane pane : {Pane::kLeft, Pane::kRight})
    EXPECT_EQ(DrawnCellColour(GridOf(pane).grab().toImage(), GridOf(pane), 6, 2), kYellow);
  EXPECT_EQ(CopiedAs("CopyAsPythonBytesItem"),
            "b'\\x25\\x26\\x27\\x28\\x29\\x2a\\x2b\\x2c\\x2d\\x2e\\x2f\\x30\\x31'");

  // A plain click starts afresh, in the other pane too.
  ClickCell(Pane::kRight, 6, 2);
  EXPECT_EQ(Model().Selection(), (ByteSelection{Pane::kRight, 0x26, 0x26}));
  EXPECT_EQ(Bar(Pane::kLeft), (std::pair{-1, 0}));
  EXPECT_EQ(CopiedAs("CopyAsHexStringItem"), "AA");
}

TEST_F(SelectionCopy, ShiftArrowsExtendAndTheSelectionStaysOnItsBytesWhenThePageMoves) {
  ClickCell(Pane::kRight, 5, 2);
  Press(Qt::Key_Right, Qt::ShiftModifier);
  Press(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Model().SelectedCell(), (GridCell{7, 2}));
  EXPECT_EQ(CopiedAs("CopyAsCArrayItem"), "const unsigned char data[3] = {\n    0x25, 0xAA, 0x27\n};\n");
  Press(Qt::Key_Up, Qt::ShiftModifier);  // back before the anchor
  EXPECT_EQ(Model().Selection(), (ByteSelection{Pane::kRight, 0x25, 0x17}));
  EXPECT_EQ(CopiedAs("CopyAsBase64Item"), QByteArray("\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f\x20\x21\x22\x23\x24\x25")
                                              .toBase64()
                                              .toStdString());
  ShowPage(0x20);
  EXPECT_EQ(Bar(Pane::kRight), (std::pair{0x17, 6}));  // 0x20 to 0x25 are on the page
  // A plain arrow selects one cell again.
  Press(Qt::Key_Down);
  EXPECT_EQ(Model().Selection().count(), 1);
  // So does a cell the window makes current (Go To, a map element chosen).
  Press(Qt::Key_Right, Qt::ShiftModifier);
  form.LeftStringGrid->SetCurrentCell({4, 3});
  EXPECT_EQ(Model().Selection(), (ByteSelection{Pane::kLeft, 0x54, 0x54}));
}

TEST_F(SelectionCopy, ADragSelectsFromWhereItStartedToWhereTheMouseIs) {
  StringGrid& grid = GridOf(Pane::kLeft);
  QTest::mousePress(&grid, Qt::LeftButton, {}, CellCentre(grid, 14, 0));
  for (const auto& [column, row] : {std::pair{15, 0}, {2, 1}}) {
    QMouseEvent move(QEvent::MouseMove, CellCentre(grid, column, row), grid.mapToGlobal(CellCentre(grid, column, row)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &move);
  }
  QTest::mouseRelease(&grid, Qt::LeftButton, {}, CellCentre(grid, 2, 1));
  EXPECT_EQ(Model().SelectedCell(), (GridCell{2, 1}));
  EXPECT_EQ(Model().Selection(), (ByteSelection{Pane::kLeft, 0x0E, 0x12}));
  EXPECT_EQ(CopiedAs("CopyAsValueReadingsItem").substr(0, 21), "u8\t14\ns8\t14\nu16\t3854\n");
}

TEST_F(SelectionCopy, CopyAsIsOffWhereTheSelectionHoldsNoByte) {
  SetPanes(Filled(0x10, 1), Filled(0x10, 1));
  ClickCell(Pane::kLeft, 3, 4);  // past the pane's end
  form.EditMenu->aboutToShow();
  EXPECT_FALSE(IsEnabled("CopyAsItem"));
  ClickCell(Pane::kLeft, 3, 0);
  form.EditMenu->aboutToShow();
  EXPECT_TRUE(IsEnabled("CopyAsItem"));
}

}  // namespace
}  // namespace pkb::ui::testing
