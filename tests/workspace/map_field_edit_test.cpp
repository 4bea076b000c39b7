/*
 * Follows a map field edit on its way into a pane: an element is read out of the pane's bytes, a
 * field is set in a copy of its eight bytes, and that whole copy is written back at the record's
 * offset. The tests then watch the pane's bytes, its edited state and the undo and redo history.
 */
#include <gtest/gtest.h>

#include <vector>

#include "mapcheck/map_record.h"
#include "support/bytes.h"
#include "workspace/workspace.h"

namespace pkb {
namespace {

using testing::BytesOf;

using pkb::testing::Bytes;

// A fence/wall at offset 16 whose West code (58) is rejected.
Bytes FenceFile() {
  Bytes bytes(16, 0xEE);
  const Bytes fence = {0x14, 0, 0, 0, 0, 0x1B, 0x4A, 0x52};
  bytes.insert(bytes.end(), fence.begin(), fence.end());
  return bytes;
}

Workspace Loaded(const Bytes& bytes) {
  Workspace workspace;
  workspace.Load(Pane::kLeft, ByteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size())), "PARK.SV4");
  return workspace;
}

// An edge code lies in byte 5 and byte 6: one edit, one undo step, one redo step.
TEST(MapFieldEdit, AnEdgeCodeWriteIsOneUndoStep) {
  const Bytes original = FenceFile();
  Workspace workspace = Loaded(original);
  const MapElementRecord record = ReadMapElementRecord(workspace.Stream(Pane::kLeft), 0);
  const ElementBytes written = WithFieldValue(record.bytes, *record.Field("west"), 0x08).value();
  workspace.ReplaceBytes(Pane::kLeft, record.offset, written);

  // 58 is 0x3A, split over two bytes: the 3 in the low bits of byte 5 (0x1B) and the 0xA in the
  // low nibble of byte 6 (0x4A). For 0x08 these parts become 0 and 8, hence 0x18 and 0x48; the
  // bits above them must survive the write.
  Bytes edited = original;
  edited[16 + 5] = 0x18;
  edited[16 + 6] = 0x48;
  EXPECT_EQ(BytesOf(workspace.Stream(Pane::kLeft)), edited);
  EXPECT_TRUE(workspace.IsEdited(Pane::kLeft));
  EXPECT_FALSE(ReadMapElementRecord(workspace.Stream(Pane::kLeft), 0).Faulty());

  workspace.Undo();
  EXPECT_EQ(BytesOf(workspace.Stream(Pane::kLeft)), original);
  EXPECT_FALSE(workspace.CanUndo());
  EXPECT_FALSE(workspace.IsEdited(Pane::kLeft));
  workspace.Redo();
  EXPECT_EQ(BytesOf(workspace.Stream(Pane::kLeft)), edited);
  EXPECT_FALSE(workspace.CanRedo());
  EXPECT_TRUE(workspace.IsEdited(Pane::kLeft));
}

TEST(MapFieldEdit, AWriteThatChangesNothingLeavesNothingToUndo) {
  Workspace workspace = Loaded(FenceFile());
  const MapElementRecord record = ReadMapElementRecord(workspace.Stream(Pane::kLeft), 0);
  workspace.ReplaceBytes(Pane::kLeft, record.offset, record.bytes);
  EXPECT_FALSE(workspace.CanUndo());
  EXPECT_FALSE(workspace.IsEdited(Pane::kLeft));
}

}  // namespace
}  // namespace pkb
