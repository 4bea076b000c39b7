// Undo, redo and the edited state, through the workspace's commands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/temp_folder.h"
#include "workspace/workspace.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::BytesOf;

using pkb::testing::Bytes;

// Types `text` into `cell` of the page shown and presses Enter.
void CommitAt(Workspace& workspace, Pane pane, GridCell cell, const char* text) {
  // Commit writes into the selected cell, so the selection comes first. A cell is column, then
  // row, of the page shown: {3, 2} on the page at 0x100 is 0x123.
  workspace.SelectCell(cell);
  workspace.Commit(pane, text);
}

// A step that commits `text` into `cell` of the left pane.
std::function<void(Workspace&)> CommitStep(GridCell cell, const char* text) {
  // The cell and the pointer are copied into the step, which runs after this function has
  // returned. The text itself is not copied and has to outlive the step, as a string literal does.
  return [cell, text](Workspace& w) { CommitAt(w, Pane::kLeft, cell, text); };
}

// A command and the state expected right after it. A row that repeats the state of the row before
// checks that its command changed nothing.
struct Step {
  const char* what;
  std::function<void(Workspace&)> run;
  Bytes left;
  bool edited, can_undo, can_redo;
};

// The steps share one workspace and build on each other, so a row's expectations hold only at its
// place in the list. A failed check does not stop the run; `what` tells which step it was.
void RunSteps(Workspace& workspace, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    step.run(workspace);
    EXPECT_EQ(BytesOf(workspace.Stream(Pane::kLeft)), step.left) << step.what;
    EXPECT_EQ(workspace.IsEdited(Pane::kLeft), step.edited) << step.what;
    EXPECT_EQ(workspace.CanUndo(), step.can_undo) << step.what;
    EXPECT_EQ(workspace.CanRedo(), step.can_redo) << step.what;
  }
}

const auto kUndo = [](Workspace& w) { w.Undo(); };
const auto kRedo = [](Workspace& w) { w.Redo(); };

// A commit past the end fills the gap: cell {6, 0} of a pane of 3 bytes puts zeros at 3, 4 and 5
// and 0x0F at 6, and one undo takes all four bytes away. Undo and Redo with nothing left to do
// must leave both the bytes and the flags as they are. Load drops the history along with the
// bytes.
TEST(EditHistory, UndoAndRedoRestoreTheBytesExactlyAndUndoingToTheOpenedStateIsClean) {
  Workspace workspace;
  workspace.Load(Pane::kLeft, BufferOf({1, 2, 3}), "A.SV4");
  RunSteps(
      workspace,
      {
          {"edit", CommitStep({1, 0}, "AB"), {1, 0xAB, 3}, true, true, false},
          {"grow past the end", CommitStep({6, 0}, "0F"), {1, 0xAB, 3, 0, 0, 0, 0x0F}, true, true, false},
          {"undo the growth", kUndo, {1, 0xAB, 3}, true, true, true},
          {"undo to clean", kUndo, {1, 2, 3}, false, false, true},
          {"nothing left to undo", kUndo, {1, 2, 3}, false, false, true},
          {"redo", kRedo, {1, 0xAB, 3}, true, true, true},
          {"redo the growth", kRedo, {1, 0xAB, 3, 0, 0, 0, 0x0F}, true, true, false},
          {"nothing left to redo", kRedo, {1, 0xAB, 3, 0, 0, 0, 0x0F}, true, true, false},
          {"a commit of the same byte changes nothing",
           CommitStep({0, 0}, "01"),
           {1, 0xAB, 3, 0, 0, 0, 0x0F},
           true,
           true,
           false},
          {"one typed digit commits nothing", CommitStep({0, 0}, "7 "), {1, 0xAB, 3, 0, 0, 0, 0x0F}, true, true, false},
          {"Load starts afresh",
           [](Workspace& w) { w.Load(Pane::kLeft, BufferOf({9}), "B.SV4"); },
           {9},
           false,
           false,
           false},
      });
}

// The cell just past the last byte: the commit appends, and Undo gives the
// old size back with the pane clean again.
TEST(EditHistory, ACommitExactlyAtThePanesEndAppendsAndUndoCutsItOff) {
  // The address equals the size here, the one case of growth in which no zeros come before the
  // typed byte.
  Workspace workspace;
  workspace.Load(Pane::kLeft, BufferOf({1, 2, 3}), "A.SV4");
  RunSteps(workspace, {
                          {"commit at the end", CommitStep({3, 0}, "AB"), {1, 2, 3, 0xAB}, true, true, false},
                          {"undo", kUndo, {1, 2, 3}, false, false, true},
                          {"redo", kRedo, {1, 2, 3, 0xAB}, true, true, false},
                      });
}

// The clean state is a place in the history, not a set of bytes. Undoing from 0x20 to the saved
// 0x10 is clean; one more undo gives the opened bytes {1, 2}, which now differ from the file and
// count as edited. The commit of 0x30 from there discards the steps that could be redone, the
// saved state among them, so undoing it leaves the pane edited with nothing more to undo.
TEST(EditHistory, SaveMarksTheCleanStateAndAnEditOverAnUndoneSaveStaysEditedUntilSaved) {
  const pkb::testing::TempFolder folder;
  Workspace workspace;
  workspace.Load(Pane::kLeft, BufferOf({1, 2}), "A.SV4");
  RunSteps(
      workspace,
      {
          {"edit", CommitStep({0, 0}, "10"), {0x10, 2}, true, true, false},
          {"save", [&](Workspace& w) { w.Save(Pane::kLeft, folder.File("A.SV4")); }, {0x10, 2}, false, true, false},
          {"edit after the save", CommitStep({0, 0}, "20"), {0x20, 2}, true, true, false},
          {"undo to the saved bytes", kUndo, {0x10, 2}, false, true, true},
          {"undo below the save", kUndo, {1, 2}, true, false, true},
          {"another edit drops the saved state", CommitStep({0, 0}, "30"), {0x30, 2}, true, true, false},
          {"undo it", kUndo, {1, 2}, true, false, true},
      });
  // The edits and undos after the save touch the pane alone, so the file still holds the bytes of
  // the moment it was saved.
  EXPECT_EQ(pkb::testing::TempFolder::Read(folder.File("A.SV4")), (std::vector<unsigned char>{0x10, 2}));
}

TEST(EditHistory, CodecCommandsStartAfreshWithoutChangingWhetherThePaneIsEdited) {
  const Bytes packed = {0x00, 0x41, 0, 0, 0, 0};
  // Both starting states are needed: a codec command that always set the edited flag, or always
  // cleared it, would pass one of the two rounds.
  for (const bool edited_before : {false, true}) {
    Workspace workspace;
    workspace.Load(Pane::kLeft, BufferOf(packed), "A.SV4");
    if (edited_before) CommitAt(workspace, Pane::kLeft, {5, 0}, "07");
    workspace.Decode(Pane::kLeft);
    EXPECT_EQ(workspace.IsEdited(Pane::kLeft), edited_before);
    // In the edited round this also shows that the commit of 07 made before Decode can no longer
    // be undone.
    EXPECT_FALSE(workspace.CanUndo());
    CommitAt(workspace, Pane::kLeft, {0, 0}, "42");
    // This takes back the commit made after Decode. The decoded image is now the oldest state, and
    // it counts as edited just when the pane did before, even with no step left to undo.
    workspace.Undo();
    EXPECT_EQ(workspace.IsEdited(Pane::kLeft), edited_before) << "undo goes back to the decoded image";
    workspace.Encode(Pane::kLeft);
    EXPECT_EQ(workspace.IsEdited(Pane::kLeft), edited_before);
  }
}

// Both panes share one order of commits. After left, right, left, the first Undo takes 0x33 from
// the left pane and the second takes 0x22 from the right one.
TEST(EditHistory, UndoTakesTheNewestCommitOfEitherPaneAndRedoMakesThemAgainInOrder) {
  Workspace workspace;
  workspace.Load(Pane::kLeft, BufferOf({0, 0}), "A.SV4");
  workspace.Load(Pane::kRight, BufferOf({0, 0}), "B.SV4");
  CommitAt(workspace, Pane::kLeft, {0, 0}, "11");
  CommitAt(workspace, Pane::kRight, {0, 0}, "22");
  CommitAt(workspace, Pane::kLeft, {1, 0}, "33");
  // Reads both panes anew at each call, so that a step made in the wrong pane shows up as well.
  const auto panes = [&] {
    return std::pair{BytesOf(workspace.Stream(Pane::kLeft)), BytesOf(workspace.Stream(Pane::kRight))};
  };
  workspace.Undo();
  EXPECT_EQ(panes(), std::pair(Bytes{0x11, 0}, Bytes{0x22, 0}));
  workspace.Undo();
  EXPECT_EQ(panes(), std::pair(Bytes{0x11, 0}, Bytes{0, 0}));
  workspace.Redo();
  EXPECT_EQ(panes(), std::pair(Bytes{0x11, 0}, Bytes{0x22, 0}));
  workspace.Redo();
  EXPECT_EQ(panes(), std::pair(Bytes{0x11, 0x33}, Bytes{0x22, 0}));
  EXPECT_TRUE(workspace.IsEdited(Pane::kRight));
  // The history holds steps of both panes at this point; clearing one pane may drop only its own.
  workspace.Clear(Pane::kLeft);
  EXPECT_FALSE(workspace.IsEdited(Pane::kLeft));
  EXPECT_TRUE(workspace.CanUndo()) << "the right pane keeps its history";
}

// Each case commits on one page, moves to another and undoes. The thumb runs from 0 to 1000 over
// the offsets at which a page can start: with 0x4000 bytes and pages of 0x100, 0x1230 * 1000 /
// 0x3F00 is 288, rounded down, and 0x1200 gives 285. It has no value where the page stays.
TEST(EditHistory, UndoShowsThePageWithTheChangedByte) {
  struct Case {
    const char* what;
    std::int64_t edit_page, view_before;
    GridCell cell;
    std::int64_t view_after;
    std::optional<int> thumb;
  } const cases[] = {
      {"on the page shown: the page stays", 0x1200, 0x1210, {4, 3}, 0x1210, std::nullopt},
      {"below the page: its row comes first", 0x1200, 0, {4, 3}, 0x1230, 288},
      {"above the page", 0x1200, 0x1F00, {4, 0}, 0x1200, 285},
  };
  for (const Case& c : cases) {
    Workspace workspace;
    workspace.Load(Pane::kLeft, BufferOf(Bytes(0x4000, 0)), "A.SV4");
    workspace.MoveTo(c.edit_page);
    CommitAt(workspace, Pane::kLeft, c.cell, "FF");
    workspace.MoveTo(c.view_before);
    // The address follows from the page on which the commit was made, not from the page shown when
    // it is undone. The last field is true where the pane's size changes, which one byte replaced
    // in place does not do.
    const ChangedBytes changed{Pane::kLeft, CellAddress(c.edit_page, c.cell), 1, false};
    EXPECT_EQ(workspace.Undo(), (ViewChange{true, c.thumb, changed})) << c.what;
    EXPECT_EQ(workspace.ViewOffset(), c.view_after) << c.what;
  }
}

TEST(EditHistory, UndoOfAGrowthShowsTheLastPageWhenThePaneNoLongerReachesTheByte) {
  Workspace workspace;
  workspace.Load(Pane::kLeft, BufferOf(Bytes(0x300, 0)), "A.SV4");
  // A page may start right at the pane's end, which puts the cell chosen next beyond the last
  // byte.
  workspace.MoveTo(0x300);
  CommitAt(workspace, Pane::kLeft, {0, 15}, "01");  // 0x3F0: the pane grows to 0x3F1 bytes
  ASSERT_EQ(workspace.Stream(Pane::kLeft).size(), 0x3F1);
  workspace.MoveTo(0);
  // The undo cuts 0x3F1 - 0x300 = 0xF1 bytes, the typed one and 0xF0 zeros. The view lands on the
  // last possible page, hence the thumb at 1000.
  EXPECT_EQ(workspace.Undo(), (ViewChange{true, 1000, ChangedBytes{Pane::kLeft, 0x300, 0xF1, true}}))
      << "the byte and the zeros before it are gone";
  EXPECT_EQ(workspace.Stream(Pane::kLeft).size(), 0x300);
  EXPECT_EQ(workspace.ViewOffset(), 0x200) << "the last page of 0x300 bytes";
}

// Every edit says which bytes it changed, so the marks are compared again
// there and nowhere else: a commit, a commit that grows the pane (the zeros
// before its byte come with it), a map element written through the table, and
// the undo and redo of each.
TEST(EditHistory, EveryEditSaysWhichBytesItChanged) {
  Workspace workspace;
  workspace.Load(Pane::kRight, BufferOf(Bytes(0x40, 0)), "B.SV4");
  const ChangedBytes cell{Pane::kRight, 0x25, 1, false};
  // Cell {2, 5} is address 0x52 and the pane ends at 0x40, so the bytes from 0x40 to 0x52 are new:
  // 0x13 of them.
  const ChangedBytes grown{Pane::kRight, 0x40, 0x13, true};
  const ChangedBytes element{Pane::kRight, 0x08, 8, false};
  // The bytes that differ from the zeros are the first, the fourth and the last, so the span
  // between the outermost changes is all 8 bytes.
  const std::uint8_t bytes[8] = {1, 0, 0, 4, 0, 0, 0, 8};  // three of them differ
  workspace.SelectCell({5, 2});
  EXPECT_EQ(workspace.Commit(Pane::kRight, "7 ").changed, std::nullopt) << "no byte: nothing changed";
  EXPECT_EQ(workspace.Commit(Pane::kRight, "7E").changed, cell);
  workspace.SelectCell({2, 5});
  EXPECT_EQ(workspace.Commit(Pane::kRight, "01").changed, grown);
  EXPECT_EQ(workspace.ReplaceBytes(Pane::kRight, 0x08, bytes).changed, element);
  EXPECT_EQ(workspace.Undo().changed, (ChangedBytes{Pane::kRight, 0x08, 8, false}))
      << "from its first to last changed byte";
  EXPECT_EQ(workspace.Undo().changed, grown);
  EXPECT_EQ(workspace.Undo().changed, cell);
  EXPECT_EQ(workspace.Undo().changed, std::nullopt) << "nothing left to undo";
  EXPECT_EQ(workspace.Redo().changed, cell);
  EXPECT_EQ(workspace.Redo().changed, grown);
  EXPECT_EQ(workspace.Redo().changed, (ChangedBytes{Pane::kRight, 0x08, 8, false}));
}

}  // namespace
}  // namespace pkb
