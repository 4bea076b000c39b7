// File > Watch File...: each rewrite of the watched file shows the version
// before on the left and the new one on the right, the page at the first
// difference; edited panes are offered for saving first; the file's removal
// ends the watch. Tools > Value Changes... narrows with each version.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <chrono>
#include <filesystem>

#include "app/watch_tools.h"
#include "search/value_find_dialog.h"
#include "codec/codec.h"
#include "support/bytes.h"
#include "ui_support.h"

namespace pkb::ui::testing {
namespace {

using pkb::testing::Bytes;

// Watches one file in the test's folder. The tests make the looks themselves through Poll, with a
// time of their choosing, so the settle time can pass without any sleeping.
class WatchFile : public WindowTest {
 protected:
  // The base class has built `form` by the time this runs. The child must already exist under this
  // object name, since the reference is bound to it straight away.
  WatchFile() : tools(*form.findChild<WatchTools*>(QStringLiteral("WatchTools"))) {}

  // The image packed as a saved game, renamed over the watched file.
  void Rewrite(const Bytes& image) const {
    // The image is packed and written under another name in the same folder, then renamed, so a
    // look finds either the old file or the whole new one. A packed file whose trailer checks is
    // taken at the first look, which is why one Poll after a Rewrite is enough.
    ByteBuffer packed;
    EncodeInto(image.data(), static_cast<std::int64_t>(image.size()), PackedKind::kSavedGame, packed);
    const std::string temporary = folder.File("new.tmp");
    packed.SaveToFile(temporary);
    std::filesystem::rename(temporary, path);
  }

  // The order matters: the file has to exist before it is chosen, and the answer to the open
  // dialog has to be queued before the click that shows it.
  void StartWatching(const Bytes& image) {
    Rewrite(image);
    modal.open_answers.push_back(path);
    Click("WatchFileItem");
  }

  // One look at the file, `later` milliseconds from now.
  void Poll(std::int64_t later = 0) const {
    // The offset moves the look ahead of the real clock. Successive looks in a test use growing
    // offsets, such as 10 and then 20, so their times keep rising.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    tools.PollWatchedFile(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + later);
  }

  // The image is taken by value, so the caller's copy stays as it was and calls can be nested to
  // set several bytes. `offset` must lie inside the image, as indexing does not grow it.
  static Bytes WithByte(Bytes image, std::size_t offset, unsigned char value) {
    image[offset] = value;
    return image;
  }

  WatchTools& tools;
  std::string path = folder.File("PARK.SV4");
  Bytes first = Bytes(4096, 0x11);
};

TEST_F(WatchFile, TheItemsSitInTheFileAndToolsMenus) {
  const QList<QAction*> file = form.FileMenu->actions();
  // This has to stop the test when it fails, because back() may not be called on an empty list.
  ASSERT_GE(file.size(), 3);
  EXPECT_EQ(file.back(), form.ExitItem) << "Exit stays last";
  EXPECT_TRUE(file.contains(form.WatchFileItem));
  EXPECT_EQ(form.WatchFileItem->text().toStdString(), "Watch File...");
  EXPECT_EQ(form.StopWatchingItem->text().toStdString(), "Stop Watching");
  EXPECT_FALSE(IsEnabled("StopWatchingItem"));
  // After the specified items, before the ones appended later.
  const QList<QAction*> tools_items = form.ToolsItem->actions();
  // indexOf gives -1 for an action that is not in the menu, and -1 is never one more than another
  // index, so this also proves that Value Changes is there.
  EXPECT_EQ(tools_items.indexOf(form.ValueChangesItem), tools_items.indexOf(form.MapElementsItem) + 1);
  EXPECT_EQ(form.ValueChangesItem->text().toStdString(), "Value Changes...");
}

TEST_F(WatchFile, EveryToolWindowOpensOnTheLaptopScreenAndNoneOverTheGrids) {
  form.show();
  // Nothing below clicks an item for SnapshotsDlg, yet it must be visible later: starting the
  // watch is what opens it.
  StartWatching(first);
  for (const char* item : {"ValueChangesItem", "MapElementsItem", "CompareMapElementsItem", "LabelsItem",
                           "DataInspectorItem"})
    Click(item);
  // Find Value is modal: where it stands when it is shown.
  QRect find_value;
  // Queued before the click, because the click does not return until the modal dialog is answered.
  // The frame is read inside the callback, while the dialog is still on the screen.
  modal.modal_answers.emplace_back([&find_value](QDialog& dialog) {
    find_value = dialog.frameGeometry();
    return kModalResultCancel;
  });
  Click("FindValueItem");
  const QRect screen = form.screen()->availableGeometry();
  // The placement checks below are meant for this screen size only, so any other size ends the
  // test here.
  ASSERT_EQ(screen.size(), QSize(1280, 800));
  const QRect window = form.frameGeometry();
  EXPECT_TRUE(screen.contains(window));
  std::vector<QRect> tool_frames;
  // The order of the names counts: the checks below use the first two by index and compare the
  // first four in pairs. Find Value is added last.
  for (const char* name : {"SnapshotsDlg", "ValueChangesDlg", "MapElementsWindow", "MapCompareDlg", "LabelsWindow",
                           "DataInspectorWindow"}) {
    const QWidget* tool = Find<QWidget>(name);
    ASSERT_TRUE(tool->isVisible()) << name;
    tool_frames.push_back(tool->frameGeometry());
  }
  tool_frames.push_back(find_value);
  for (std::size_t tool = 0; tool < tool_frames.size(); ++tool) {
    SCOPED_TRACE(::testing::Message() << "tool window " << tool);
    EXPECT_TRUE(screen.contains(tool_frames[tool]));
    EXPECT_FALSE(tool_frames[tool].intersects(window));
  }
  EXPECT_FALSE(tool_frames[0].intersects(tool_frames[1])) << "Value Changes below Snapshots";
  // Seven do not fit side by side on this screen; of the first four, where
  // one covers another it covers little of it.
  const auto area = [](const QRect& rect) { return rect.width() * rect.height(); };
  // The overlap may be at most a quarter of the earlier window of the pair: for one of 400 by 300,
  // 30000 of its 120000 pixels. Windows that do not meet have an empty intersection, with area 0.
  for (std::size_t one = 0; one < 4; ++one)
    for (std::size_t other = one + 1; other < 4; ++other)
      EXPECT_LE(area(tool_frames[one] & tool_frames[other]), area(tool_frames[one]) / 4) << other << " over " << one;
}

TEST_F(WatchFile, EachRewriteShowsTheVersionBeforeLeftAndTheNewOneRightAtTheFirstDifference) {
  StartWatching(first);
  EXPECT_TRUE(IsEnabled("StopWatchingItem"));
  // With a single version there is none before it, so both panes show the same one.
  EXPECT_EQ(PaneBytes(Pane::kLeft), first);
  EXPECT_EQ(PaneBytes(Pane::kRight), first);
  EXPECT_EQ(NameBox(Pane::kRight), "PARK.SV4DECODED");

  const Bytes second = WithByte(first, 0x9A5, 0x22);
  Rewrite(second);
  Poll(10);
  EXPECT_EQ(PaneBytes(Pane::kLeft), first);
  EXPECT_EQ(PaneBytes(Pane::kRight), second);
  // The changed byte at 0x9A5 lies in the 16-byte row that starts at 0x9A0, and the page starts at
  // a row.
  EXPECT_EQ(Model().ViewOffset(), 0x9A0) << "the page shows the first difference";
  EXPECT_EQ(tools.SnapshotList->count(), 2);
  EXPECT_EQ(tools.ShownVersions(), std::make_pair(std::int64_t{1}, std::int64_t{2}));

  // Any two versions from the Snapshots list, older left.
  Rewrite(WithByte(second, 0x10, 0x33));
  // Version 3 differs from version 2 at 0x10 only, but from version 1 at 0x10 and 0x9A5, so
  // comparing 1 with 3 opens the page at 0x10.
  Poll(20);
  tools.SnapshotList->item(0)->setSelected(true);
  tools.SnapshotList->item(2)->setSelected(true);
  tools.CompareSnapshotsClick();
  EXPECT_EQ(tools.ShownVersions(), std::make_pair(std::int64_t{1}, std::int64_t{3}));
  EXPECT_EQ(PaneBytes(Pane::kLeft), first);
  EXPECT_EQ(Model().ViewOffset(), 0x10);
}

TEST_F(WatchFile, AnEditedPaneIsOfferedForSavingBeforeANewVersionReplacesIt) {
  StartWatching(first);
  Model().SelectCell({0, 0});
  (void)Model().Commit(Pane::kRight, "AB");
  ASSERT_TRUE(Model().IsEdited(Pane::kRight));
  // The choice must be waiting before Poll, which is where the new version tries to replace the
  // edited pane.
  modal.save_choices.push_back(SaveChoice::kCancel);
  Rewrite(WithByte(first, 5, 0x44));
  Poll(10);
  EXPECT_EQ(modal.asked_to_save.size(), 1U);
  EXPECT_EQ(PaneBytes(Pane::kRight)[0], 0xAB) << "kept: the user cancelled";
  EXPECT_EQ(tools.SnapshotList->count(), 2) << "the version is kept all the same";

  // Cancelling left the edit in place, so showing version 2 needs another answer; discarding lets
  // it replace the edit.
  modal.save_choices.push_back(SaveChoice::kDiscard);
  tools.SnapshotList->item(1)->setSelected(true);
  tools.CompareSnapshotsClick();
  EXPECT_EQ(PaneBytes(Pane::kRight), WithByte(first, 5, 0x44));
}

TEST_F(WatchFile, TheFileRemovedEndsTheWatchAndSaysSo) {
  StartWatching(first);
  std::filesystem::remove(path);
  Poll(10);
  EXPECT_TRUE(modal.messages.empty()) << "gone for a moment only, so far";
  // The first look that finds the file gone only starts the settle time. The clock has moved on
  // since then, so this look comes at least the full settle time later.
  Poll(10 + FileWatch::kSettleMilliseconds);
  EXPECT_EQ(modal.messages, std::vector<std::string>{path + " was deleted: watching stopped"});
  EXPECT_FALSE(IsEnabled("StopWatchingItem"));
  EXPECT_EQ(PaneBytes(Pane::kRight), first) << "the panes stay";
}

TEST_F(WatchFile, StopWatchingIgnoresLaterRewritesAndKeepsTheVersionsNamed) {
  StartWatching(first);
  Rewrite(WithByte(first, 5, 0x44));
  Poll(10);
  Click("StopWatchingItem");
  Rewrite(WithByte(first, 5, 0x55));
  Poll(10);
  // The pane still holds 0x44 from the last version taken; the 0x55 written after the stop never
  // arrives.
  EXPECT_EQ(PaneBytes(Pane::kRight), WithByte(first, 5, 0x44));
  EXPECT_FALSE(IsEnabled("StopWatchingItem"));

  // The versions kept still carry the watched file's name into the panes.
  tools.SnapshotList->item(0)->setSelected(true);
  tools.SnapshotList->item(1)->setSelected(true);
  tools.CompareSnapshotsClick();
  EXPECT_EQ(Model().Document(Pane::kLeft).file_name, Model().Document(Pane::kRight).file_name);
  EXPECT_NE(Model().Document(Pane::kLeft).file_name.find(path), std::string::npos);
}

TEST_F(WatchFile, ValueChangesNarrowsWithEachVersionAndListsTheValuesOfEach) {
  // A u16 at 0x40 going 100, 99, 98; a byte at 0x80 going down once only.
  Bytes image = WithByte(WithByte(first, 0x40, 100), 0x41, 0);
  // Byte 0x41 is zero so that the little-endian word at 0x40 is 100; with the fill byte left there
  // it would be 0x1164.
  StartWatching(image);
  Click("ValueChangesItem");
  EXPECT_TRUE(tools.ValueChangesDlg->isVisible());
  tools.ValueWidthBox->setCurrentIndex(1);
  // Index 0 is the "changed by" rule, which with -1 keeps the words that fell by exactly one.
  tools.ValueRuleBox->setCurrentIndex(0);
  tools.ValueNumberEdit->setText(QStringLiteral("-1"));
  tools.NarrowClick();
  // Only one version exists so far, so the click gives a message instead of starting a search.
  EXPECT_EQ(modal.messages, std::vector<std::string>{"The value search needs two versions of the watched file"});

  image[0x40] = 99;
  // The word at 0x80 goes from 0x1111 to 0x1110, also a fall of one. The words at 0x3F and 0x7F
  // have the changed byte as their high byte, fall by 256 and are left out.
  image[0x80] = 0x10;
  Rewrite(image);
  Poll(10);
  tools.NarrowClick();
  EXPECT_EQ(tools.Search().Candidates(10), (std::vector<std::int64_t>{0x40, 0x80}));
  image[0x40] = 98;
  Rewrite(image);
  Poll(20);
  // No click was needed: the look that took the new version narrowed by the rule still set. The
  // word at 0x80 did not change this time, so it drops out.
  EXPECT_EQ(tools.Search().Candidates(10), std::vector<std::int64_t>{0x40}) << "narrowed by the new version";
  ASSERT_EQ(tools.CandidateList->topLevelItemCount(), 1);
  const QTreeWidgetItem* row = tools.CandidateList->topLevelItem(0);
  EXPECT_EQ(row->text(0).toStdString(), "000040");
  // The columns after the address hold the value in each version, oldest first.
  EXPECT_EQ(row->text(1).toStdString() + " " + row->text(2).toStdString() + " " + row->text(3).toStdString(),
            "100 99 98");
  EXPECT_EQ(tools.CandidateCountLabel->text().toStdString(), "1 candidate");

  // Moving the page away first makes sure that the offset checked below comes from the double
  // click.
  Model().GoTo(0x800);
  tools.CandidateList->setCurrentItem(tools.CandidateList->topLevelItem(0));
  tools.CandidateListDoubleClick();
  EXPECT_EQ(Model().ViewOffset(), 0x40);

  tools.ResetClick();
  EXPECT_FALSE(tools.Search().started());
  EXPECT_EQ(tools.CandidateList->topLevelItemCount(), 0);
}

// Find Value's "Start Value Changes from these": the first scan of the
// newest version for one value, then each new version narrows as asked.
TEST_F(WatchFile, FindValueStartsValueChangesFromOneValue) {
  // Each call queues the answer for one showing of the dialog, so every click on Find Value needs
  // its own call before it.
  const auto answer = [this](const char* typed) {
    modal.modal_answers.emplace_back([typed](QDialog& shown) {
      auto& dialog = dynamic_cast<TFindValueDlg&>(shown);
      dialog.ValueEdit->setText(QString::fromLatin1(typed));
      dialog.WidthBox->setCurrentIndex(1);  // two bytes
      dialog.StartChangesBtn->click();
      return dialog.result();
    });
  };
  // Asked before any file is watched, so this gives the first of the two messages expected below.
  answer("1000");
  Click("FindValueItem");
  // 1000 as u16 at 0x100 and 0x300; later the one at 0x100 goes up by 12.
  Bytes image = first;
  for (const std::size_t at : {0x100, 0x300}) {
    // 1000 is 0x03E8, stored low byte first.
    image[at] = 0xE8;
    image[at + 1] = 0x03;
  }
  StartWatching(image);
  // The range is refused with the second message; the single value after it is accepted and adds
  // none.
  answer("999..1001");
  Click("FindValueItem");
  answer("1000");
  Click("FindValueItem");
  EXPECT_EQ(modal.messages, (std::vector<std::string>{
                                "The value search needs a version of a watched file (File > Watch File...)",
                                "Value Changes start from one value, not a range"}));
  EXPECT_TRUE(tools.ValueChangesDlg->isVisible());
  EXPECT_EQ(tools.Search().Candidates(10), (std::vector<std::int64_t>{0x100, 0x300}));
  // The two-byte width chosen in Find Value carries over, so later versions are compared at the
  // same width.
  EXPECT_EQ(tools.ValueWidthBox->currentIndex(), 1);
  EXPECT_EQ(tools.CandidateCountLabel->text().toStdString(), "2 candidates");
  EXPECT_EQ(Model().LastMatch(), std::nullopt) << "nothing was searched in the panes";
  tools.ValueRuleBox->setCurrentIndex(0);  // changed by
  tools.ValueNumberEdit->setText(QStringLiteral("12"));
  // 0xF4 is 0xE8 + 12, so the word becomes 1012 with its high byte unchanged. The word at 0x300
  // stays at 1000 and fails the rule.
  image[0x100] = 0xF4;
  Rewrite(image);
  Poll(10);
  EXPECT_EQ(tools.Search().Candidates(10), std::vector<std::int64_t>{0x100});
}

}  // namespace
}  // namespace pkb::ui::testing
