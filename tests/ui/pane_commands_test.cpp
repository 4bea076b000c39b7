// Open, Save and Clear of either pane, with the name box, the Save commands,
// the codec offer and the page.
#include <sys/stat.h>

#include <QApplication>
#include <QCursor>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "support/bytes.h"
#include "ui_support.h"

namespace pkb::ui::testing {
namespace {

using pkb::testing::Bytes;

// Runs `painted` each time `window` or a control of it is painted, while it lives.
class PaintWatch : public QObject {
 public:
  // A filter on the application sees the events of every widget in its thread, so the child
  // controls need no filter of their own. Qt drops the filter when this object is destroyed.
  PaintWatch(QWidget& window, std::function<void()> painted) : window_(window), painted_(std::move(painted)) {
    QApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter also receives events for objects that are not widgets, so the type check must
    // come before the cast. Comparing window() accepts the window itself and its children, and
    // leaves out other top-level windows.
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == &window_)
      painted_();
    // Returning false passes the event on, so the widget still paints. The callback has already
    // run by then and sees the state just before the drawing.
    return false;
  }

 private:
  QWidget& window_;
  std::function<void()> painted_;
};

// The enabled state of a pane's Save button and item, Decode and Encode.
struct PaneState {
  bool save;
  bool decode;
  bool encode;
  friend bool operator==(const PaneState&, const PaneState&) = default;
  // GoogleTest prints a failed comparison through this operator, so the message names the three
  // flags instead of dumping bytes.
  friend std::ostream& operator<<(std::ostream& out, const PaneState& s) {
    return out << "save " << s.save << " decode " << s.decode << " encode " << s.encode;
  }
};

class PaneCommands : public WindowTest {
 protected:
  // Reads the state from the buttons and checks on the way that the Save menu item agrees with its
  // button. Decode and Encode are read from their buttons alone.
  PaneState StateOf(Pane pane) const {
    const bool left = pane == Pane::kLeft;
    const bool button = IsEnabled(left ? "SaveLeftBtn" : "SaveRightBtn");
    EXPECT_EQ(button, IsEnabled(left ? "SaveLeftItem" : "SaveRightItem")) << "button and item differ";
    return {button, IsEnabled(left ? "DecodeLeftBtn" : "DecodeRightBtn"),
            IsEnabled(left ? "EncodeLeftBtn" : "EncodeRightBtn")};
  }
};

struct OfferCase {
  const char* file;
  PaneState state;
};

class CodecOfferOnOpen : public PaneCommands, public ::testing::WithParamInterface<OfferCase> {};

// Both panes are opened in turn in one window, so the second pass also runs with the first pane
// already loaded.
TEST_P(CodecOfferOnOpen, FollowsTheNameInBothPanes) {
  for (const Pane pane : {Pane::kLeft, Pane::kRight}) {
    const std::string path = OpenBytes(pane, GetParam().file, {1, 2, 3});
    EXPECT_EQ(StateOf(pane), GetParam().state);
    EXPECT_EQ(NameBox(pane), GetParam().file);
    EXPECT_EQ(Model().Document(pane).file_name, path);
    EXPECT_EQ(PaneBytes(pane), (Bytes{1, 2, 3}));
  }
}

// The two names ending in SV4DECODED, in either letter case, offer Encode. The other three, one of
// them without an extension, offer Decode. Save is enabled for all five.
INSTANTIATE_TEST_SUITE_P(Names, CodecOfferOnOpen,
                         ::testing::Values(OfferCase{"PARK.SV4", {true, true, false}},
                                           OfferCase{"park.sv4decoded", {true, false, true}},
                                           OfferCase{"PARK.SV4DECODED", {true, false, true}},
                                           OfferCase{"PARK.SV4ENCODED", {true, true, false}},
                                           OfferCase{"PARK", {true, true, false}}),
                         [](const auto& row) {
                           // GoogleTest accepts only letters, digits and underscores in a test
                           // name, so the dot is replaced. The names must also stay unique, which
                           // here rests on letter case for two of them.
                           std::string name = row.param.file;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

TEST_F(PaneCommands, OpenShowsBothPanesFromOffsetZeroAndLeavesTheOtherPaneAndThumb) {
  OpenBytes(Pane::kRight, "B.SV4", {0xB0, 0xB1});
  (void)Model().MoveTo(0x40);
  // The page and the scroll bar are set apart from 0 to show that opening resets only the page.
  // The thumb stays at 100 although the view goes back to 0.
  form.HexViewScrollBar->setValue(100);
  OpenBytes(Pane::kLeft, "A.SV4", {0xA0});
  EXPECT_EQ(Model().ViewOffset(), 0);
  EXPECT_EQ(form.HexViewScrollBar->value(), 100);
  EXPECT_EQ(PaneBytes(Pane::kRight), (Bytes{0xB0, 0xB1}));
  EXPECT_EQ(form.LeftStringGrid->Cell(0, 0), "A0");
  EXPECT_EQ(form.LeftStringGrid->Cell(1, 0), "");
  EXPECT_EQ(form.RightStringGrid->Cell(1, 0), "B1");
  EXPECT_EQ(form.RowAddressStringGrid->Cell(0, 0), "000000");
}

TEST_F(PaneCommands, OpeningAnEmptyFileGivesANamedEmptyPane) {
  OpenBytes(Pane::kLeft, "EMPTY.TD4", {});
  EXPECT_TRUE(Model().Stream(Pane::kLeft).empty());
  EXPECT_EQ(NameBox(Pane::kLeft), "EMPTY.TD4");
  // Save is enabled although the pane holds no bytes, so it must not be tied to the size of the
  // contents.
  EXPECT_EQ(StateOf(Pane::kLeft), (PaneState{true, true, false}));
}

TEST_F(PaneCommands, CancelledOpenOnANewPaneOffersDecodeOnly) {
  (void)Model().MoveTo(0x30);
  // An empty optional is the answer of a user who cancels the file dialog. Cancelling still takes
  // the page from 0x30 to 0 and sets the codec offer, here from an empty name.
  modal.open_answers.emplace_back(std::nullopt);
  Click("OpenLeftItem");
  EXPECT_EQ(NameBox(Pane::kLeft), "");
  EXPECT_EQ(StateOf(Pane::kLeft), (PaneState{false, true, false}));
  EXPECT_EQ(Model().ViewOffset(), 0);
}

TEST_F(PaneCommands, CancelledOpenKeepsALoadedPaneAndSetsTheOfferFromItsName) {
  OpenBytes(Pane::kRight, "PARK.SV4DECODED", {7, 8});
  modal.open_answers.emplace_back(std::nullopt);
  Click("OpenRightItem");
  EXPECT_EQ(PaneBytes(Pane::kRight), (Bytes{7, 8}));
  EXPECT_EQ(NameBox(Pane::kRight), "PARK.SV4DECODED");
  EXPECT_EQ(StateOf(Pane::kRight), (PaneState{true, false, true}));
}

// A failed open differs from a cancelled one: the page stays at 0x10 instead of going to 0, and
// nothing about the pane is updated.
TEST_F(PaneCommands, FailedOpenShowsTheErrorAndLeavesThePaneAsItWas) {
  const std::string kept = OpenBytes(Pane::kLeft, "PARK.SV4DECODED", {0x11, 0x22});
  (void)Model().MoveTo(0x10);
  std::filesystem::create_directory(folder.File("FOLDER.SV4"));
  ASSERT_EQ(::mkfifo(folder.File("FIFO.SV4").c_str(), 0644), 0);  // opening it must not wait for a writer
  const std::pair<std::string, std::string> cases[] = {
      {folder.File("MISSING.SV4"), "No such file or directory"},
      {folder.File("FOLDER.SV4"), "Is a directory"},
      {folder.File("FIFO.SV4"), "Not a regular file"},
  };
  for (const auto& [bad, reason] : cases) {
    // Errors collect over the test, so the list is cleared to let each pass expect exactly one
    // message.
    modal.errors.clear();
    OpenAs(Pane::kLeft, bad);
    EXPECT_EQ(modal.errors, std::vector<std::string>{"Cannot open file " + bad + ".\n" + reason + "."});
    EXPECT_EQ(Model().Document(Pane::kLeft).file_name, kept);
    EXPECT_EQ(PaneBytes(Pane::kLeft), (Bytes{0x11, 0x22}));
    EXPECT_EQ(NameBox(Pane::kLeft), "PARK.SV4DECODED");
    EXPECT_EQ(StateOf(Pane::kLeft), (PaneState{true, false, true}));
    EXPECT_EQ(Model().ViewOffset(), 0x10);
  }
  // The program goes on: the next command works.
  OpenBytes(Pane::kLeft, "NEXT.SV4", {0x33});
  EXPECT_EQ(PaneBytes(Pane::kLeft), (Bytes{0x33}));
}

TEST_F(PaneCommands, SaveProposesTheFullNameAndWritesThePane) {
  const std::string original = OpenBytes(Pane::kLeft, "PARK.SV4DECODED", {1, 2, 3});
  // The existing file is longer than the pane, so reading back exactly three bytes shows that no
  // tail of the old contents remains.
  const std::string target = folder.Write("PARK2.SV4", {9, 9, 9, 9, 9});  // replaced without a question
  modal.save_answers.emplace_back(target);
  Click("SaveLeftBtn");
  EXPECT_EQ(modal.proposed_save_names, std::vector<std::string>{original});
  EXPECT_EQ(pkb::testing::TempFolder::Read(target), (Bytes{1, 2, 3}));
  EXPECT_EQ(Model().Document(Pane::kLeft).file_name, target);
  EXPECT_EQ(NameBox(Pane::kLeft), "PARK2.SV4");
  // Opening PARK2.SV4 would offer Decode. Saving under that name keeps Encode, because the offer
  // is not worked out again from the new name.
  EXPECT_EQ(StateOf(Pane::kLeft), (PaneState{true, false, true}));  // the codec offer stays
}

TEST_F(PaneCommands, SaveOfAnEmptyPaneWritesAnEmptyFile) {
  // Cancelling first gives a known state with Save disabled, so the click further down works only
  // if opening the empty file enabled it.
  modal.open_answers.emplace_back(std::nullopt);
  Click("OpenRightBtn");  // a cancelled Open leaves the Save commands disabled
  EXPECT_FALSE(IsEnabled("SaveRightItem"));
  OpenBytes(Pane::kRight, "E.SV4", {});
  modal.save_answers.emplace_back(folder.File("OUT"));
  Click("SaveRightItem");
  EXPECT_EQ(modal.proposed_save_names, std::vector<std::string>{folder.File("E.SV4")});
  EXPECT_TRUE(std::filesystem::exists(folder.File("OUT")));
  EXPECT_EQ(std::filesystem::file_size(folder.File("OUT")), 0u);
}

TEST_F(PaneCommands, CancelledSaveChangesNothing) {
  const std::string original = OpenBytes(Pane::kLeft, "A.SV4", {5});
  modal.save_answers.emplace_back(std::nullopt);
  Click("SaveLeftItem");
  EXPECT_EQ(Model().Document(Pane::kLeft).file_name, original);
  EXPECT_EQ(NameBox(Pane::kLeft), "A.SV4");
}

TEST_F(PaneCommands, FailedSaveKeepsTheOldNameAndTheExistingFile) {
  const std::string original = OpenBytes(Pane::kLeft, "A.SV4", {5, 6});
  // The parent folder does not exist, so the target cannot be created. The second half of the test
  // takes the other case, a target name that is already a folder.
  const std::string unreachable = folder.File("NO-SUCH-FOLDER/B.SV4");
  modal.save_answers.emplace_back(unreachable);
  Click("SaveLeftBtn");
  EXPECT_EQ(modal.errors,
            std::vector<std::string>{"Cannot create file " + unreachable + ".\nNo such file or directory."});
  EXPECT_EQ(Model().Document(Pane::kLeft).file_name, original);
  EXPECT_EQ(NameBox(Pane::kLeft), "A.SV4");

  std::filesystem::create_directory(folder.File("TAKEN"));
  modal.save_answers.emplace_back(folder.File("TAKEN"));
  Click("SaveLeftBtn");
  EXPECT_EQ(modal.errors.size(), 2u);
  EXPECT_TRUE(std::filesystem::is_directory(folder.File("TAKEN")));
  EXPECT_EQ(Model().Document(Pane::kLeft).file_name, original);
  // The two entries are A.SV4 and TAKEN. A third would be something left behind by one of the
  // failed saves.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2) << "no temporary file left";
}

TEST_F(PaneCommands, ClearEmptiesThePaneButKeepsItsNameBox) {
  // Forty bytes reach past 0x10, so the page at that offset still has contents in the right pane
  // after the left one is cleared.
  OpenBytes(Pane::kLeft, "A.SV4", Bytes(40, 0xAA));
  OpenBytes(Pane::kRight, "B.SV4", Bytes(40, 0xBB));
  (void)Model().MoveTo(0x10);
  // A changed title makes it visible that Clear sets the window title back.
  form.setWindowTitle(QStringLiteral("something else"));
  Click("ClearLeftItem");
  EXPECT_TRUE(Model().Stream(Pane::kLeft).empty());
  // The document loses its name while the name box keeps showing it, so from here on the box no
  // longer reflects the model.
  EXPECT_TRUE(Model().Document(Pane::kLeft).file_name.empty());
  EXPECT_EQ(NameBox(Pane::kLeft), "A.SV4");
  EXPECT_EQ(form.windowTitle(), "PKB RLE");
  // Clear disables all three commands, unlike a cancelled Open on an empty pane, which leaves
  // Decode enabled.
  EXPECT_EQ(StateOf(Pane::kLeft), (PaneState{false, false, false}));
  EXPECT_EQ(StateOf(Pane::kRight), (PaneState{true, true, false}));
  EXPECT_EQ(Model().ViewOffset(), 0x10) << "the other pane holds bytes";
  EXPECT_EQ(form.RowAddressStringGrid->Cell(0, 0), "000010");
  EXPECT_EQ(form.LeftStringGrid->Cell(0, 0), "");
  EXPECT_EQ(form.RightStringGrid->Cell(0, 0), "BB");

  Click("ClearRightItem");
  EXPECT_EQ(Model().ViewOffset(), 0) << "both panes empty";
  EXPECT_EQ(form.RightStringGrid->Cell(0, 0), "");

  // A cancelled Open copies the document's name to the box again. That name is empty since Clear,
  // so the old text finally goes.
  modal.open_answers.emplace_back(std::nullopt);
  Click("OpenLeftBtn");
  EXPECT_EQ(NameBox(Pane::kLeft), "");
  EXPECT_EQ(StateOf(Pane::kLeft), (PaneState{false, true, false}));
}

// A FIFO that no process reads would keep the window waiting for good.
TEST_F(PaneCommands, SaveOntoAFifoWithoutAReaderFailsAtOnceWithTheReason) {
  const std::string original = OpenBytes(Pane::kLeft, "A.SV4", {5, 6});
  const std::string fifo = folder.File("FIFO.SV4");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  modal.save_answers.emplace_back(fifo);
  Click("SaveLeftBtn");
  EXPECT_EQ(modal.errors, std::vector<std::string>{"Cannot create file " + fifo + ".\nNo process is reading from it."});
  EXPECT_EQ(Model().Document(Pane::kLeft).file_name, original);
  // A null override cursor shows that the busy cursor is also taken away when the save fails.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PaneCommands, OpenAndSaveRunUnderTheBusyCursorWithTheWindowDrawn) {
  form.show();
  // A window that is not yet exposed gets no paint events, and the watch below would then record
  // nothing.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  std::vector<bool> busy_at_paint;
  // The watch is declared after the vector it writes to, so it is destroyed first and cannot call
  // back into a vector that is gone.
  PaintWatch watch(form, [&] {
    busy_at_paint.push_back(QApplication::overrideCursor() != nullptr &&
                            QApplication::overrideCursor()->shape() == Qt::WaitCursor);
  });
  OpenAs(Pane::kLeft, folder.Write("A.SV4", {1, 2}));
  // One paint under the wait cursor is enough. Paints before or after the busy period may record
  // false, so the test does not ask for all of them.
  EXPECT_TRUE(std::find(busy_at_paint.begin(), busy_at_paint.end(), true) != busy_at_paint.end());
  // Without this, a sample taken during the open could satisfy the check for the save.
  busy_at_paint.clear();
  modal.save_answers.emplace_back(folder.File("B.SV4"));
  Click("SaveLeftBtn");
  EXPECT_TRUE(std::find(busy_at_paint.begin(), busy_at_paint.end(), true) != busy_at_paint.end());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the normal cursor is back";
}

}  // namespace
}  // namespace pkb::ui::testing
