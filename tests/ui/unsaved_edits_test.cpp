// The window's side of undo, redo and unsaved edits: the Edit menu and its
// shortcuts from a grid, the edited mark on the name box, and the question
// that Exit, Alt+X, the close box, Open and Clear ask about an edited pane.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "support/bytes.h"
#include "view_support.h"

namespace pkb::ui::testing {
namespace {

using pkb::testing::Bytes;

// Drives undo, redo and the save question through the real window, with synthesized clicks and
// keys, and reads the results back from the panes, the menu items and the name boxes. An edit is
// typed into a grid cell; the dialogs that follow take their answers from the queues in `modal`,
// which have to be filled before the command runs, because a dialog without an answer fails the
// test. The parameterized cases run one edited pane through different commands and answers, and
// the other tests cover the history, the edited mark and two edited panes at once.
class UnsavedEdits : public ViewTest {
 protected:
  // Types `text` and Enter into cell (column, 0) of the pane's grid.
  void EditByte(Pane pane, int column, const char* text) {
    // The click puts the focus in the grid. The focus widget is then looked up anew for each key
    // step, so the keys go wherever the focus is by then.
    QTest::mouseClick(&GridOf(pane), Qt::LeftButton, {}, CellCentre(GridOf(pane), column, 0));
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  // Sends the key to the focused widget and not to the form, so a shortcut has to work from inside
  // the grid. It relies on an earlier EditByte having put the focus there.
  static void PressInFocus(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }
  // Each call also checks that tooltip and italics agree, in both directions: a tooltip left on an
  // unmarked box fails as well.
  [[nodiscard]] bool Marked(Pane pane) const {
    const QLineEdit* box = pane == Pane::kLeft ? form.EditLeftFileName : form.EditRightFileName;
    const bool italic = box->font().italic();
    EXPECT_EQ(box->toolTip() == "edited, not saved", italic) << "the tooltip goes with the italics";
    return italic;
  }
};

TEST_F(UnsavedEdits, AnEditMarksItsPaneAndTheEditMenuTakesItBackAndMakesItAgain) {
  OpenBytes(Pane::kLeft, "A.SV4", Bytes(32, 0x10));
  OpenBytes(Pane::kRight, "B.SV4", Bytes(32, 0x10));
  EXPECT_FALSE(IsEnabled("UndoItem"));
  EditByte(Pane::kLeft, 2, "ab");
  EXPECT_EQ(PaneBytes(Pane::kLeft)[2], 0xAB);
  EXPECT_TRUE(Marked(Pane::kLeft));
  EXPECT_FALSE(Marked(Pane::kRight));
  EXPECT_EQ(NameBox(Pane::kLeft), "A.SV4") << "the name stays as it was";
  EXPECT_TRUE(IsEnabled("UndoItem"));
  EXPECT_FALSE(IsEnabled("RedoItem"));

  PressInFocus(Qt::Key_Z, Qt::ControlModifier);  // from the grid: the menu's shortcut, not a typed 0
  // Comparing the whole pane also shows that Ctrl+Z typed nothing into another cell.
  EXPECT_EQ(PaneBytes(Pane::kLeft), Bytes(32, 0x10));
  EXPECT_EQ(form.LeftStringGrid->Cell(2, 0), "10");
  EXPECT_FALSE(Marked(Pane::kLeft));
  EXPECT_FALSE(IsEnabled("UndoItem"));
  EXPECT_TRUE(IsEnabled("RedoItem"));

  PressInFocus(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(PaneBytes(Pane::kLeft)[2], 0xAB);
  EXPECT_EQ(form.LeftStringGrid->Cell(2, 0), "AB");
  EXPECT_TRUE(Marked(Pane::kLeft));
  // The edit is taken back by the menu this time, so that Ctrl+Shift+Z, the second shortcut for
  // Redo, has something to make again.
  Click("UndoItem");
  PressInFocus(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(PaneBytes(Pane::kLeft)[2], 0xAB);
  EXPECT_FALSE(IsEnabled("RedoItem"));
}

TEST_F(UnsavedEdits, OpenClearDecodeAndSaveEachEndTheMarkOrTheHistoryAsTheyShould) {
  const std::string path = OpenBytes(Pane::kLeft, "A.SV4", {0x00, 0x41, 0, 0, 0, 0});
  EditByte(Pane::kLeft, 1, "42");
  Click("DecodeLeftBtn");
  EXPECT_TRUE(Marked(Pane::kLeft)) << "the decoded image is made from unsaved bytes";
  // Decoding ends the history but not the mark: the edit can no longer be undone, yet the pane
  // still differs from any saved file.
  EXPECT_FALSE(IsEnabled("UndoItem"));
  modal.save_answers.emplace_back(path);
  Click("SaveLeftBtn");
  EXPECT_FALSE(Marked(Pane::kLeft));
  // The save has just ended the mark, so a new edit is needed for Clear to have something to ask
  // about.
  EditByte(Pane::kLeft, 0, "00");
  modal.save_choices.push_back(SaveChoice::kDiscard);
  Click("ClearLeftItem");
  EXPECT_FALSE(Marked(Pane::kLeft));
  EXPECT_FALSE(IsEnabled("UndoItem"));
}

struct QuestionCase {
  const char* name;
  const char* command;  // a control, "AltX" or "CloseBox"
  SaveChoice choice;
  // Read only as "a file was written": true just in kSave rows whose save dialog gets a path,
  // false in all others.
  bool save_dialog_answered;
  // Whether the command goes on after the question. kCancel stops it, and so does kSave when the
  // save dialog is cancelled.
  bool proceeds;
};

class SaveQuestion : public UnsavedEdits, public ::testing::WithParamInterface<QuestionCase> {
 protected:
  void Run(const char* command) {
    // The std::string makes this a comparison of text; two plain char pointers would compare
    // addresses.
    if (command == std::string("AltX"))
      QTest::keyClick(&form, Qt::Key_X, Qt::AltModifier);
    else if (command == std::string("CloseBox"))
      form.close();
    else
      Click(command);
  }
};

TEST_P(SaveQuestion, IsAskedForAnEditedPaneAndItsAnswerDecides) {
  const QuestionCase& c = GetParam();
  const std::string path = OpenBytes(Pane::kLeft, "PARK.SV4", Bytes(16, 0x10));
  EditByte(Pane::kLeft, 0, "EE");
  modal.save_choices.push_back(c.choice);
  const std::string saved_path = folder.File("SAVED.SV4");
  // Queued only for kSave, since the other choices show no save dialog and the leftover answer
  // would fail the check for empty queues below.
  if (c.choice == SaveChoice::kSave)
    modal.save_answers.push_back(c.save_dialog_answered ? std::optional(saved_path) : std::nullopt);
  if (c.command == std::string("OpenLeftBtn") && c.proceeds) modal.open_answers.emplace_back(std::nullopt);  // otherwise no open dialog may show

  Run(c.command);
  const bool opens = c.command == std::string("OpenLeftBtn");
  const bool clears = c.command == std::string("ClearLeftItem");
  // Only the question at exit names the pane: both panes may hold the same name then.
  EXPECT_EQ(modal.asked_to_save, std::vector<std::string>{opens || clears ? "PARK.SV4" : "PARK.SV4 (left pane)"});
  // An answer still queued would mean that an expected dialog never appeared.
  EXPECT_TRUE(modal.save_choices.empty() && modal.save_answers.empty() && modal.open_answers.empty());
  if (c.choice == SaveChoice::kSave) {
    EXPECT_EQ(modal.proposed_save_names, std::vector<std::string>{path});
  }
  Bytes edited(16, 0x10);
  edited[0] = 0xEE;
  if (c.save_dialog_answered) {
    EXPECT_EQ(pkb::testing::TempFolder::Read(saved_path), edited);
  }
  // ExitDiscard gives true, as nothing was saved and nothing cleared; ClearDiscard gives false
  // because the edited bytes are gone; in the rows that save, the written file ends the mark.
  EXPECT_EQ(Marked(Pane::kLeft), !c.save_dialog_answered && !(clears && c.proceeds))
      << "discarded edits stay in the pane";

  if (!opens && !clears) {
    EXPECT_EQ(form.isVisible(), !c.proceeds);
  }
  if (clears) {
    EXPECT_EQ(PaneBytes(Pane::kLeft), c.proceeds ? Bytes{} : edited);
  }
  // Holds for all Open rows: kCancel never reaches the open dialog, and in the others that dialog
  // is answered with nullopt.
  if (opens) {
    EXPECT_EQ(PaneBytes(Pane::kLeft), edited) << "the cancelled open dialog keeps the pane";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SaveQuestion,
    ::testing::Values(QuestionCase{"ExitSave", "ExitItem", SaveChoice::kSave, true, true},
                      QuestionCase{"ExitSaveDialogCancelled", "ExitItem", SaveChoice::kSave, false, false},
                      QuestionCase{"ExitDiscard", "ExitItem", SaveChoice::kDiscard, false, true},
                      QuestionCase{"ExitCancel", "ExitItem", SaveChoice::kCancel, false, false},
                      QuestionCase{"DoorButtonCancel", "SpeedButton3", SaveChoice::kCancel, false, false},
                      QuestionCase{"AltXDiscard", "AltX", SaveChoice::kDiscard, false, true},
                      QuestionCase{"AltXCancel", "AltX", SaveChoice::kCancel, false, false},
                      QuestionCase{"CloseBoxCancel", "CloseBox", SaveChoice::kCancel, false, false},
                      QuestionCase{"CloseBoxSave", "CloseBox", SaveChoice::kSave, true, true},
                      QuestionCase{"OpenSave", "OpenLeftBtn", SaveChoice::kSave, true, true},
                      QuestionCase{"OpenDiscard", "OpenLeftBtn", SaveChoice::kDiscard, false, true},
                      QuestionCase{"OpenCancel", "OpenLeftBtn", SaveChoice::kCancel, false, false},
                      QuestionCase{"ClearSave", "ClearLeftItem", SaveChoice::kSave, true, true},
                      QuestionCase{"ClearDiscard", "ClearLeftItem", SaveChoice::kDiscard, false, true},
                      QuestionCase{"ClearCancel", "ClearLeftItem", SaveChoice::kCancel, false, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(UnsavedEdits, CleanPanesAreNotAskedAboutAndEachEditedPaneIsAskedInTurn) {
  OpenBytes(Pane::kLeft, "A.SV4", Bytes(16, 1));
  OpenBytes(Pane::kRight, "B.SV4", Bytes(16, 1));
  modal.open_answers.emplace_back(std::nullopt);
  Click("OpenLeftBtn");
  // This also takes the file name from the right pane, which is why the question below calls it
  // "the right pane" and not "B.SV4 (right pane)".
  Click("ClearRightItem");
  EXPECT_TRUE(modal.asked_to_save.empty());

  EditByte(Pane::kLeft, 0, "02");
  EditByte(Pane::kRight, 0, "03");
  // The left pane's discard is not enough to exit: the cancel for the right pane still keeps the
  // window open.
  modal.save_choices = {SaveChoice::kDiscard, SaveChoice::kCancel};
  Click("ExitItem");
  EXPECT_EQ(modal.asked_to_save, (std::vector<std::string>{"A.SV4 (left pane)", "the right pane"}));
  EXPECT_TRUE(form.isVisible());
  // The record only grows, so it is emptied before the second Exit. That one asks about both panes
  // again, as the earlier discard left the left pane edited.
  modal.asked_to_save.clear();
  modal.save_choices = {SaveChoice::kDiscard, SaveChoice::kDiscard};
  Click("ExitItem");
  EXPECT_EQ(modal.asked_to_save, (std::vector<std::string>{"A.SV4 (left pane)", "the right pane"}));
  EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace pkb::ui::testing
