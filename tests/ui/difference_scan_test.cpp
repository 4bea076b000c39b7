// Scan Down, Scan Up and Skip Over Zero's clicked in the window: the page
// lands with the byte found in row 0, the thumb and the selected cell stay,
// and the skip moves the progress bar and sets it back to 0.
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

#include "base/hex_text.h"
#include "support/skip_cases.h"
#include "view_support.h"

namespace pkb::ui::testing {
namespace {

// Drives the scan and skip buttons with real mouse clicks. Each test fills the panes through
// SetPanes, clicks, then reads the result from the model and from the widgets, so both must agree.
// The skip cases inherit the same fixture and run over a shared table.
class DifferenceScan : public ViewTest {
 protected:
  void ClickButton(const char* name) { QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton); }
};

TEST_F(DifferenceScan, ScansGoFromDifferenceToDifferenceLeavingTheThumbAndSelection) {
  ByteBuffer right = Filled(8192, 0x00);
  right.data()[0x1234] = 0x99;
  SetPanes(Filled(8192, 0x00), right);
  QTest::mouseClick(form.LeftStringGrid, Qt::LeftButton, {}, CellCentre(*form.LeftStringGrid, 3, 2));
  form.HexViewScrollBar->setValue(77);
  struct Click {
    const char* button;
    std::int64_t offset;
  } const clicks[] = {{"ScanDownBtn", 0x1230}, {"ScanDownBtn", 0x1FF0}, {"ScanUpBtn", 0x1230}, {"ScanUpBtn", 0}};
  // The clicks build on each other. From 0 the first goes to row 0x1230, which holds 0x1234; with
  // no difference left, the second ends on the last row, 0x2000 - 16 = 0x1FF0. The way up mirrors
  // this and ends at 0.
  for (const Click& click : clicks) {
    ClickButton(click.button);
    EXPECT_EQ(Model().ViewOffset(), click.offset) << click.button;
    EXPECT_EQ(RowAddress(0), HexOffset(click.offset));
    EXPECT_EQ(Thumb(), 77);
    EXPECT_EQ(Model().SelectedCell(), (GridCell{3, 2}));
  }
  ClickButton("ScanDownBtn");
  EXPECT_EQ(form.RightStringGrid->Cell(4, 0), "99") << "the difference in row 0, column 4";
  EXPECT_EQ(form.LeftStringGrid->Cell(4, 0), "00");
}

// The landing is a multiple of 16 although the page starts at 0x45: 0x142 gives 0x140, where rows
// counted from 0x45 would give 0x135.
TEST_F(DifferenceScan, ScanDownStartsBelowThePageBase) {
  ByteBuffer right = Filled(0x400, 0x00);
  right.data()[0x142] = 0x01;
  SetPanes(Filled(0x400, 0x00), right, 0x45);
  ClickButton("ScanDownBtn");
  EXPECT_EQ(Model().ViewOffset(), 0x140);
}

using pkb::testing::SkipCase;

class SkipOverZeros : public DifferenceScan, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipOverZeros, LandsOnTheRowOfTheFirstNonZeroByteBelowThePage) {
  const SkipCase& c = GetParam();
  ByteBuffer left = Filled(c.size, 0x00);
  // A negative position stands for a pane of zeros alone.
  if (c.non_zero_at >= 0) left.data()[c.non_zero_at] = 0x05;
  SetPanes(left, Filled(16, 0x00), c.offset);
  form.HexViewScrollBar->setValue(77);
  ClickButton("SkipBtn");
  EXPECT_EQ(Model().ViewOffset(), c.landing);
  EXPECT_EQ(form.LeftStringGrid->Cell(c.shown.column, c.shown.row), c.shown_text);
  EXPECT_EQ(Thumb(), 77);
  EXPECT_EQ(form.ProgressBar1->value(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SkipOverZeros, ::testing::ValuesIn(pkb::testing::kSkipCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(DifferenceScan, SkipMovesTheProgressBarEvery51ReadsAndSetsItBackTo0) {
  ByteBuffer left = Filled(2000, 0x00);
  left.data()[1000] = 0x05;
  SetPanes(left, {});
  std::vector<int> shown;
  // Qt emits valueChanged just when the value differs, so repeats would not show. Percentages are
  // cut, not rounded: 358 of 2000 is 17.9 and shows as 17.
  QObject::connect(form.ProgressBar1, &QProgressBar::valueChanged, [&](int value) { shown.push_back(value); });
  ClickButton("SkipBtn");
  // Reads 256 to 1000; after read 51 k the position is 256 + 51 k.
  EXPECT_EQ(shown, (std::vector<int>{15, 17, 20, 23, 25, 28, 30, 33, 35, 38, 40, 43, 45, 48, 0}));
}

}  // namespace
}  // namespace pkb::ui::testing
