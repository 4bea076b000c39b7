#include "hexview/grid_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace pkb {
namespace {

TEST(GridKeys, OnlyTheKeysThatWouldLeaveTheGridMoveThePage) {
  constexpr auto kNone = std::nullopt;
  const struct {
    GridKey key;
    bool control;
    int row;
    std::optional<PageStep> step;
  } cases[] = {
      {GridKey::kUp, false, 0, PageStep::kLineUp},
      {GridKey::kUp, false, 1, kNone},
      {GridKey::kUp, true, 0, PageStep::kLineUp},
      {GridKey::kDown, false, 15, PageStep::kLineDown},
      {GridKey::kDown, false, 14, kNone},
      {GridKey::kDown, false, 0, kNone},
      {GridKey::kPageUp, false, 7, PageStep::kPageUp},
      {GridKey::kPageDown, true, 0, PageStep::kPageDown},
      {GridKey::kHome, false, 0, kNone},
      {GridKey::kHome, true, 5, PageStep::kFirst},
      {GridKey::kEnd, false, 15, kNone},
      {GridKey::kEnd, true, 5, PageStep::kLast},
      {GridKey::kOther, true, 0, kNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PageStepOfKey(c.key, c.control, c.row), c.step)
        << static_cast<int>(c.key) << " control " << c.control << " row " << c.row;
  // The last row of a grid of another height.
  EXPECT_EQ(PageStepOfKey(GridKey::kDown, false, 3, 4), PageStep::kLineDown);
}

TEST(CellEdit, TheFirstKeyReplacesTheTextAndUntypedPositionsAreSpaces) {
  CellEdit edit;
  edit.Begin(U"4A");
  EXPECT_EQ(edit.Text(), U"4A");
  EXPECT_TRUE(edit.AllSelected());
  edit.Type(U'b');  // upper-cased
  EXPECT_EQ(edit.Text(), U"B ");
  EXPECT_EQ(edit.ShownText(U'_'), U"B_");
  EXPECT_EQ(edit.Caret(), 1);
  edit.Type(U'7');
  edit.Type(U'9');  // past the last position: nothing
  EXPECT_EQ(edit.Text(), U"B7");
  EXPECT_EQ(edit.Caret(), 2);

  // An empty cell (past the end) starts as two untyped positions; a longer text is cut.
  edit.Begin(U"");
  EXPECT_EQ(edit.ShownText(U'_'), U"__");
  edit.Begin(U"123");
  EXPECT_EQ(edit.Text(), U"12");
}

TEST(CellEdit, TheCaretLeavesTheSelectionAndStaysInsideTheText) {
  CellEdit edit;
  edit.Begin(U"C3");
  EXPECT_TRUE(edit.MoveCaret(-1));  // the selection gives way to the caret at the start
  EXPECT_FALSE(edit.AllSelected());
  EXPECT_EQ(edit.Caret(), 0);
  EXPECT_FALSE(edit.MoveCaret(-1));
  edit.Type(U'D');  // typed over, not inserted
  EXPECT_EQ(edit.Text(), U"D3");
  EXPECT_TRUE(edit.MoveCaret(1));
  EXPECT_FALSE(edit.MoveCaret(1));

  edit.Begin(U"C3");
  EXPECT_TRUE(edit.MoveCaret(1));  // to the end
  EXPECT_EQ(edit.Caret(), 2);
  edit.Type(U'5');
  EXPECT_EQ(edit.Text(), U"C3");

  CellEdit lower(3, false);
  lower.Begin(U"");
  lower.Type(U'a');
  EXPECT_EQ(lower.Text(), U"a  ");
}

}  // namespace
}  // namespace pkb
