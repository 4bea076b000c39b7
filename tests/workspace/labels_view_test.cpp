/*
 * Drives LabelsView over a Workspace, with the labels given as JSON text. The view expands labels
 * into leaves, one table row each, reads each leaf from both panes, finds the leaf under a byte
 * and writes typed values back as edits the workspace can undo. The fixture loads a saved game of
 * 0x40 bytes on the left and leaves the right pane empty until a test fills it. Labels are held by
 * kind of file, and adding, removing or opening labels can change the rows, so a row number should
 * be looked up again after such a call.
 */
#include "workspace/labels_view.h"

#include <gtest/gtest.h>

#include <string>

#include "labels/labels_test_support.h"
#include "mapcheck/map_element.h"
#include "support/bytes.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::Bytes;

// Leaves: cash, mode, weather (mode's byte), rides[0..2].kind/.price, then
// `block`, which starts before the rides and covers them and their gaps.
const std::string kLabels = R"({"pkbrle-labels": 1, "kind": "sv4",
 "labels": [
   {"name": "cash", "at": "0x10", "type": "u32", "comment": "money"},
   {"name": "mode", "at": "0x14", "type": "u8", "bits": [4, 7]},
   {"name": "weather", "at": "0x14", "type": "u8", "enum": {"0": "sunny", "1": "cloudy"}},
   {"name": "rides", "at": "0x20", "type": "ride", "count": 3},
   {"name": "block", "at": "0x18", "type": "bytes", "size": 40}],
 "types": {"ride": {"size": 8, "fields": [
   {"name": "kind", "at": 0, "type": "u8"},
   {"name": "price", "at": 2, "type": "u16"}]}}}
)";
// Rows follow the order of the labels in the text, not their offsets. The three rides with two
// fields each take rows 3 to 8, which puts the block at 9.
constexpr std::int64_t kCash = 0;
constexpr std::int64_t kMode = 1;
constexpr std::int64_t kWeather = 2;
constexpr std::int64_t kBlock = 9;

// Stores the cash low byte first at 0x10, where kLabels expects it: 50000 is 0xC350, so 0x10 holds
// 0x50 and 0x11 holds 0xC3.
Bytes Image(std::uint32_t cash) {
  Bytes bytes(0x40, 0);
  for (int i = 0; i < 4; ++i) bytes[0x10 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(cash >> (8 * i));
  bytes[0x14] = 0x31;  // mode 3, weather 0x31
  return bytes;
}

struct LabelsViewTest : ::testing::Test {
  LabelsViewTest() {
    workspace.Load(Pane::kLeft, BufferOf(Image(50000)), "PARK.SV4");
    // A constructor cannot use the ASSERT macros, because they return; a fault is reported here
    // and the test body still runs.
    EXPECT_EQ(view.Open(kLabels, "/labels/park.json").fault, "");
  }

  // Has to stand before the view, which is built from it: members are constructed in the order
  // they are declared.
  Workspace workspace;
  LabelsView view{workspace};
};

TEST_F(LabelsViewTest, ARowShowsTheLeafInBothPanesYellowWhereTheyDiffer) {
  Bytes right = Image(50001);
  right.resize(0x30);  // the block ends past it
  workspace.Load(Pane::kRight, BufferOf(right), "NEW.SV4");
  ASSERT_EQ(view.RowCount(), 10);

  const LabelRow cash = view.Row(kCash);
  EXPECT_EQ(cash.cells, (std::array<std::string, kLabelsColumns>{"cash", "000010", "u32", "50000", "50001", "money"}));
  EXPECT_TRUE(cash.differing);
  EXPECT_EQ(view.Row(kMode).cells[kLabelType], "u8 bits 4-7");
  EXPECT_EQ(view.Row(kMode).cells[kLabelLeft], "3");
  EXPECT_FALSE(view.Row(kMode).differing);
  // Row 3 is the kind of the first ride and row 4 its price.
  EXPECT_EQ(view.Row(4).cells[kLabelName], "rides[0].price");
  EXPECT_EQ(view.Row(kBlock).cells[kLabelType], "bytes 40");
  // The block runs from 0x18 to 0x40 and the right pane ends at 0x30. A leaf that lies only partly
  // inside a pane shows no value there, and it counts as differing.
  EXPECT_EQ(view.Row(kBlock).cells[kLabelRight], "(past the end)");
  EXPECT_TRUE(view.Row(kBlock).differing);
}

TEST_F(LabelsViewTest, TheValueARowOffersForTypingIsOneTheLeafHoldsAndWritesNothing) {
  const std::string labels = R"({"pkbrle-labels": 1, "labels": [
    {"name": "park", "at": 0, "type": "text", "size": 8},
    {"name": "weather", "at": 8, "type": "u8", "enum": {"2": "rain"}},
    {"name": "odd", "at": 9, "type": "u8", "enum": {"2": "rain"}},
    {"name": "tag", "at": 10, "type": "bytes", "size": 2}]})";
  // One value for each way of offering it: 0xE9 in the text comes out as the two UTF-8 bytes C3 A9
  // and the text ends at the NUL; 2 has an enum name; 7 has none and is offered as a number; the
  // two raw bytes become hex digits.
  Bytes image{'S', 0xE9, 't', 0, 'x', 0, 0, 0, 2, 7, 0xAB, 0x01};
  workspace.Load(Pane::kLeft, BufferOf(image), "PARK.SV4");
  ASSERT_EQ(view.Open(labels, "").fault, "");
  const std::string texts[] = {"S\xC3\xA9t", "rain", "7", "AB01"};
  for (std::int64_t row = 0; row < 4; ++row) {
    const std::string typed = view.Row(row).typed[0];
    EXPECT_EQ(typed, texts[row]) << row;
    // Typing back what the row offers is neither an edit nor a refusal, so pressing Enter on an
    // untouched value leaves no step to undo.
    const LabelWrite again = view.Write(row, Pane::kLeft, typed);
    EXPECT_FALSE(again.written) << row;
    EXPECT_EQ(again.refused, "") << row;
  }
  // The text's bytes after its NUL stay too.
  EXPECT_EQ(testing::BytesOf(workspace.Stream(Pane::kLeft)), image);
  EXPECT_FALSE(workspace.CanUndo());
  EXPECT_EQ(view.Row(0).typed[1], "");  // past the end of the empty right pane
}

TEST_F(LabelsViewTest, TheLeafUnderEachByteIsTheOneThatStartsLastAsAPlainLoopFindsIt) {
  const LeafLayout layout(testing::LabelsOf(kLabels));
  // The range begins before the first leaf at 0x10 and goes on past 0x40, where the last one ends,
  // so offsets with no leaf are compared too.
  for (std::int64_t offset = 0; offset < 0x48; ++offset) {
    std::optional<std::int64_t> expected;
    for (std::int64_t leaf = 0; leaf < layout.LeafCount(); ++leaf) {
      // The >= settles a tie in favour of the later leaf: mode and weather both start at 0x14, and
      // weather wins. Otherwise the later start wins, so at 0x20 the ride's kind hides the block
      // that began at 0x18.
      const Leaf at = layout.LeafAt(leaf);
      if (at.offset <= offset && offset < at.offset + at.size() &&
          (!expected || at.offset >= layout.LeafAt(*expected).offset))
        expected = leaf;
    }
    EXPECT_EQ(view.RowHolding(offset), expected) << offset;
  }
  EXPECT_EQ(view.RowHolding(0x14), kWeather);
  EXPECT_EQ(view.RowHolding(0x21), kBlock);  // a gap between a ride's fields
  // The second ride starts at 0x28 and its price two bytes later, so 0x2B is the high byte of that
  // price.
  EXPECT_EQ(view.LeafTooltip(0x2B), "rides[1].price (u16)");
  EXPECT_EQ(view.LeafTooltip(0x40), "");
}

TEST_F(LabelsViewTest, LabelsStayWithTheirKindAndAFileWithoutOneTakesTheShownKind) {
  EXPECT_EQ(view.LoadedPath(PackedKind::kSavedGame), "/labels/park.json");
  // The bytes are of no matter here; the ending of the file's name switches the kind shown. The
  // labels of the saved game are hidden, not dropped, and are back with 10 rows once an SV4 file
  // is loaded again.
  workspace.Load(Pane::kLeft, BufferOf(Image(1)), "RIDE.TD4");
  EXPECT_EQ(view.ShownKind(), PackedKind::kTrackDesign);
  EXPECT_FALSE(view.HasLabels());
  EXPECT_EQ(view.RowCount(), 0);
  EXPECT_EQ(view.LeafTooltip(0x10), "");

  // This text names no kind, so it goes to the kind shown at the moment, the track design.
  const LabelsLoad load =
      view.Open(R"({"pkbrle-labels": 1, "labels": [{"name": "x", "at": 1, "type": "u8"}]})", "t.json");
  ASSERT_EQ(load.kind, PackedKind::kTrackDesign);
  EXPECT_EQ(view.RowCount(), 1);
  workspace.Load(Pane::kLeft, BufferOf(Image(1)), "OTHER.SV4");
  EXPECT_EQ(view.RowCount(), 10);
  EXPECT_EQ(view.ShownPath(), "/labels/park.json");
}

TEST_F(LabelsViewTest, AWrittenValueIsOneEditThatOneUndoTakesBack) {
  // A hex number is accepted for a leaf that is shown in decimal: 0x01020304 is 16909060.
  const LabelWrite written = view.Write(kCash, Pane::kLeft, "0x01020304");
  ASSERT_TRUE(written.written) << written.refused;
  EXPECT_TRUE(workspace.IsEdited(Pane::kLeft));
  EXPECT_EQ(view.Row(kCash).cells[kLabelLeft], "16909060");
  ASSERT_TRUE(written.change.changed);
  EXPECT_EQ(written.change.changed->first, 0x10);
  workspace.Undo();
  EXPECT_EQ(view.Row(kCash).cells[kLabelLeft], "50000");
  EXPECT_FALSE(workspace.IsEdited(Pane::kLeft));
  EXPECT_FALSE(workspace.CanUndo());

  // Only the label's bits; an enum name; a value the type cannot hold.
  ASSERT_TRUE(view.Write(kMode, Pane::kLeft, "12").written);
  // Mode owns bits 4 to 7 alone: 12 is 0xC there, and the low digit of 0x31 stays, which gives
  // 0xC1.
  EXPECT_EQ(workspace.Stream(Pane::kLeft).data()[0x14], 0xC1);
  ASSERT_TRUE(view.Write(kWeather, Pane::kLeft, "cloudy").written);
  // Weather is the whole byte, so writing cloudy, 1, also clears the mode bits set just before.
  EXPECT_EQ(workspace.Stream(Pane::kLeft).data()[0x14], 0x01);
  const LabelWrite refused = view.Write(kWeather, Pane::kLeft, "300");
  EXPECT_FALSE(refused.written);
  EXPECT_NE(refused.refused.find("out of range"), std::string::npos) << refused.refused;
  const LabelWrite past = view.Write(kCash, Pane::kRight, "1");  // the right pane is empty
  EXPECT_FALSE(past.written);
  EXPECT_NE(past.refused.find("past the end"), std::string::npos) << past.refused;
  // Two undos bring back 0x31 because the two refused writes left no step of their own.
  workspace.Undo();
  workspace.Undo();
  EXPECT_EQ(workspace.Stream(Pane::kLeft).data()[0x14], 0x31);
}

TEST_F(LabelsViewTest, LabelsAreAddedFromACellACandidateOrAnElementChangedAndRemoved) {
  workspace.MoveTo(0x100);
  workspace.SelectCell({3, 2});  // 0x123
  // A draft only fills in name, offset, type, size and comment; the rows change when it is passed
  // to Add.
  const LabelDraft cell = view.DraftFromCell();
  EXPECT_EQ(cell, (LabelDraft{"at_000123", 0x123, "u8", 0, ""}));
  EXPECT_EQ(LabelsView::DraftFromCandidate(0x44, {2, true}), (LabelDraft{"value_000044", 0x44, "s16", 0, ""}));
  // The two offsets differ, and the draft of an added element has to take the second one, 0x38.
  ElementDifference added{ElementChange::kAdded, 0x30, 0x38, std::nullopt, MapElementKind::Path, 0};
  const LabelDraft element = LabelsView::DraftFromElement(added);
  EXPECT_EQ(element.at, 0x38);
  EXPECT_EQ(element.type, "bytes");
  EXPECT_EQ(element.size, 8);
  EXPECT_EQ(element.comment, MapElementKindWord(MapElementKind::Path));

  ASSERT_EQ(view.Add(cell), "");
  EXPECT_EQ(view.RowCount(), 11);
  EXPECT_EQ(view.LeafTooltip(0x123), "at_000123 (u8)");
  // Add answers with an empty string or with the reason for refusing. A name already used and a
  // text without a size are refused, and the row count stays at 11.
  EXPECT_NE(view.Add(cell).find("given twice"), std::string::npos);
  EXPECT_NE(view.Add({"t", 0, "text", 0, ""}).find("size"), std::string::npos);
  EXPECT_EQ(view.RowCount(), 11);

  // The row is asked for by offset, so the test does not depend on where the view puts a new
  // label.
  const std::int64_t row = *view.RowHolding(0x123);
  ASSERT_EQ(view.Change(row, {"cash2", 0x123, "u16", 0, "two bytes"}), "");
  EXPECT_EQ(view.DraftOfRow(*view.RowHolding(0x124)), (LabelDraft{"cash2", 0x123, "u16", 0, "two bytes"}));
  // A ride's field changes the label it belongs to.
  EXPECT_EQ(view.DraftOfRow(6)->name, "rides");
  // Row 6 is one price inside the rides, but the label goes as a whole and takes its six rows with
  // it.
  view.Remove(6);
  EXPECT_EQ(view.RowCount(), 11 - 6);
  EXPECT_EQ(view.LeafTooltip(0x2A), "block (bytes 40)");  // the rides gone, the block is under their bytes
  EXPECT_EQ(view.RowHolding(0x10), kCash);
}

TEST_F(LabelsViewTest, OpenMergeAndSaveGoThroughTheLabelsFilesText) {
  const LabelsLoad bad =
      view.Open("{\"pkbrle-labels\": 1,\n \"labels\": [{\"name\": \"x\", \"type\": \"u7\", \"at\": 0}]}", "");
  EXPECT_EQ(bad.fault.rfind("line 2: ", 0), 0U) << bad.fault;
  EXPECT_EQ(view.RowCount(), 10);  // a bad file changes nothing

  const std::string saved = view.SaveText();
  // The cash at 0x11 clashes with the one already at 0x10. It is reported as a conflict, not a
  // fault, and the rest is still merged: extra makes 11 rows.
  const LabelsLoad merged = view.Merge(R"({"pkbrle-labels": 1, "labels": [
    {"name": "cash", "at": "0x11", "type": "u32"}, {"name": "extra", "at": 2, "type": "u8"}]})");
  EXPECT_EQ(merged.fault, "");
  ASSERT_EQ(merged.conflicts.size(), 1U);
  EXPECT_EQ(merged.conflicts[0].rfind("cash: ", 0), 0U);
  EXPECT_EQ(view.RowCount(), 11);
  EXPECT_EQ(view.ShownPath(), "/labels/park.json");

  // Tells the view where its labels now live; the test itself writes no file.
  view.Saved("/elsewhere.json");
  EXPECT_EQ(view.ShownPath(), "/elsewhere.json");
  // Opening replaces the merged labels instead of adding to them, and text that was saved once
  // must come out the same when saved again.
  ASSERT_EQ(view.Open(saved, "again.json").fault, "");
  EXPECT_EQ(view.SaveText(), saved);
  EXPECT_EQ(view.RowCount(), 10);
}

}  // namespace
}  // namespace pkb
