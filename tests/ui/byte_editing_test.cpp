// Typing bytes into the data grids with real key and mouse events: the
// selected cell shared by both grids, the key filter, the two-character
// editor, the commit on Enter and what stays in a cell until the next refresh.
#include <QPaintEvent>
#include <QTest>
#include <QToolButton>

#include "app/main_form.h"
#include "base/hex_text.h"
#include "hexview/cell_editor.h"
#include "view_support.h"

namespace pkb::ui::testing {
namespace {

// The backgrounds that DrawnCellColour is compared with. Yellow is expected where the panes' bytes
// differ and also on text that was typed but not committed; white is expected on an untouched cell
// whose bytes are equal.
const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);

// A key as the window system delivers it: its code, the text it types, the modifiers held.
struct Key {
  Qt::Key code;
  // Press decodes this as Latin-1, so one byte becomes one character. It is empty for a key that
  // types nothing, such as an arrow.
  const char* text;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

const Key kEnter{Qt::Key_Return, "\r"};
const Key kBackspace{Qt::Key_Backspace, "\b"};
const Key kEscape{Qt::Key_Escape, "\x1b"};
const Key kTab{Qt::Key_Tab, "\t"};
const Key kLeft{Qt::Key_Left, ""};
const Key kRight{Qt::Key_Right, ""};
const Key kDown{Qt::Key_Down, ""};
// With Ctrl held the text is the control character 3, not "c", while Alt leaves the letter as it
// is. A filter that looks only at the text therefore sees two quite different keys.
const Key kCtrlC{Qt::Key_C, "\x03", Qt::ControlModifier};
const Key kAltA{Qt::Key_A, "a", Qt::AltModifier};

class GridTyping : public ViewTest {
 protected:
  // Selects the cell through a real click, which also gives the grid the keyboard focus that Press
  // and Type depend on. Call it before typing.
  void ClickCell(Pane pane, int column, int row) {
    QTest::mouseClick(&GridOf(pane), Qt::LeftButton, {}, CellCentre(GridOf(pane), column, row));
  }
  // Keys go where the keyboard focus is, as a user's do.
  static void Press(const Key& key) {
    // sendKeyEvent takes the text apart from the key code, so control characters can be sent
    // exactly. The focus widget is asked for at each press, so a key after Tab goes to the new
    // widget.
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key.code, QString::fromLatin1(key.text),
                        key.modifiers);
  }
  static void Type(const char* text) { QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text)); }

  // The search starts at the pane's own grid, so each pane yields its own editor even when both
  // exist.
  [[nodiscard]] const CellEditor& EditorOf(Pane pane) const { return *GridOf(pane).findChild<CellEditor*>(); }
  [[nodiscard]] QColor DrawnColour(Pane pane, int column, int row) const {
    // grab() renders the grid anew, so the colour is that of the present state, without waiting
    // for a paint event.
    return DrawnCellColour(GridOf(pane).grab().toImage(), GridOf(pane), column, row);
  }
  [[nodiscard]] const ByteBuffer& StreamOf(Pane pane) const { return Model().Stream(pane); }
};

// The buffer is taken by value, so the caller's stays as it was. The address must already lie
// inside it, because nothing here grows it.
ByteBuffer WithByte(ByteBuffer buffer, std::int64_t address, std::uint8_t value) {
  buffer.data()[address] = value;
  return buffer;
}

struct SelectedCellCase {
  Pane pane;
  // Passed to SetPanes as the view offset. 0x45 lies inside a row and is expected to give the same
  // page base as 0x40.
  std::int64_t offset;
};

class CommitAtTheSelectedCell : public GridTyping, public ::testing::WithParamInterface<SelectedCellCase> {};

TEST_P(CommitAtTheSelectedCell, WritesTheTypedByteIntoTheGridsPane) {
  const auto [pane, offset] = GetParam();
  const Pane other = Other(pane);
  // Both panes start all zero, so the typed byte is the only difference that can appear in either
  // of them.
  SetPanes(Filled(0x100, 0), Filled(0x100, 0), offset);
  ClickCell(pane, 5, 2);
  // Typed in lower case on purpose: the cell is expected to show capitals.
  Type("3f");
  EXPECT_EQ(GridOf(pane).Cell(5, 2), "3F");
  EXPECT_EQ(StreamOf(pane), Filled(0x100, 0)) << "nothing is written before Enter";
  Press(kEnter);
  EXPECT_EQ(StreamOf(pane), WithByte(Filled(0x100, 0), 0x65, 0x3F));  // page base 0x40 + 32 + 5
  EXPECT_EQ(StreamOf(other), Filled(0x100, 0));
  EXPECT_EQ(GridOf(pane).Cell(5, 2), "3F");
  EXPECT_FALSE(GridOf(pane).EditorMode());
  // After the commit one pane holds 3F and the other 00 at this address, so the cell is drawn as a
  // difference.
  EXPECT_EQ(DrawnColour(pane, 5, 2), kYellow);
}

INSTANTIATE_TEST_SUITE_P(Panes, CommitAtTheSelectedCell,
                         ::testing::Values(SelectedCellCase{Pane::kLeft, 0x40}, SelectedCellCase{Pane::kLeft, 0x45},
                                           SelectedCellCase{Pane::kRight, 0x40}, SelectedCellCase{Pane::kRight, 0x45}),
                         [](const auto& row) {
                           // GoogleTest wants unique names of letters, digits and underscores. The
                           // offset tells the two rows of a pane apart, and both offsets fit the
                           // one byte the cast keeps.
                           return std::string(row.param.pane == Pane::kLeft ? "Left" : "Right") + "AtOffset" +
                                  HexByte(static_cast<std::uint8_t>(row.param.offset));
                         });

// A half-typed cell has a blank as its second character, which the editor draws as an underscore.
// Enter then closes the editor but writes neither 07 nor 70, and the cell keeps its "7 ".
TEST_F(GridTyping, OneTypedDigitShowsABlankAndCommitsNothing) {
  SetPanes(Filled(0x100, 0x11), Filled(0x100, 0x11));
  ClickCell(Pane::kLeft, 0, 0);
  Type("7");
  EXPECT_EQ(form.LeftStringGrid->Cell(0, 0), "7 ");
  EXPECT_EQ(EditorOf(Pane::kLeft).ShownText(), "7_");
  Press(kEnter);
  EXPECT_EQ(Model().Stream(Pane::kLeft), Filled(0x100, 0x11));
  EXPECT_EQ(form.LeftStringGrid->Cell(0, 0), "7 ");
  EXPECT_FALSE(form.LeftStringGrid->EditorMode());
}

struct FilterCase {
  const char* name;
  // Pressed in order. The first one reaches a selected cell whose editor is still closed, so it
  // also has to open it.
  std::vector<Key> keys;
  const char* cell_text;
  std::uint8_t written;
};

class TypedKeys : public GridTyping, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(TypedKeys, PassTheFilterIntoTheCell) {
  // Cell (1,1) is address 16 + 1 = 0x11, which holds 0x11. No expected byte below equals 0x11, so
  // a commit that did nothing would fail in every row.
  SetPanes(Filled(0x100, 0x11), Filled(0x100, 0x11));
  ClickCell(Pane::kLeft, 1, 1);
  for (const Key& key : GetParam().keys) Press(key);
  EXPECT_EQ(form.LeftStringGrid->Cell(1, 1), GetParam().cell_text);
  Press(kEnter);
  EXPECT_EQ(Model().Stream(Pane::kLeft), WithByte(Filled(0x100, 0x11), 0x11, GetParam().written));
}

// A key that is no hex digit types a 0 instead of being dropped: "g" then "a" gives 0A. Once the
// editor is open this holds for Escape and Ctrl+C too, so 5 then Escape gives 50 rather than
// cancelling. A third digit is ignored.
INSTANTIATE_TEST_SUITE_P(
    Keys, TypedKeys,
    ::testing::Values(FilterCase{"OtherLetterTypesZero", {{Qt::Key_G, "g"}, {Qt::Key_A, "a"}}, "0A", 0x0A},
                      FilterCase{"BackspaceOpensAndTypesZero", {kBackspace, {Qt::Key_5, "5"}}, "05", 0x05},
                      FilterCase{"EscapeTypesZero", {{Qt::Key_5, "5"}, kEscape}, "50", 0x50},
                      FilterCase{"CtrlCTypesZero", {{Qt::Key_5, "5"}, kCtrlC}, "50", 0x50},
                      FilterCase{"SpaceTypesZero", {{Qt::Key_Space, " "}, {Qt::Key_1, "1"}}, "01", 0x01},
                      FilterCase{"CapitalLetters", {{Qt::Key_A, "A", Qt::ShiftModifier}, {Qt::Key_B, "b"}}, "AB", 0xAB},
                      FilterCase{
                          "AThirdDigitIsNotTaken", {{Qt::Key_1, "1"}, {Qt::Key_2, "2"}, {Qt::Key_3, "3"}}, "12", 0x12}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(GridTyping, EscapeACtrlKeyOrAnAltKeyWithTheEditorClosedTypesNothing) {
  SetPanes(Filled(0x100, 0x11), Filled(0x100, 0x11));
  ClickCell(Pane::kLeft, 1, 1);
  // The cell is not clicked again between the keys, so each one must also leave the selection and
  // the closed editor as it found them.
  for (const Key& key : {kEscape, kCtrlC, kAltA}) {
    Press(key);
    EXPECT_FALSE(form.LeftStringGrid->EditorMode());
    EXPECT_EQ(form.LeftStringGrid->Cell(1, 1), "11");
  }
}

// Enter takes the pane from the focused grid but the cell from the selection both grids share.
// Here that is cell (5,2), address 2 * 16 + 5 = 0x25, where AB was left waiting; the 12 just typed
// at (0,0) stays uncommitted.
TEST_F(GridTyping, EnterInAGridReachedByTabCommitsAtTheCellLastSelectedInTheOther) {
  SetPanes(Filled(0x100, 0), Filled(0x100, 0));
  ClickCell(Pane::kRight, 5, 2);
  Type("ab");                     // left there, not committed
  ClickCell(Pane::kRight, 0, 0);  // the right grid's current cell
  ClickCell(Pane::kLeft, 5, 2);   // the selected cell
  Press(kTab);
  Press(kTab);
  // An assertion that stops the test, since the keys that follow would otherwise go to some other
  // widget.
  ASSERT_EQ(QApplication::focusWidget(), form.RightStringGrid);
  Type("12");
  Press(kEnter);
  EXPECT_EQ(Model().Stream(Pane::kRight), WithByte(Filled(0x100, 0), 0x25, 0xAB)) << "the text at the selected cell";
  EXPECT_EQ(Model().Stream(Pane::kLeft), Filled(0x100, 0));
  EXPECT_EQ(form.RightStringGrid->Cell(0, 0), "12");
  EXPECT_EQ(Model().SelectedCell(), (GridCell{5, 2}));
}

TEST_F(GridTyping, ACommitPastTheEndGrowsThePane) {
  // The right pane is longer and holds 0x11 at address 100, so the zero that fills the left pane's
  // gap shows as a difference.
  SetPanes(Filled(100, 0x11), Filled(0x200, 0x11));
  ClickCell(Pane::kLeft, 5, 6);  // address 101
  Type("ab");
  Press(kEnter);
  ByteBuffer expected = Filled(102, 0x11);
  expected.data()[100] = 0x00;
  expected.data()[101] = 0xAB;
  EXPECT_EQ(Model().Stream(Pane::kLeft), expected);
  // The gap's cell shows its byte at once, and both panes' bytes there differ.
  EXPECT_EQ(form.LeftStringGrid->Cell(4, 6), "00");
  EXPECT_EQ(DrawnColour(Pane::kLeft, 4, 6), kYellow);
  EXPECT_EQ(DrawnColour(Pane::kRight, 4, 6), kYellow);
  EXPECT_EQ(form.LeftStringGrid->Cell(6, 6), "") << "past the new end";
}

TEST_F(GridTyping, AnUncommittedTextStaysYellowAndEnterOnAClosedEditorCommitsIt) {
  SetPanes(Filled(0x100, 0), Filled(0x100, 0));
  ClickCell(Pane::kLeft, 2, 1);
  Type("ab");
  Press(kRight);  // past the last position: to the next cell, without a commit
  EXPECT_FALSE(form.LeftStringGrid->EditorMode());
  EXPECT_EQ(Model().SelectedCell(), (GridCell{3, 1}));
  EXPECT_EQ(form.LeftStringGrid->Cell(2, 1), "AB");
  // Both streams still hold 00 here, so the yellow comes from the waiting text and not from a
  // difference of bytes.
  EXPECT_EQ(DrawnColour(Pane::kLeft, 2, 1), kYellow);
  EXPECT_EQ(Model().Stream(Pane::kLeft), Filled(0x100, 0));

  // Back on the cell with the waiting AB. One Enter now both commits that text and opens the
  // editor on it; the next one closes the editor.
  Press(kLeft);
  Press(kEnter);
  EXPECT_EQ(Model().Stream(Pane::kLeft), WithByte(Filled(0x100, 0), 0x12, 0xAB));
  EXPECT_TRUE(form.LeftStringGrid->EditorMode()) << "Enter opens a closed editor";
  EXPECT_EQ(EditorOf(Pane::kLeft).Text(), "AB");
  Press(kEnter);
  EXPECT_FALSE(form.LeftStringGrid->EditorMode());
}

TEST_F(GridTyping, TypedDigitsAreGoneAfterAScroll) {
  // More than one page of 256 bytes, so that there is somewhere to scroll to.
  SetPanes(Filled(8192, 0), Filled(8192, 0));
  ClickCell(Pane::kLeft, 0, 0);
  Type("12");
  QTest::mouseClick(form.HexViewScrollBar, Qt::LeftButton, {},
                    ScrollBarPart(*form.HexViewScrollBar, QStyle::SC_ScrollBarAddLine).center());
  EXPECT_EQ(Model().ViewOffset(), 16);
  EXPECT_FALSE(form.LeftStringGrid->EditorMode()) << "the focus left the grid";
  // Returning to offset 0 fills the cell from the stream again, so the uncommitted 12 and its
  // yellow are both gone.
  QTest::keyClick(form.HexViewScrollBar, Qt::Key_Home);
  EXPECT_EQ(form.LeftStringGrid->Cell(0, 0), "00");
  EXPECT_EQ(DrawnColour(Pane::kLeft, 0, 0), kWhite);
  EXPECT_EQ(Model().Stream(Pane::kLeft), Filled(8192, 0));
}

TEST_F(GridTyping, AnOpenEditorShowsTheNewTextOfItsCellAfterARefresh) {
  ByteBuffer left = Filled(8192, 0);
  // The only byte in which the panes differ, so the jump has one place to go. It then becomes cell
  // (0,0), the cell under the open editor.
  left.data()[2048] = 0x5A;
  SetPanes(left, Filled(8192, 0));
  ClickCell(Pane::kLeft, 0, 0);
  Type("1");
  QTest::mouseClick(form.SpeedButton5, Qt::LeftButton);  // takes no focus
  EXPECT_EQ(Model().ViewOffset(), 2048);
  ASSERT_TRUE(form.LeftStringGrid->EditorMode());
  EXPECT_EQ(EditorOf(Pane::kLeft).Text(), "5A");
  Type("7");
  EXPECT_EQ(form.LeftStringGrid->Cell(0, 0), "7 ") << "typing starts afresh";
}

// Records the region of every paint of a widget.
class PaintRecorder : public QObject {
 public:
  // The union of all painted regions, in the coordinates of the watched widget.
  QRegion painted;
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      painted += static_cast<QPaintEvent*>(event)->region();
      ++paints;
    }
    // False passes the event on, so the widget still paints itself.
    return false;
  }
};

TEST_F(GridTyping, TheCommitRedrawsNothingButTheCell) {
  SetPanes(Filled(0x100, 0), Filled(0x100, 0));
  ClickCell(Pane::kLeft, 5, 2);
  Type("3f");
  // Paints still pending from the click and the typing are done here, before the recorders exist,
  // so only those of the commit are counted.
  QApplication::processEvents();
  PaintRecorder left;
  PaintRecorder right;
  form.LeftStringGrid->installEventFilter(&left);
  form.RightStringGrid->installEventFilter(&right);
  Press(kEnter);
  // Qt delivers requested repaints from the event loop, so they must be let through before the
  // counts are read.
  QApplication::processEvents();
  const CellRect cell = form.LeftStringGrid->CellRectOf(5, 2);
  const int border = form.LeftStringGrid->BorderWidth();
  EXPECT_GT(left.paints, 0);
  EXPECT_TRUE(
      QRegion(cell.left + border, cell.top + border, cell.width(), cell.height()).contains(left.painted.boundingRect()))
      << "painted " << left.painted.boundingRect().x() << "," << left.painted.boundingRect().y() << " "
      << left.painted.boundingRect().width() << "x" << left.painted.boundingRect().height();
  // The right pane's byte now differs from the left one too, yet the commit is expected to cause
  // no paint there.
  EXPECT_EQ(right.paints, 0);
}

}  // namespace
}  // namespace pkb::ui::testing
