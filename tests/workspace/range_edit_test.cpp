// Replacing a range of a pane, or its whole image, by bytes of any length: one
// edit that one Undo takes back, whatever it moved, grew or cut off.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "support/bytes.h"
#include "workspace/workspace.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::Bytes;
using testing::BytesOf;

TEST(RangeEdit, AReplacementOfAnyLengthIsOneEditThatUndoTakesBackWhole) {
  const Bytes original = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  struct Case {
    const char* what;
    std::int64_t address, count;
    Bytes bytes, after;
    // The values are the pane, the first byte, the count and whether the length changed. With an
    // equal length the count covers the first to the last difference; otherwise it runs to the end
    // of the longer image. Shorter: 10 bytes become 6, so from 2 it is 10 - 2 = 8. Longer: 10
    // become 12, so from 8 it is 12 - 8 = 4.
    ChangedBytes changed;  // what the marks compare again, for the edit and for its undo
  } const cases[] = {
      {"same length", 2, 3, {0x22, 3, 0x44}, {0, 1, 0x22, 3, 0x44, 5, 6, 7, 8, 9}, {Pane::kLeft, 2, 3, false}},
      {"shorter: the tail moves up", 2, 5, {0xAA}, {0, 1, 0xAA, 7, 8, 9}, {Pane::kLeft, 2, 8, true}},
      {"longer: the tail moves down",
       8,
       1,
       {0xAA, 0xBB, 0xCC},
       {0, 1, 2, 3, 4, 5, 6, 7, 0xAA, 0xBB, 0xCC, 9},
       {Pane::kLeft, 8, 4, true}},
      {"an insertion", 3, 0, {0xEE}, {0, 1, 2, 0xEE, 3, 4, 5, 6, 7, 8, 9}, {Pane::kLeft, 3, 8, true}},
      {"appended at the end", 10, 0, {0xEE, 0xEF}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEF},
       {Pane::kLeft, 10, 2, true}},
      {"the whole image by an empty one", 0, 10, {}, {}, {Pane::kLeft, 0, 10, true}},
      {"equal bytes at both ends are left out", 0, 10, {0, 1, 0x77, 3, 4, 5, 6, 7, 0x88, 9},
       {0, 1, 0x77, 3, 4, 5, 6, 7, 0x88, 9}, {Pane::kLeft, 2, 7, false}},
  };
  for (const Case& c : cases) {
    Workspace workspace;
    workspace.Load(Pane::kLeft, BufferOf(original), "A.SV4");
    EXPECT_EQ(workspace.ReplaceRange(Pane::kLeft, c.address, c.count, c.bytes).changed, c.changed) << c.what;
    EXPECT_EQ(BytesOf(workspace.Stream(Pane::kLeft)), c.after) << c.what;
    EXPECT_TRUE(workspace.IsEdited(Pane::kLeft)) << c.what;
    // The longer of the two lengths is the same in both directions, so the undo must report the
    // very range that the edit did.
    EXPECT_EQ(workspace.Undo().changed, c.changed) << c.what;
    EXPECT_EQ(BytesOf(workspace.Stream(Pane::kLeft)), original) << c.what;
    EXPECT_FALSE(workspace.IsEdited(Pane::kLeft)) << c.what;
    EXPECT_FALSE(workspace.CanUndo()) << c.what << ": one edit";
    workspace.Redo();
    EXPECT_EQ(BytesOf(workspace.Stream(Pane::kLeft)), c.after) << c.what;
  }
}

// A patch hands over the whole image it made: a megabyte with two bytes
// changed and one appended is one edit of the stretch between them, and
// Undo shows the first byte it changed.
TEST(RangeEdit, AWholeImageWithAFewBytesChangedIsOneEditOfWhatChanged) {
  const Bytes original(1 << 20, 0x5A);
  Bytes patched = original;
  patched[0x1234] = 0;
  patched[0x2345] = 0;
  patched.push_back(1);
  Workspace workspace;
  workspace.Load(Pane::kRight, BufferOf(original), "B.SV4");
  workspace.ReplaceImage(Pane::kRight, patched);
  EXPECT_EQ(BytesOf(workspace.Stream(Pane::kRight)), patched);
  // Puts the page at the top so that the move made by Undo can be seen.
  workspace.MoveTo(0);
  const ViewChange undone = workspace.Undo();
  // The appended byte changes the length, so the range runs from 0x1234 to the end of the longer
  // image: 1048577 - 4660 = 1043917 bytes. Byte 0x2345 and the appended one lie inside it and get
  // no ranges of their own.
  EXPECT_EQ(undone.changed, (ChangedBytes{Pane::kRight, 0x1234, (1 << 20) + 1 - 0x1234, true}));
  EXPECT_EQ(workspace.ViewOffset(), 0x1230) << "the row of the first byte changed";
  EXPECT_EQ(BytesOf(workspace.Stream(Pane::kRight)), original);
  EXPECT_FALSE(workspace.CanUndo());

  workspace.ReplaceImage(Pane::kRight, original);
  EXPECT_FALSE(workspace.CanUndo()) << "the same image again changes nothing";
  EXPECT_FALSE(workspace.IsEdited(Pane::kRight));
}

TEST(RangeEdit, ARangeOutsideThePaneIsRefusedAndChangesNothing) {
  // In order: an address below zero, a count past the end, a byte at the end where there is none,
  // an empty range beyond the end, a negative count. An empty range exactly at the end, here {4,
  // 0}, is not listed, since that is how bytes are appended.
  struct Case {
    std::int64_t address, count;
  } const cases[] = {{-1, 1}, {0, 5}, {4, 1}, {5, 0}, {2, -1}};
  const Bytes original = {1, 2, 3, 4};
  for (const Case& c : cases) {
    Workspace workspace;
    workspace.Load(Pane::kLeft, BufferOf(original), "A.SV4");
    EXPECT_THROW(workspace.ReplaceRange(Pane::kLeft, c.address, c.count, Bytes{9}), std::out_of_range)
        << c.address << " + " << c.count;
    EXPECT_EQ(BytesOf(workspace.Stream(Pane::kLeft)), original);
    EXPECT_FALSE(workspace.CanUndo());
  }
  Workspace workspace;
  workspace.Load(Pane::kLeft, BufferOf(original), "A.SV4");
  // ReplaceBytes overwrites and does not grow the pane: three bytes from 2 would end at 5, and the
  // pane ends at 4.
  EXPECT_THROW(workspace.ReplaceBytes(Pane::kLeft, 2, Bytes{7, 8, 9}), std::out_of_range)
      << "written over bytes the pane does not have";
  EXPECT_EQ(BytesOf(workspace.Stream(Pane::kLeft)), original);
}

// Range edits and byte commits share one history, newest first across both panes.
TEST(RangeEdit, UndoTakesRangeEditsAndCommitsBackInTheOrderTheyWereMade) {
  Workspace workspace;
  workspace.Load(Pane::kLeft, BufferOf({1, 2, 3, 4}), "A.SV4");
  workspace.Load(Pane::kRight, BufferOf({5, 6}), "B.SV4");
  workspace.ReplaceRange(Pane::kLeft, 1, 2, Bytes{});
  // Commit takes no address: it writes to the selected cell, here the first one of the page at 0,
  // so the right pane's 5 becomes 0xAA.
  workspace.SelectCell({0, 0});
  workspace.Commit(Pane::kRight, "AA");
  workspace.ReplaceImage(Pane::kLeft, Bytes{9, 9, 9, 9, 9});
  // Reads both panes afresh at each call, so a step that touched the wrong pane shows up as well.
  const auto panes = [&] {
    return std::pair{BytesOf(workspace.Stream(Pane::kLeft)), BytesOf(workspace.Stream(Pane::kRight))};
  };
  EXPECT_EQ(panes(), std::pair(Bytes{9, 9, 9, 9, 9}, Bytes{0xAA, 6}));
  workspace.Undo();
  EXPECT_EQ(panes(), std::pair(Bytes{1, 4}, Bytes{0xAA, 6}));
  workspace.Undo();
  EXPECT_EQ(panes(), std::pair(Bytes{1, 4}, Bytes{5, 6}));
  workspace.Undo();
  EXPECT_EQ(panes(), std::pair(Bytes{1, 2, 3, 4}, Bytes{5, 6}));
  workspace.Redo();
  workspace.Redo();
  workspace.Redo();
  EXPECT_EQ(panes(), std::pair(Bytes{9, 9, 9, 9, 9}, Bytes{0xAA, 6}));
}

}  // namespace
}  // namespace pkb
