#include "workspace/element_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hexview/page_model.h"
#include "support/bytes.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::Bytes;
using testing::BytesOf;

constexpr std::int64_t kFence = 40;                         // past the first page
constexpr std::int64_t kFenceAt = 16 + kFence * 8;          // 0x150
const Bytes kBadFence{0x14, 0, 0, 0, 0, 0x1B, 0x4A, 0x52};  // West 58: rejected

// 16 header bytes and 50 elements: surfaces, the fence at kFence, a track last.
Bytes Elements() {
  Bytes bytes(16, 0);
  for (int i = 0; i < 50; ++i) bytes.insert(bytes.end(), {0x00, 0, 0, 0, 0, 0, 0, 0x50});
  std::copy(kBadFence.begin(), kBadFence.end(), bytes.begin() + kFenceAt);
  bytes[bytes.size() - 8] = 0x08;
  bytes[bytes.size() - 4] = 7;
  return bytes;
}

struct ElementViewTest : ::testing::Test {
  ElementViewTest() { workspace.Load(Pane::kLeft, BufferOf(Elements()), "PARK.SV4"); }

  [[nodiscard]] std::int64_t SelectedAddress() const {
    return CellAddress(workspace.ViewOffset(), workspace.SelectedCell());
  }
  // The editor's row of the field whose title starts with `name`.
  [[nodiscard]] int EditorRow(const std::string& name) const {
    const std::vector<FieldEditorRow> rows = view.EditorRows();
    for (std::size_t row = 0; row < rows.size(); ++row)
      if (rows[row].title.starts_with(name + " ")) return static_cast<int>(row);
    ADD_FAILURE() << name;
    return -1;
  }

  Workspace workspace;
  ElementView view{workspace};
};

TEST_F(ElementViewTest, ARowsCellsAndFlagsAgainstTheOtherPane) {
  Bytes right = Elements();
  right[kFenceAt + 6] = 0x44;      // the fence's West 52
  right.resize(right.size() - 8);  // the track only on the left
  workspace.Load(Pane::kRight, BufferOf(right), "NEW.SV4");
  view.Show(Pane::kLeft, {});
  ASSERT_EQ(view.RowCount(), 50);

  const ElementRowCells fence = view.Row(kFence);
  ASSERT_EQ(fence.size(), static_cast<std::size_t>(kElementColumns));
  EXPECT_EQ(fence[0].text, "40");
  EXPECT_EQ(fence[1].text, "000150");
  EXPECT_EQ(fence[kElementKindColumn].text, "fence/wall");
  EXPECT_FALSE(fence[kElementKindColumn].differing);
  EXPECT_EQ(fence[7].text, "West: 58");
  EXPECT_TRUE(fence[7].rejected);
  EXPECT_TRUE(fence[7].differing);
  EXPECT_FALSE(fence[6].rejected || fence[6].differing);  // south
  EXPECT_EQ(fence[kElementVerdictColumn].text, "Fence/wall West code [3A] Error at: 000157");
  EXPECT_TRUE(fence[kElementVerdictColumn].rejected);
  EXPECT_FALSE(fence[kElementVerdictColumn].differing);

  // A surface has fewer fields: the columns past them are empty. The track
  // the right pane lacks differs throughout.
  const ElementRowCells surface = view.Row(0);
  EXPECT_EQ(surface[kElementVerdictColumn].text, "OK");
  EXPECT_EQ(surface[kElementVerdictColumn - 1].text, "");
  EXPECT_FALSE(surface[kElementKindColumn].differing);
  const ElementRowCells added = view.Row(49);
  EXPECT_TRUE(added[kElementKindColumn].differing);
  EXPECT_TRUE(added[kElementKindColumn + 1].differing);

  // Shown from the right, the fence is sound and still differs.
  view.Show(Pane::kRight, {std::nullopt, false, true});
  ASSERT_EQ(view.RowCount(), 1);
  EXPECT_EQ(view.Row(0)[7].text, "West: 52");
  EXPECT_FALSE(view.Row(0)[7].rejected);
  EXPECT_TRUE(view.Row(0)[7].differing);
  EXPECT_EQ(view.ColumnTitle(kElementKindColumn + 1), "Field 1");
  EXPECT_EQ(view.ColumnTitle(kElementVerdictColumn), "Verdict");

  // The editor's rows of the fence: its West differs, as in the table.
  workspace.SelectCell({0, 0});
  view.ChooseRow(0);
  const std::vector<FieldEditorRow> editor = view.EditorRows();
  EXPECT_TRUE(editor[static_cast<std::size_t>(EditorRow("west"))].differing);
  EXPECT_FALSE(editor[static_cast<std::size_t>(EditorRow("south"))].differing);
}

TEST_F(ElementViewTest, OneKindShownTitlesItsFieldColumns) {
  const auto titles = [&] {
    std::vector<std::string> shown;
    for (int column = 0; column < kElementColumns; ++column) shown.push_back(view.ColumnTitle(column));
    return shown;
  };
  using Texts = std::vector<std::string>;
  view.Show(Pane::kLeft, {});
  EXPECT_EQ(titles(), (Texts{"#", "Offset", "Kind", "Field 1", "Field 2", "Field 3", "Field 4", "Field 5", "Field 6",
                             "Verdict"}));
  // Every kind: a column is as wide as the longest "Field: value" any kind puts there.
  EXPECT_EQ(view.ColumnCharacters(kElementKindColumn + 1), static_cast<int>(std::string("Byte 1: 255").size()));
  EXPECT_EQ(view.ColumnCharacters(kElementKindColumn), static_cast<int>(std::string("scenery (multiple)").size()));
  EXPECT_EQ(view.ColumnCharacters(kElementVerdictColumn), 0);

  view.Show(Pane::kLeft, {MapElementKind::FenceWall, false, false});
  EXPECT_EQ(titles(), (Texts{"#", "Offset", "Kind", "Byte 1", "Slope", "North", "South", "West", "East", "Verdict"}));
  const ElementRowCells fence = view.Row(0);
  EXPECT_EQ(fence[7].text, "58");
  EXPECT_TRUE(fence[7].rejected);
  EXPECT_EQ(view.ColumnCharacters(7), 4);  // "West"; the values take at most two digits
  EXPECT_EQ(view.ColumnCharacters(kElementKindColumn), static_cast<int>(std::string("fence/wall").size()));

  view.Show(Pane::kLeft, {MapElementKind::Track, false, false});
  EXPECT_EQ(view.ColumnTitle(kElementKindColumn + 2), "Track element");
  EXPECT_EQ(view.Row(0)[kElementKindColumn + 2].text, "7");
  EXPECT_EQ(view.ColumnTitle(kElementVerdictColumn - 1), "");  // past the track's fields
  view.Show(Pane::kLeft, {MapElementKind::Surface, false, false});
  EXPECT_EQ(view.ColumnTitle(kElementKindColumn + 3), "Owner");
}

TEST_F(ElementViewTest, FollowsTheSelectedCellAndAChosenRowMovesThePage) {
  view.Show(Pane::kLeft, {});
  workspace.SelectCell({0x2B % 16, 0x2B / 16});  // a byte of element 3
  EXPECT_EQ(view.FollowSelectedCell(), 3);
  EXPECT_EQ(view.StatusText(), "Element #3 at 000028: OK");

  // Filtered out: no row, but the editor still shows the element under the cell.
  view.Show(Pane::kLeft, {MapElementKind::FenceWall, false, false});
  EXPECT_EQ(view.FollowSelectedCell(), std::nullopt);
  ASSERT_TRUE(view.Edited());
  EXPECT_EQ(view.Edited()->index, 3);

  // The fence's row is off the page: the page moves to it, its byte 0 selected.
  const ViewChange moved = view.ChooseRow(0);
  EXPECT_TRUE(moved.refresh_page);
  EXPECT_EQ(SelectedAddress(), kFenceAt);
  EXPECT_EQ(view.Edited()->index, kFence);
  EXPECT_EQ(view.FollowSelectedCell(), 0);
  EXPECT_EQ(view.EditorRows()[static_cast<std::size_t>(EditorRow("west"))].verdict, "rejected");

  // A row on the page shown only moves the selected cell.
  view.Show(Pane::kLeft, {});
  const std::int64_t offset = workspace.ViewOffset();
  EXPECT_FALSE(view.ChooseRow(kFence + 1).refresh_page);
  EXPECT_EQ(workspace.ViewOffset(), offset);
  EXPECT_EQ(SelectedAddress(), kFenceAt + 8);

  // Before the list: nothing to edit.
  workspace.GoTo(0);
  workspace.SelectCell({15, 0});
  EXPECT_EQ(view.FollowSelectedCell(), std::nullopt);
  EXPECT_FALSE(view.Edited());
  EXPECT_TRUE(view.EditorRows().empty());
  EXPECT_EQ(view.StatusText(), kNoElementText);
  EXPECT_EQ(view.ChooseRow(99), ViewChange{});
}

TEST_F(ElementViewTest, AFieldWriteIsOneEditOrARefusal) {
  view.Show(Pane::kLeft, {});
  view.ChooseRow(kFence);
  const int west = EditorRow("west");

  const FieldWrite refused = view.WriteField(west, 64);
  EXPECT_FALSE(refused.written);
  EXPECT_EQ(refused.refused, "west takes a value from 0 to 63.");
  EXPECT_FALSE(view.WriteField(west, 58).written);  // the value it holds
  EXPECT_FALSE(view.WriteField(99, 1).written);
  EXPECT_EQ(BytesOf(workspace.Stream(Pane::kLeft)), Elements());
  EXPECT_FALSE(workspace.CanUndo());

  // After the page and the cell moved away, the write still goes to the edited
  // element, and selects its byte 0.
  workspace.GoTo(0);
  workspace.SelectCell({5, 5});
  const FieldWrite written = view.WriteField(west, 8);
  EXPECT_TRUE(written.written);
  EXPECT_TRUE(written.refused.empty());
  // The views redraw from the change alone: the page back at the element, the
  // two bytes the edge code took to compare again, the thumb the workspace keeps.
  EXPECT_TRUE(written.change.refresh_page);
  EXPECT_EQ(written.change.changed, (ChangedBytes{Pane::kLeft, kFenceAt + 5, 2, false}));
  EXPECT_FALSE(written.change.replaced);
  ASSERT_TRUE(written.change.thumb);
  EXPECT_NE(*written.change.thumb, 0);
  EXPECT_EQ(*written.change.thumb, workspace.Thumb());
  Bytes edited = Elements();
  edited[kFenceAt + 5] = 0x18;
  edited[kFenceAt + 6] = 0x48;
  EXPECT_EQ(BytesOf(workspace.Stream(Pane::kLeft)), edited);
  EXPECT_EQ(SelectedAddress(), kFenceAt);
  view.Rebuild();
  EXPECT_EQ(view.Row(kFence)[kElementVerdictColumn].text, "OK");

  workspace.Undo();
  EXPECT_EQ(BytesOf(workspace.Stream(Pane::kLeft)), Elements());
  EXPECT_FALSE(workspace.CanUndo());
}

}  // namespace
}  // namespace pkb
