// The real dialogs behind the modal interface: the open and save dialogs with
// their filters, and the About box. Each is shown modally and driven from a
// timer, as a person would answer it.
#include "app/file_dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTest>
#include <algorithm>
#include <set>

#include "app/about_box.h"
#include "app/qt_modal_interaction.h"
#include "ui_support.h"

namespace pkb::ui::testing {
namespace {

// The names the dialog lists in its folder, once its model has read the folder.
std::set<std::string> Listed(QFileDialog& dialog) {
  // Rows are read through the proxy because the name filter shows there; the file model beneath it
  // is needed to turn the folder's path into an index.
  auto* proxy = qobject_cast<QSortFilterProxyModel*>(dialog.proxyModel());
  std::set<std::string> names;
  QElapsedTimer waited;
  waited.start();
  // QFileSystemModel reads folders on a thread of its own and adds the rows through events, so the
  // loop has to run the event loop while it waits. After five seconds it gives up and returns the
  // empty set.
  while (waited.elapsed() < 5000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    const auto* model = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
    // The root is looked up afresh on every pass, since a model index must not be kept across
    // event processing that may change the model.
    const QModelIndex root = proxy->mapFromSource(model->index(dialog.directory().absolutePath()));
    // A folder not read yet and one where nothing passes the filter look alike here, so an
    // expected empty listing would cost the full five seconds.
    if (proxy->rowCount(root) == 0) continue;
    names.clear();
    for (int row = 0; row < proxy->rowCount(root); ++row)
      names.insert(proxy->index(row, 0, root).data().toString().toStdString());
    return names;
  }
  return names;
}

// Stands in for a person picking a filter. setCurrentIndex does not emit the activated signals,
// which are kept for choices made by the user, so both are emitted by hand. The ASSERT leaves this
// helper and not the calling test.
void ChooseFilter(QFileDialog& dialog, int index) {
  auto* filters = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(filters, nullptr);
  filters->setCurrentIndex(index);
  emit filters->activated(index);
  emit filters->textActivated(filters->currentText());
}

class RealDialogs : public ::testing::Test {
 protected:
  // googletest builds a new fixture object for each test, so files written by one test are not
  // listed in another.
  pkb::testing::TempFolder folder;
};

// A completion list that is open when the dialog closes goes with it (left
// behind, it swallowed the next click on the main window).
TEST_F(RealDialogs, OpenDialogLeavesNoCompletionListBehind) {
  for (const char* name : {"PARK.SV4", "PARK.SV4DECODED"}) folder.Write(name, {1});
  // Built here rather than through QtModalInteraction, so that the dialog and its popup still
  // exist when the popup is examined after Choose has returned.
  FilteredFileDialog dialog(QFileDialog::AcceptOpen, OpenFileFilters(), kFirstOpenFilter);
  QAbstractItemView* popup = nullptr;
  bool popup_was_open = false;
  std::string typed;
  // Registered before Choose, because Choose does not return until the dialog has been answered.
  // The callback runs inside that call, so it may use the locals by reference.
  WhenShown([&](QDialog&) {
    Listed(dialog);  // the folder is read, so the completer has names to offer
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    popup = name->completer()->popup();
    // Real key presses are needed: a QLineEdit opens its completion list for typed text, not for
    // setText.
    QTest::keyClicks(name, QString::fromStdString(folder.File("PARK.SV")));
    QElapsedTimer waited;
    waited.start();
    while (!popup->isVisible() && waited.elapsed() < 3000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    // Both values are copied before setText replaces the typed name and the dialog closes.
    popup_was_open = popup->isVisible();
    typed = name->text().toStdString();
    name->setText(QString::fromStdString(folder.File("PARK.SV4")));
    // QFileDialog makes accept() protected, so the slot is invoked by name. Where a callback holds
    // a plain QDialog reference it can call accept() directly.
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  EXPECT_EQ(dialog.Choose(QString::fromStdString(folder.File("OLD.SV4"))), folder.File("PARK.SV4"));
  // The text is still exactly what was typed, so the completer offers names without filling one
  // in.
  EXPECT_EQ(typed, folder.File("PARK.SV"));
  // Without this check the last expectation would also pass if the list had never opened.
  EXPECT_TRUE(popup_was_open) << "no completion list to check";
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->isVisible());
}

TEST_F(RealDialogs, OpenDialogShowsItsFiltersAndListsByMaskIgnoringCase) {
  // The names mix upper and lower case, and include one with a foreign extension and one with no
  // extension at all.
  for (const char* name : {"PARK.SV4", "park.sv4decoded", "RIDE.TD4", "Ride.td4ENCODED", "notes.txt", "NOEXT"})
    folder.Write(name, {1});
  FilteredFileDialog dialog(QFileDialog::AcceptOpen, OpenFileFilters(), kFirstOpenFilter);
  std::vector<std::string> shown;
  std::vector<std::set<std::string>> listed;
  WhenShown([&](QDialog&) {
    auto* filters = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    for (int i = 0; i < filters->count(); ++i) shown.push_back(filters->itemText(i).toStdString());
    // Taken before any ChooseFilter call, so it shows what the initial filter kFirstOpenFilter
    // lets through.
    listed.push_back(Listed(dialog));  // saved games first
    // Index 0 is the track filter and 2 is all files; index 1, the saved games, is covered by the
    // listing above.
    for (const int filter : {0, 2}) {
      ChooseFilter(dialog, filter);
      listed.push_back(Listed(dialog));
    }
    dialog.reject();
  });
  // The test sets no directory itself: the folder comes from the path handed to Choose, though
  // PARK.SV4 is proposed and not chosen. A rejected dialog gives nullopt.
  EXPECT_EQ(dialog.Choose(QString::fromStdString(folder.File("PARK.SV4"))), std::nullopt);
  EXPECT_EQ(shown, (std::vector<std::string>{"Track Files (*.TD4)", "Save Files (*.SV4)", "All Files (*.*)"}));
  ASSERT_EQ(listed.size(), 3u);
  // The label reads *.SV4, yet park.sv4decoded is listed too, so the mask in force is wider than
  // the text shown and ignores case.
  EXPECT_EQ(listed[0], (std::set<std::string>{"PARK.SV4", "park.sv4decoded"}));
  EXPECT_EQ(listed[1], (std::set<std::string>{"RIDE.TD4", "Ride.td4ENCODED"}));
  // All six files, NOEXT included, although a literal *.* would demand a dot in the name.
  EXPECT_EQ(listed[2].size(), 6u);
}

TEST_F(RealDialogs, OpenDialogRemembersTheLastNameAndFilter) {
  const std::string track = folder.Write("RIDE.TD4", {1});
  folder.Write("PARK.SV4", {1});
  // Both showings go through this one object, so what the first one chose can be seen in the
  // second.
  QtModalInteraction modal;
  WhenShown([&](QDialog& dialog) {
    auto& files = static_cast<QFileDialog&>(dialog);
    // The track filter is not the one the open dialog starts with, so finding it again below
    // cannot be the default at work.
    ChooseFilter(files, 0);
    files.selectFile(QString::fromStdString(track));
    dialog.accept();
  });
  EXPECT_EQ(modal.ChooseFileToOpen(), track);
  std::string filter_shown;
  std::string name_shown;
  WhenShown([&](QDialog& dialog) {
    auto& files = static_cast<QFileDialog&>(dialog);
    // Read before reject(), while the dialog still stands as it was opened.
    filter_shown = files.selectedNameFilter().toStdString();
    name_shown = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text().toStdString();
    files.reject();
  });
  EXPECT_EQ(modal.ChooseFileToOpen(), std::nullopt);
  EXPECT_EQ(filter_shown, "Track Files (*.TD4)");
  // The edit holds the bare name, although the file was selected by its full path.
  EXPECT_EQ(name_shown, "RIDE.TD4");
}

TEST_F(RealDialogs, OpenDialogAcceptsTheNameOfAMissingFile) {
  QtModalInteraction modal;
  const std::string missing = folder.File("MISSING.SV4");
  WhenShown([&](QDialog& dialog) {
    auto& files = static_cast<QFileDialog&>(dialog);
    // The name typed next has no folder, so the dialog resolves it against this directory.
    files.setDirectory(QString::fromStdString(folder.path().string()));
    files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("MISSING.SV4"));
    dialog.accept();
  });
  // Nothing was written under this name. A QFileDialog restricted to existing files would put up a
  // warning and stay open; this one returns the full path and leaves the missing file to the
  // caller.
  EXPECT_EQ(modal.ChooseFileToOpen(), missing);
}

TEST_F(RealDialogs, SaveDialogProposesTheNameAndReplacesWithoutAQuestion) {
  // The file has to exist, or there would be nothing for a replace question to ask about.
  const std::string existing = folder.Write("PARK.SV4DECODED", {1});
  QtModalInteraction modal;
  std::string proposed;
  WhenShown([&](QDialog& dialog) {
    auto& files = static_cast<QFileDialog&>(dialog);
    proposed = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text().toStdString();
    EXPECT_EQ(files.nameFilters(), QStringList{QStringLiteral("All Files (*.*)")});
    // Accepts the proposal untouched, so the path returned must be the one passed in.
    dialog.accept();
  });
  EXPECT_EQ(modal.ChooseFileToSave(existing), existing);  // no question stopped it
  EXPECT_EQ(proposed, "PARK.SV4DECODED");
}

TEST_F(RealDialogs, PatchSaveDialogOffersTheFormatsAndTheNameFollowsTheFilter) {
  QtModalInteraction modal;
  // The name has two extensions on purpose: a change of format may replace the last one but must
  // keep .SV4DECODED.
  const std::string proposed = folder.File("B.SV4DECODED.bps");
  std::vector<std::string> shown;
  std::vector<std::string> names;
  // Reads the edit at the moment of the call, so calls on both sides of ChooseFilter record the
  // name before and after.
  const auto name_of = [](QFileDialog& files) {
    return files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text().toStdString();
  };
  WhenShown([&](QDialog& dialog) {
    auto& files = static_cast<QFileDialog&>(dialog);
    for (const QString& filter : files.nameFilters()) shown.push_back(filter.toStdString());
    names.push_back(name_of(files));
    ChooseFilter(files, 1);
    names.push_back(name_of(files));
    dialog.accept();
  });
  // The result pairs the path with the index of the chosen filter: 1 is IPS, counted from 0 in the
  // order checked on the next line.
  EXPECT_EQ(modal.ChoosePatchToSave(proposed), (ChosenFile{folder.File("B.SV4DECODED.ips"), 1}));
  EXPECT_EQ(shown, (std::vector<std::string>{"BPS Patch (*.bps)", "IPS Patch (*.ips)", "Text Patch (*.txt)"}));
  EXPECT_EQ(names, (std::vector<std::string>{"B.SV4DECODED.bps", "B.SV4DECODED.ips"}));
  // The filter stays chosen, and the next proposal takes its extension.
  WhenShown([&](QDialog& dialog) {
    // Adds a third name to the two already compared, which is why the final check looks at
    // names.back().
    names.push_back(name_of(static_cast<QFileDialog&>(dialog)));
    dialog.reject();
  });
  // The same .bps proposal goes in again, so the .ips seen in the edit comes from the remembered
  // filter.
  EXPECT_EQ(modal.ChoosePatchToSave(proposed), std::nullopt);
  EXPECT_EQ(names.back(), "B.SV4DECODED.ips");
}

TEST_F(RealDialogs, PatchOpenDialogListsThePatchesOfEveryFormat) {
  for (const char* name : {"a.bps", "B.IPS", "c.txt", "PARK.SV4", "notes.doc"}) folder.Write(name, {1});
  FilteredFileDialog dialog(QFileDialog::AcceptOpen, PatchOpenFilters(), 0);
  // Choose gets an empty name below, so no path carries the folder and it must be set here.
  dialog.setDirectory(QString::fromStdString(folder.path().string()));
  std::set<std::string> listed;
  WhenShown([&](QDialog&) {
    listed = Listed(dialog);
    dialog.reject();
  });
  EXPECT_EQ(dialog.Choose(QString()), std::nullopt);
  // One filter covers all three formats at once, and B.IPS shows that its masks ignore case too.
  EXPECT_EQ(listed, (std::set<std::string>{"a.bps", "B.IPS", "c.txt"}));
}

TEST_F(RealDialogs, AboutBoxOpensWithOkFocusedAndCloses) {
  TAboutBox about;
  EXPECT_EQ(about.windowTitle(), "About");
  EXPECT_EQ(about.size(), QSize(362, 227));
  const QStringList lines = about.Memo1->toPlainText().split(QLatin1Char('\n'));
  // An ASSERT, because the checks below index as far as lines[15].
  ASSERT_EQ(lines.size(), 21);
  EXPECT_EQ(lines[0], "WARNING: This is not a \"release\" version. ");
  EXPECT_EQ(lines[13], "checking whatsoever in this program.");
  EXPECT_EQ(lines[15], "distributors of the game.");
  EXPECT_EQ(about.ProductName->text(), "PKB RLE Decoder/Encoder");
  EXPECT_EQ(about.Version->text(), "Version [Not for Public Release]");
  bool ok_focused = false;
  WhenShown([&](QDialog& dialog) {
    // focusWidget() gives the child that holds the focus within this window, even if the window
    // system has not made the window active.
    ok_focused = dialog.focusWidget() == about.OKButton;
    QTest::keyClick(&dialog, Qt::Key_Return);
  });
  EXPECT_EQ(about.exec(), kModalResultOk);
  EXPECT_TRUE(ok_focused);
  const QPoint first_place = about.pos();
  // Moved away from its first place, so that a second showing that placed the box again would be
  // noticed.
  about.move(first_place + QPoint(40, 30));
  WhenShown([](QDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(about.exec(), kModalResultCancel);
  EXPECT_EQ(about.pos(), first_place + QPoint(40, 30)) << "later showings leave it where it was";
}

TEST_F(RealDialogs, MessageBoxHasTheTitleNoIconOneOkAndWrapsCentred) {
  QtModalInteraction modal;
  // Filled in by the callback while the box is open and checked after it has closed. The defaults
  // of icon and wraps are the opposite of what is expected, so a field left unset fails.
  struct Seen {
    std::string title;
    std::string text;
    QMessageBox::Icon icon = QMessageBox::Critical;
    std::vector<std::string> buttons;
    bool wraps = false;
    int width = 0;
    QPoint offset_from_centre;
  } seen;
  // 37 characters and 30 times 9 more make 307, far too long for one line in a box under 600
  // pixels wide.
  std::string text = "Search string found staring at 00012A";
  for (int word = 0; word < 30; ++word) text += " and more";
  WhenShown([&](QDialog& dialog) {
    // A cast to a reference throws if some other kind of dialog was shown.
    auto& box = dynamic_cast<QMessageBox&>(dialog);
    seen.title = box.windowTitle().toStdString();
    seen.text = box.text().toStdString();
    seen.icon = box.icon();
    for (const QAbstractButton* button : box.buttons()) seen.buttons.push_back(button->text().toStdString());
    // The object name is the one Qt itself gives the text label of a QMessageBox. If it is not
    // found, wraps stays false and the test fails without a crash.
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    seen.wraps = label != nullptr && label->wordWrap();
    seen.width = box.frameGeometry().width();
    // The frame is measured with its title bar, against the part of the screen not taken by
    // panels.
    seen.offset_from_centre = box.frameGeometry().center() - box.screen()->availableGeometry().center();
    QTest::keyClick(&box, Qt::Key_Return);
  });
  modal.ShowMessage(text);
  EXPECT_EQ(seen.title, "PKB RLE decoder");
  EXPECT_EQ(seen.text, text);
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  EXPECT_EQ(seen.buttons, std::vector<std::string>{"OK"});
  EXPECT_TRUE(seen.wraps);
  EXPECT_LT(seen.width, 600) << "the long text wraps rather than widening the box";
  // The sum of the horizontal and vertical distances; two pixels leave room for halving odd sizes.
  EXPECT_LE(seen.offset_from_centre.manhattanLength(), 2);
}

TEST(SaveQuestion, EveryAnswerHasAnAccessKeyOfItsOwn) {
  QtModalInteraction modal;
  std::vector<std::string> buttons;
  // A set drops duplicates, so two buttons sharing a key would leave fewer than three entries.
  std::set<QKeySequence> keys;
  WhenShown([&](QDialog& dialog) {
    auto& box = dynamic_cast<QMessageBox&>(dialog);
    for (const QAbstractButton* button : box.buttons()) {
      buttons.push_back(button->text().toStdString());
      // mnemonic() turns the letter after the ampersand into a shortcut: &Save gives Alt+S.
      keys.insert(QKeySequence::mnemonic(button->text()));
    }
    QTest::keyClick(&box, Qt::Key_Escape);
  });
  EXPECT_EQ(modal.AskSaveChanges("PARK.SV4"), SaveChoice::kCancel);
  // The order of the buttons in a box depends on the platform's style, so they are sorted before
  // comparing.
  std::sort(buttons.begin(), buttons.end());
  EXPECT_EQ(buttons, (std::vector<std::string>{"&Cancel", "&Discard", "&Save"}));
  EXPECT_EQ(keys, (std::set<QKeySequence>{QKeySequence(Qt::ALT | Qt::Key_C), QKeySequence(Qt::ALT | Qt::Key_D),
                                          QKeySequence(Qt::ALT | Qt::Key_S)}));
}

}  // namespace
}  // namespace pkb::ui::testing
