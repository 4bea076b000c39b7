/*
 * Drives a Workspace through its commands and checks the panes, the page offset, the thumb, the
 * selected cell and the ViewChange that a command returns. The workspace keeps state between
 * commands, so where a table of steps runs on one workspace, a row depends on the rows before it.
 * A ViewChange holds, in order, whether to refresh the page, the thumb to show, the bytes changed
 * and whether a pane's content was replaced. The thumb runs from 0 to 1000 over the length of the
 * larger pane.
 */
#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/temp_folder.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::BytesOf;

using pkb::testing::Bytes;

// A pane as the window shows it, besides its bytes.
struct PaneView {
  std::string shown_name;
  bool save_offered;
  CodecOffer offer;
  bool edited;

  friend bool operator==(const PaneView&, const PaneView&) = default;
  friend std::ostream& operator<<(std::ostream& out, const PaneView& v) {
    return out << "{\"" << v.shown_name << "\", save " << v.save_offered << ", offer " << static_cast<int>(v.offer)
               << ", edited " << v.edited << "}";
  }
};

PaneView ViewOf(const Workspace& workspace, Pane pane) {
  const PaneDocument& document = workspace.Document(pane);
  return {document.shown_name, document.save_offered, document.offer, workspace.IsEdited(pane)};
}

// A packed saved game whose image is the single byte 0x41.
const Bytes kPackedA = {0x00, 0x41, 0, 0, 0, 0};

struct Step {
  const char* what;
  std::function<void(Workspace&)> run;
  PaneView left;
  std::int64_t view_offset;
};

TEST(Workspace, PaneCommandsSetTheNameBoxTheOffersAndThePage) {
  const pkb::testing::TempFolder folder;
  const std::string park = folder.Write("PARK.SV4", kPackedA);
  const std::vector<Step> steps = {
      {"cancelled Open of a new pane offers Decode",
       [](Workspace& w) { w.Open(Pane::kLeft, std::nullopt); },
       {"", false, CodecOffer::kPacked, false},
       0},
      {"Open", [&](Workspace& w) { w.Open(Pane::kLeft, park); }, {"PARK.SV4", true, CodecOffer::kPacked, false}, 0},
      {"Decode", [](Workspace& w) { w.Decode(Pane::kLeft); }, {"PARK.SV4DECODED", true, CodecOffer::kPlain, false}, 0},
      {"Encode", [](Workspace& w) { w.Encode(Pane::kLeft); }, {"PARK.SV4ENCODED", true, CodecOffer::kPacked, false}, 0},
      {"a move", [](Workspace& w) { w.MoveTo(0x30); }, {"PARK.SV4ENCODED", true, CodecOffer::kPacked, false}, 0x30},
      {"Clear keeps the name box; the other pane is empty",
       [](Workspace& w) { w.Clear(Pane::kLeft); },
       {"PARK.SV4ENCODED", false, CodecOffer::kNone, false},
       0},
      {"cancelled Open after Clear empties the name box",
       [](Workspace& w) { w.Open(Pane::kLeft, std::nullopt); },
       {"", false, CodecOffer::kPacked, false},
       0},
      {"Load of a decoded name offers Encode",
       [](Workspace& w) {
         w.Load(Pane::kLeft, BufferOf({1, 2}), "/saves/PARK.SV4DECODED");
       },
       {"PARK.SV4DECODED", true, CodecOffer::kPlain, false},
       0},
  };
  Workspace workspace;
  for (const Step& step : steps) {
    step.run(workspace);
    EXPECT_EQ(ViewOf(workspace, Pane::kLeft), step.left) << step.what;
    EXPECT_EQ(workspace.ViewOffset(), step.view_offset) << step.what;
    EXPECT_EQ(ViewOf(workspace, Pane::kRight), (PaneView{"", false, CodecOffer::kNone, false})) << step.what;
  }
}

TEST(Workspace, ClearKeepsThePageWhileTheOtherPaneHoldsBytesAndEmptiesWorkStream) {
  Workspace workspace;
  // These 600 bytes still reach past 0x100 once the left pane is gone, so the page may stay; with
  // both panes empty Clear goes back to 0, as the step table above shows.
  workspace.Load(Pane::kRight, BufferOf(Bytes(600, 7)), "B.SV4");
  workspace.Load(Pane::kLeft, BufferOf(kPackedA), "A.SV4");
  workspace.Decode(Pane::kLeft);
  workspace.MoveTo(0x100);
  EXPECT_EQ(workspace.Clear(Pane::kLeft), (ViewChange{true, std::nullopt, std::nullopt, true}));
  EXPECT_EQ(workspace.ViewOffset(), 0x100);
  EXPECT_TRUE(workspace.Stream(Pane::kLeft).empty());
  EXPECT_EQ(workspace.WorkStream().capacity(), 0);
}

TEST(Workspace, CodecCommandsShowOffsetZeroWithTheThumbAtZero) {
  Workspace workspace;
  workspace.Load(Pane::kLeft, BufferOf(kPackedA), "A.TD4");
  // Moves away from 0 so that the return to 0 is seen to come from Decode. MoveTo accepts an
  // offset past the pane's six bytes.
  workspace.MoveTo(0x40);
  EXPECT_EQ(workspace.Decode(Pane::kLeft), (ViewChange{true, 0, std::nullopt, true}));
  EXPECT_EQ(BytesOf(workspace.Stream(Pane::kLeft)), Bytes{0x41});
  workspace.MoveTo(0x40);
  EXPECT_EQ(workspace.Encode(Pane::kLeft), (ViewChange{true, 0, std::nullopt, true}));
  EXPECT_EQ(workspace.ViewOffset(), 0);
  // One image byte packs to six: a control byte 0x00 for one literal, the literal 0x41 and a
  // trailer of four bytes.
  EXPECT_EQ(workspace.Stream(Pane::kLeft).size(), 6);
}

// What the decode found wrong with the packed file stays with the image it
// made, under the name box's size line, until other bytes come into the pane.
TEST(Workspace, TheDecodeNoteStaysWithTheImageItMade) {
  // The trailer holds zeros, which fits neither sum. The decode still delivers its image and
  // reports the mismatch as a note instead of failing.
  const std::string note = "A.SV4: checksum mismatch: trailer 00000000, saved game expects 0001A884, "
                           "track design expects FFFE5B8C";
  Workspace workspace;
  workspace.Load(Pane::kLeft, BufferOf(kPackedA), "/games/A.SV4");
  workspace.Decode(Pane::kLeft);
  EXPECT_EQ(workspace.Document(Pane::kLeft).decode_note, note);
  EXPECT_EQ(workspace.NameBoxTooltip(Pane::kLeft), "/games/A.SV4DECODED\n1 byte\n" + note);
  workspace.Encode(Pane::kLeft);
  EXPECT_EQ(workspace.Document(Pane::kLeft).decode_note, "") << "encoded: other bytes";
  for (const auto& next : std::vector<std::function<void(Workspace&)>>{
           [](Workspace& w) { w.Load(Pane::kLeft, BufferOf({1}), "B.SV4DECODED"); },
           [](Workspace& w) { w.Clear(Pane::kLeft); },
       }) {
    // Each way of bringing in other bytes needs a note to clear, so the pane is loaded and decoded
    // anew first; the ASSERT makes sure that the note was there.
    workspace.Load(Pane::kLeft, BufferOf(kPackedA), "/games/A.SV4");
    workspace.Decode(Pane::kLeft);
    ASSERT_EQ(workspace.Document(Pane::kLeft).decode_note, note);
    next(workspace);
    EXPECT_EQ(workspace.Document(Pane::kLeft).decode_note, "");
  }
  // A sound packed file leaves no note.
  const Bytes sound = {0x00, 0x41, 0x84, 0xA8, 0x01, 0x00};
  // 84 A8 01 00 read low byte first is 0001A884, the sum that the note above expects of a saved
  // game, so there is nothing to report.
  workspace.Load(Pane::kRight, BufferOf(sound), "C.SV4");
  workspace.Decode(Pane::kRight);
  EXPECT_EQ(workspace.Document(Pane::kRight).decode_note, "");
}

TEST(Workspace, ScrollingAndJumpsMoveThePageAndSayTheThumb) {
  Workspace workspace;
  // With a page of 256 bytes, 4352 bytes put the last page at 4096. One line down is 16 bytes, and
  // 16 * 1000 / 4352 gives a thumb of 3 once the fraction is dropped.
  workspace.Load(Pane::kLeft, BufferOf(Bytes(4096 + 256, 0)), "A.SV4");
  EXPECT_EQ(workspace.Scroll(ScrollCode::kLineDown, 0), (ViewChange{true, 3}));
  EXPECT_EQ(workspace.ViewOffset(), 16);
  EXPECT_EQ(workspace.Scroll(ScrollCode::kThumbTrack, 500), (ViewChange{false, 3})) << "a drag step keeps the page";
  // The drag to 500 moved neither page nor thumb, so the jump starts from 16 and 3: the thumb
  // rises by 500 to 503, and the page by 2048, half of 4096, to 2064.
  EXPECT_EQ(workspace.JumpDown(), (ViewChange{true, 503}));
  EXPECT_EQ(workspace.ViewOffset(), 2064);
  EXPECT_EQ(workspace.Scroll(ScrollCode::kBottom, 0), (ViewChange{true, 1000}));
  EXPECT_EQ(workspace.ViewOffset(), 4096);
}

// The left pane's read position is where each command leaves it, so Find's
// progress starts from there: a left pane read to its end reports 100.
// What a command did to the panes' bytes, which is all the views go by for
// the difference marks; and the thumb it leaves, which a command that does
// not move it keeps.
TEST(Workspace, EachCommandSaysWhatBecameOfThePanesBytesAndKeepsTheThumb) {
  const pkb::testing::TempFolder folder;
  const std::string file = folder.File("B.SV4");
  BufferOf(Bytes(0x2000, 0)).SaveToFile(file);
  enum Said { kNothing, kBytes, kReplaced };
  struct Command {
    const char* what;
    std::function<ViewChange(Workspace&)> run;
    Said said;
    // The thumb after the command. Go To 0x1000 in 0x2000 bytes sets it to 500, and the later
    // MoveTo(0) leaves it there although the page is then at the top.
    int thumb;
  } const commands[] = {
      {"Load", [](Workspace& w) { return w.Load(Pane::kLeft, BufferOf(kPackedA), "A.SV4"); }, kReplaced, 0},
      {"Open", [&](Workspace& w) { return w.Open(Pane::kRight, file); }, kReplaced, 0},
      {"a scroll", [](Workspace& w) { return w.Scroll(ScrollCode::kBottom, 0); }, kNothing, 1000},
      {"a cancelled Open", [](Workspace& w) { return w.Open(Pane::kRight, std::nullopt); }, kNothing, 1000},
      {"Go To", [](Workspace& w) { return w.GoTo(0x1000); }, kNothing, 500},
      {"a commit", [](Workspace& w) { return w.Commit(Pane::kRight, "01"); }, kBytes, 500},
      {"an undo on the page shown", [](Workspace& w) { return w.Undo(); }, kBytes, 500},
      {"a move", [](Workspace& w) { return w.MoveTo(0); }, kNothing, 500},
      {"Decode", [](Workspace& w) { return w.Decode(Pane::kLeft); }, kReplaced, 0},
      {"Encode", [](Workspace& w) { return w.Encode(Pane::kLeft); }, kReplaced, 0},
      {"Clear", [](Workspace& w) { return w.Clear(Pane::kRight); }, kReplaced, 0},
  };
  Workspace workspace;
  for (const Command& command : commands) {
    const ViewChange change = command.run(workspace);
    const Said said = change.replaced ? kReplaced : change.changed ? kBytes : kNothing;
    EXPECT_EQ(said, command.said) << command.what;
    EXPECT_FALSE(change.replaced && change.changed) << command.what;
    EXPECT_EQ(workspace.Thumb(), command.thumb) << command.what;
  }
}

TEST(Workspace, FindProgressFollowsTheReadPositionThePreviousCommandLeft) {
  struct Case {
    const char* command;
    std::function<void(Workspace&)> run;
    // How far the left pane had been read when Find starts. After a plain load it is 0 even with
    // the page at 4096, since MoveTo moves the page and not the read position; skipping the zeros
    // or decoding leaves it at the end.
    int percent;
  } const cases[] = {
      {"Open", [](Workspace& w) { w.MoveTo(4096); }, 0},
      {"Skip Over Zero's to the end", [](Workspace& w) { w.SkipOverZeros(); }, 100},
      {"Decode",
       [](Workspace& w) {
         w.Decode(Pane::kLeft);
         w.MoveTo(4096);
       },
       100},
  };
  for (const Case& c : cases) {
    Workspace workspace;
    Bytes left(4096, 0);
    if (c.command == std::string("Decode")) {
      left.clear();  // 32 repeats of 126 zeros and one of 64, then the trailer
      // A control byte with its high bit set repeats the next byte 1 - n times, n being its signed
      // value: 0x83 is -125, so 126 zeros, and 0xC1 is -63, so 64. 32 * 126 + 64 = 4096, the size
      // that the other cases load directly.
      for (int packet = 0; packet < 32; ++packet) left.insert(left.end(), {0x83, 0x00});
      left.insert(left.end(), {0xC1, 0x00, 0, 0, 0, 0});
    }
    workspace.Load(Pane::kLeft, BufferOf(left), "A.SV4");
    Bytes right(8192, 0);
    right[8000] = 0x5A;
    workspace.Load(Pane::kRight, BufferOf(right), "B.SV4");
    c.run(workspace);
    // The cases must meet at the same page and the same left size, or a different percentage could
    // come from those instead of the read position.
    ASSERT_EQ(workspace.ViewOffset(), 4096) << c.command;
    ASSERT_EQ(workspace.Stream(Pane::kLeft).size(), 4096) << c.command;
    std::vector<int> seen;
    std::vector<std::string> messages;
    const Bytes pattern = {0x5A};
    const ViewChange change = workspace.Find(
        pattern, [&](const std::string& text) { messages.push_back(text); },
        [&](int percent) { seen.push_back(percent); });
    EXPECT_EQ(messages, std::vector<std::string>{"Search string found staring at 001F40"}) << c.command;
    EXPECT_EQ(seen, std::vector<int>{c.percent}) << c.command;
    // 8000 of the longer pane's 8192 bytes gives 976. 8000 is a multiple of 16, so the match is
    // first in its row and the page starts right at it.
    EXPECT_EQ(change, (ViewChange{true, 976})) << c.command;
    EXPECT_EQ(workspace.ViewOffset(), 0x1F40) << c.command;
  }
}

TEST(Workspace, FindShowsTheMessageBeforeThePageMovesAndAnEmptyPatternSearchesNothing) {
  Workspace workspace;
  Bytes left(0x40, 0);
  left[0x23] = 0x41;
  left[0x24] = 0x42;
  workspace.Load(Pane::kLeft, BufferOf(left), "A.SV4");
  // Notes where the page stands at the moment of the message, since the final offset cannot tell
  // which came first.
  std::vector<std::int64_t> offset_at_message;
  const auto found = [&](const std::string&) { offset_at_message.push_back(workspace.ViewOffset()); };
  EXPECT_EQ(workspace.Find({}, found), ViewChange{});
  // Both bytes are in the pane but in the opposite order, so a search that ignored their order
  // would succeed. A Find without a match does not call this callback.
  const Bytes absent = {0x42, 0x41};
  EXPECT_EQ(workspace.Find(absent, found), ViewChange{});
  EXPECT_TRUE(offset_at_message.empty());
  const Bytes present = {0x41, 0x42};
  EXPECT_TRUE(workspace.Find(present, found).refresh_page);
  EXPECT_EQ(offset_at_message, std::vector<std::int64_t>{0}) << "the page had not moved yet";
  EXPECT_EQ(workspace.ViewOffset(), 0x20);
}

TEST(Workspace, MapInspectionMovesThePageOnlyAfterAFault) {
  Workspace workspace;
  Bytes image(16 + 8, 0);
  image[16] = 0x20;  // an unknown kind
  workspace.Load(Pane::kLeft, BufferOf(image), "A.SV4DECODED");
  workspace.MoveTo(0x40);
  std::vector<std::int64_t> offset_at_message;
  const MapInspection inspection =
      workspace.InspectMap([&](const std::string&) { offset_at_message.push_back(workspace.ViewOffset()); });
  EXPECT_EQ(inspection.result.end, WalkEnd::kFault);
  EXPECT_EQ(offset_at_message, std::vector<std::int64_t>{0x40});
  EXPECT_EQ(inspection.change, (ViewChange{true, std::nullopt}));
  EXPECT_EQ(workspace.ViewOffset(), 16);
}

TEST(Workspace, FindNextAndPreviousGoOnFromTheLastMatchInEitherPane) {
  Workspace workspace;
  Bytes left(0x300, 0), right(0x300, 0);
  // The matches interleave by offset across the panes: left 0x10, right 0x120, left 0x2F0. A
  // search that finished one pane before the other would go from 0x10 straight to 0x2F0.
  left[0x10] = right[0x120] = left[0x2F0] = 0x41;
  workspace.Load(Pane::kLeft, BufferOf(left), "L.SV4");
  workspace.Load(Pane::kRight, BufferOf(right), "R.SV4");
  std::vector<std::string> messages;
  const auto shown = [&](const std::string& text) { messages.push_back(text); };
  EXPECT_FALSE(workspace.HasSearchPattern());
  (void)workspace.Find(Bytes{0x41}, shown);
  EXPECT_EQ(workspace.LastMatch(), (ShownMatch{Pane::kLeft, 0x10, 1}));
  const struct {
    bool next;
    // The thumb is offset * 1000 / 768 without its fraction: 0x120 is 288 and gives 375, 0x2F0 is
    // 752 and gives 979, and 0x10 gives 20.
    ViewChange change;
    std::optional<ShownMatch> match;
  } steps[] = {
      {true, {true, 375}, ShownMatch{Pane::kRight, 0x120, 1}},
      {true, {true, 979}, ShownMatch{Pane::kLeft, 0x2F0, 1}},
      {true, {}, ShownMatch{Pane::kLeft, 0x2F0, 1}},  // nothing after it: nothing moves
      {false, {true, 375}, ShownMatch{Pane::kRight, 0x120, 1}},
      {false, {true, 20}, ShownMatch{Pane::kLeft, 0x10, 1}},
      {false, {}, ShownMatch{Pane::kLeft, 0x10, 1}},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(step.next ? workspace.FindNext(shown) : workspace.FindPrevious(shown), step.change);
    EXPECT_EQ(workspace.LastMatch(), step.match);
    EXPECT_EQ(workspace.ViewOffset(), PageBase(step.match->offset));
  }
  // The first Find reports its match, while a step that finds one is silent; the other two
  // messages come from the steps that ran out at either end.
  EXPECT_EQ(messages, (std::vector<std::string>{"Search string found staring at 000010", "Search string not found.",
                                                "Search string not found."}));
}

TEST(Workspace, GoToShowsTheOffsetsRowFirstAndSelectsItsCell) {
  Workspace workspace;
  workspace.Load(Pane::kLeft, BufferOf(Bytes(1000, 0)), "L.SV4");
  EXPECT_EQ(workspace.GoTo(0x1F3), (ViewChange{true, 499}));
  EXPECT_EQ(workspace.ViewOffset(), 0x1F0);
  EXPECT_EQ(workspace.SelectedCell(), (GridCell{3, 0}));
  // The last page is at 752: 1000 - 256 = 744, raised to the start of a row. Byte 999 lies 247
  // bytes into it, 15 * 16 + 7, hence column 7 and row 15. The thumb comes from the byte and not
  // from the page.
  EXPECT_EQ(workspace.GoTo(5000), (ViewChange{true, 999}));  // past the end: the last page, its last byte
  EXPECT_EQ(workspace.ViewOffset(), 752);
  EXPECT_EQ(workspace.SelectedCell(), (GridCell{7, 15}));
}

// A new version of a watched file: the one before it left, the new one
// right, both as freshly opened, the page at the first change; one change
// that replaced both panes.
TEST(Workspace, ShowVersionsPutsTwoVersionsSideBySideAtTheirFirstChange) {
  // Takes three versions, the last two with equal bytes; the history keeps the repeat as a
  // snapshot of its own, which the second ShowVersions below relies on.
  SnapshotHistory history;
  Bytes image(0x1000, 0);
  (void)history.Add(BufferOf(image), SnapshotClock::now());
  image[0x9A5] = 1;
  (void)history.Add(BufferOf(image), SnapshotClock::now());
  (void)history.Add(BufferOf(image), SnapshotClock::now());

  Workspace workspace;
  workspace.Load(Pane::kLeft, BufferOf({1}), "A.SV4");
  // Leaves an edit in the history, so that the CanUndo check after ShowVersions has something to
  // find gone.
  workspace.Commit(Pane::kLeft, "02");
  const std::string path = "/saves/PARK.SV4";
  const auto& kept = history.snapshots();
  // The change at 0x9A5 is byte 2469 of 4096, and 2469 * 1000 / 4096 gives 602; its row at 2464
  // would give 601. The page opens at that row, 0x9A0, with column 5 selected.
  EXPECT_EQ(workspace.ShowVersions(path, kept[0], kept[1]), (ViewChange{true, 602, std::nullopt, true}));
  EXPECT_EQ(BytesOf(workspace.Stream(Pane::kLeft)), BytesOf(kept[0].image));
  EXPECT_EQ(BytesOf(workspace.Stream(Pane::kRight)), image);
  EXPECT_EQ(workspace.ViewOffset(), 0x9A0);
  EXPECT_EQ(workspace.SelectedCell(), (GridCell{5, 0}));
  for (const Pane pane : kBothPanes) {
    EXPECT_EQ(ViewOf(workspace, pane), (PaneView{"PARK.SV4", true, CodecOffer::kPacked, false}));
    EXPECT_EQ(workspace.Document(pane).file_name, path);
  }
  EXPECT_FALSE(workspace.CanUndo()) << "the edit went with the pane it was made in";

  // The address is kept for comparison only: a copy of the image in the left pane would have the
  // same bytes but lie at another address.
  const std::uint8_t* shown_right = workspace.Stream(Pane::kRight).data();
  EXPECT_EQ(workspace.ShowVersions(path, kept[1], kept[2]), (ViewChange{true, std::nullopt, std::nullopt, true}))
      << "the same bytes: the page at the top, the thumb where it was";
  EXPECT_EQ(workspace.ViewOffset(), 0);
  EXPECT_EQ(workspace.Thumb(), 602);
  EXPECT_EQ(workspace.Stream(Pane::kLeft).data(), shown_right) << "the right pane's image moved over, not copied";
  EXPECT_EQ(BytesOf(workspace.Stream(Pane::kRight)), image);
}

}  // namespace
}  // namespace pkb
