// The hex-compare tools: files from the command line and from drops, Go To
// Offset, Find Next and Find Previous, and the tooltips of the cells, the name
// boxes and the jump arrows.
#include <QApplication>
#include <QDropEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <QWindow>
#include <filesystem>
#include <tuple>

#include "app/command_line.h"
#include "base/hex_text.h"
#include "hexview/go_to_dialog.h"
#include "support/bytes.h"
#include "view_support.h"
#include "widgets/modal_interaction.h"
#include "widgets/tooltips.h"

namespace pkb::ui::testing {
namespace {

using pkb::testing::Bytes;
using Action = CommandLine::Action;

// Help is honoured even after a file name. A double dash ends the options, so a later "--help" is
// a file, and a single dash is a file name too. A third file is a usage error that leaves the list
// of files empty.
TEST(CommandLineArguments, NameUpToTwoPanesOrAskForHelpOrTheVersion) {
  const struct {
    std::vector<std::string> arguments;
    Action action;
    std::vector<std::string> files;
  } cases[] = {
      {{}, Action::kRun, {}},
      {{"a.SV4"}, Action::kRun, {"a.SV4"}},
      {{"a.SV4", "b.SV4"}, Action::kRun, {"a.SV4", "b.SV4"}},
      {{"a.SV4", "b.SV4", "c.SV4"}, Action::kUsageError, {}},
      {{"--help"}, Action::kHelp, {}},
      {{"a.SV4", "-h"}, Action::kHelp, {}},
      {{"--version"}, Action::kVersion, {}},
      {{"--bogus"}, Action::kUsageError, {}},
      {{"--", "-odd.SV4", "--help"}, Action::kRun, {"-odd.SV4", "--help"}},
      {{"-"}, Action::kRun, {"-"}},
  };
  for (const auto& c : cases) {
    const CommandLine parsed = ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.action, c.action) << c.arguments.size();
    EXPECT_EQ(parsed.files, c.files);
    // An error text is expected exactly when the action is a usage error.
    EXPECT_EQ(parsed.error.empty(), c.action != Action::kUsageError);
  }
}

class FilesFromOutside : public WindowTest {};

TEST_F(FilesFromOutside, NamedFilesOpenIntoTheirPanesAndAMissingOneShowsTheErrorBox) {
  // The end of each name decides the button its pane offers: a packed file can be decoded, and one
  // that ends in DECODED can be encoded.
  const std::string left = folder.Write("PARK.SV4", Bytes{1, 2, 3});
  const std::string right = folder.Write("ride.TD4DECODED", Bytes{4, 5});
  form.OpenFileIntoPane(Pane::kLeft, left);
  form.OpenFileIntoPane(Pane::kRight, right);
  EXPECT_EQ(NameBox(Pane::kLeft), "PARK.SV4");
  EXPECT_EQ(PaneBytes(Pane::kRight), (Bytes{4, 5}));
  EXPECT_TRUE(IsEnabled("DecodeLeftBtn"));
  EXPECT_TRUE(IsEnabled("EncodeRightBtn"));  // as a confirmed Open would
  EXPECT_EQ(form.LeftStringGrid->Cell(2, 0), "03");

  // File only builds the path and nothing is written there, so the open fails and the box gives
  // the system's reason on its second line.
  form.OpenFileIntoPane(Pane::kLeft, folder.File("missing.SV4"));
  EXPECT_EQ(modal.errors, (std::vector<std::string>{"Cannot open file " + folder.File("missing.SV4") +
                                                    ".\nNo such file or directory."}));
  EXPECT_EQ(PaneBytes(Pane::kLeft), (Bytes{1, 2, 3}));  // the pane is as it was
}

TEST_F(FilesFromOutside, ANamedFileGetsItsFullPathAsAChosenOneDoes) {
  folder.Write("PARK.SV4", Bytes{1});
  // The current folder belongs to the whole process, so it is put back before the checks, one of
  // which may fail.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  // No folder "sub" exists, so the system could not open this path as it stands. The dots have to
  // be resolved in the text of the path first.
  form.OpenFileIntoPane(Pane::kLeft, "./sub/../PARK.SV4");
  std::filesystem::current_path(before);
  EXPECT_EQ(Model().Document(Pane::kLeft).file_name, folder.File("PARK.SV4"));
  EXPECT_EQ(NameBox(Pane::kLeft), "PARK.SV4");
}

class DroppedFiles : public FilesFromOutside {
 protected:
  // Drops the files at the centre of `target`; whether the drop was taken.
  bool Drop(QWidget* target, const QList<QUrl>& urls) {
    // The events go to the window's client area and not to the target itself, so the pane has to
    // be found from the position alone.
    QWidget* client = form.centralWidget();
    QMimeData data;
    data.setUrls(urls);
    // geometry() is relative to the target's parent, so this is a point of the client area for a
    // direct child of it.
    const QPoint at = target->geometry().center();
    // A drag first asks whether it may enter and only then drops, and the same data serves both
    // events. Drop returns true only if both were accepted.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(client, &enter);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(client, &dropped);
    return enter.isAccepted() && dropped.isAccepted();
  }
  bool Drop(QWidget* target, const std::vector<std::string>& files) {
    QList<QUrl> urls;
    // The path is read as UTF-8 here, so a name with other bytes needs the overload that takes
    // URLs.
    for (const std::string& file : files) urls << QUrl::fromLocalFile(QString::fromStdString(file));
    return Drop(target, urls);
  }
};

TEST_F(DroppedFiles, OpenIntoThePaneDroppedOnOrLeftThenRight) {
  const std::string a = folder.Write("a.SV4", Bytes{0xA});
  const std::string b = folder.Write("b.SV4", Bytes{0xB});
  EXPECT_TRUE(Drop(form.RightStringGrid, {a}));
  EXPECT_EQ(PaneBytes(Pane::kRight), Bytes{0xA});
  // The name box counts as part of its pane, just as the grid does.
  EXPECT_TRUE(Drop(form.EditLeftFileName, {b}));
  EXPECT_EQ(PaneBytes(Pane::kLeft), Bytes{0xB});
  // With several files the place no longer matters: the first goes left and the second right, even
  // over the right grid. The third is ignored.
  EXPECT_TRUE(Drop(form.RightStringGrid, {a, b, a}));
  EXPECT_EQ(PaneBytes(Pane::kLeft), Bytes{0xA});
  EXPECT_EQ(PaneBytes(Pane::kRight), Bytes{0xB});
  EXPECT_FALSE(Drop(form.SkipBtn, {b}));  // not a pane
  EXPECT_EQ(PaneBytes(Pane::kLeft), Bytes{0xA});
}

TEST_F(DroppedFiles, ANameThatIsNotUtf8OpensByItsBytes) {
  // FF and FE never occur in UTF-8, so a path that passed through a text conversion would no
  // longer name this file.
  const std::string odd = folder.Write("\xFF\xFEpark.SV4", Bytes{0xC, 0xD});
  // What a file manager puts in the drag: the name's bytes percent-encoded.
  const QByteArray encoded = "file://" + QByteArray::fromStdString(odd).toPercentEncoding("/");
  EXPECT_TRUE(Drop(form.LeftStringGrid, QList<QUrl>{QUrl::fromEncoded(encoded)}));
  EXPECT_EQ(modal.errors, std::vector<std::string>{});
  EXPECT_EQ(PaneBytes(Pane::kLeft), (Bytes{0xC, 0xD}));
  // The stored name must keep the raw bytes, or a later save would propose a different file.
  EXPECT_EQ(Model().Document(Pane::kLeft).file_name, odd);
}

class GoTo : public ViewTest {
 protected:
  // The next showing of the go-to dialog: `typed`, then OK.
  void Answer(const char* typed) {
    // The answer is only queued here and runs when the dialog is shown, so Answer must come before
    // the click. It keeps the pointer and not the text, so the string has to live until then.
    modal.modal_answers.emplace_back([typed](QDialog& shown) {
      // A cast to a reference throws if some other dialog is shown, so the test cannot go on with
      // the wrong one.
      auto& dialog = dynamic_cast<TGoToDlg&>(shown);
      dialog.OffsetEdit->setText(QString::fromLatin1(typed));
      dialog.OKBtn->click();
      return dialog.result();
    });
  }
};

TEST_F(GoTo, TheOffsetsRowBecomesRowZeroAndItsCellCurrent) {
  // 1000 bytes fill 62 rows and half of another. The last page of 16 rows thus starts at row 47,
  // which is offset 752.
  SetPanes(Filled(1000, 1), Filled(300, 2));
  // The grid with the focus is the one whose current cell is checked, and it is the shorter pane
  // that has it.
  form.RightStringGrid->setFocus();
  const struct {
    const char* typed;
    std::int64_t view_offset;
    GridCell cell;
    // The scroll bar stands at the address itself and not at the start of its row: 499 for 1F3,
    // whose row begins at 496.
    int thumb;
  } cases[] = {
      {"1F3", 0x1F0, {3, 0}, 499},
      {"#500", 496, {4, 0}, 500},
      {"0x10", 0x10, {0, 0}, 16},
      {"FFFFFF", 752, {7, 15}, 999},  // past both ends: the last page, at the last byte
  };
  // The rows share one window, so each jump starts from where the one before it ended.
  for (const auto& c : cases) {
    Answer(c.typed);
    Click("GoToItem");
    EXPECT_EQ(Model().ViewOffset(), c.view_offset) << c.typed;
    EXPECT_EQ(form.RowAddressStringGrid->Cell(0, 0), HexOffset(c.view_offset)) << c.typed;
    EXPECT_EQ(form.RightStringGrid->CurrentCell(), c.cell) << c.typed;
    EXPECT_EQ(Model().SelectedCell(), c.cell) << c.typed;
    EXPECT_EQ(Thumb(), c.thumb) << c.typed;
  }
  EXPECT_EQ(forms.MainForm->findChild<TGoToDlg*>(), nullptr);  // a window of its own
}

TEST_F(GoTo, InvalidInputKeepsTheDialogOpenWithItsErrorLineAndTheTextIsKept) {
  SetPanes(Filled(1000, 1), Filled(1000, 1), 0x40);
  modal.modal_answers.emplace_back([](QDialog& shown) {
    auto& dialog = dynamic_cast<TGoToDlg&>(shown);
    // The blank between the digits is what makes this invalid.
    dialog.OffsetEdit->setText(QStringLiteral("12 34"));
    dialog.OKBtn->click();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_FALSE(dialog.Edit2->isHidden());
    EXPECT_EQ(dialog.Edit2->text().toStdString(), "Invalid offset, please try again.");
    // OK has left the dialog open, so it is closed by Cancel, and the page must then still be at
    // 0x40.
    dialog.CancelBtn->click();
    return dialog.result();
  });
  Click("GoToItem");
  EXPECT_EQ(Model().ViewOffset(), 0x40);
  // The second showing checks that the rejected text is still in the box, although the dialog was
  // cancelled.
  modal.modal_answers.emplace_back([](QDialog& shown) {
    EXPECT_EQ(dynamic_cast<TGoToDlg&>(shown).OffsetEdit->text().toStdString(), "12 34");
    return kModalResultCancel;
  });
  Click("GoToItem");
}

class FindSteps : public ViewTest {
 protected:
  // The page and the framed match after each step.
  using Seen = std::tuple<std::int64_t, bool, bool>;  // the view offset, the left and the right frame
  Seen Now() const {
    return {Model().ViewOffset(), form.LeftStringGrid->HasMatchFrame(), form.RightStringGrid->HasMatchFrame()};
  }
};

TEST_F(FindSteps, NextAndPreviousWalkTheMatchesOfBothPanesWithoutWrapping) {
  // 41 42 at 0x20 (left), 0x130 (right), 0x500 (both: the left one counts).
  ByteBuffer left = Filled(0x600, 0), right = Filled(0x600, 0);
  // The matches start on multiples of 16, so the view offset after a step is the address of the
  // match itself.
  for (const auto& [pane, at] : {std::pair{&left, 0x20}, {&right, 0x130}, {&left, 0x500}, {&right, 0x500}}) {
    pane->data()[at] = 0x41;
    pane->data()[at + 1] = 0x42;
  }
  SetPanes(left, right);
  AnswerSearch("4142");  // before any Find, Find Next asks for the pattern
  Click("FindNextItem");
  EXPECT_EQ(modal.shown_dialogs, (std::vector<std::string>{"SearchDlg"}));
  EXPECT_EQ(modal.messages, (std::vector<std::string>{"Search string found staring at 000020"}));
  EXPECT_EQ(Now(), (Seen{0x20, true, false}));

  // From 0x20 the steps go on to 0x130 and 0x500, find nothing further, and then go back through
  // 0x130 to 0x20, where again nothing is left. A failed step moves neither the page nor the
  // frame.
  std::vector<Seen> steps;
  for (const char* item :
       {"FindNextItem", "FindNextItem", "FindNextItem", "FindPreviousItem", "FindPreviousItem", "FindPreviousItem"}) {
    Click(item);
    steps.push_back(Now());
  }
  EXPECT_EQ(steps, (std::vector<Seen>{{0x130, false, true},
                                      {0x500, true, false},
                                      {0x500, true, false},  // nothing after: the page and frame stay
                                      {0x130, false, true},
                                      {0x20, true, false},
                                      {0x20, true, false}}));
  // Steps that succeed are silent: only the first search and the two failed steps, one at each
  // end, show a message.
  EXPECT_EQ(modal.messages, (std::vector<std::string>{"Search string found staring at 000020",
                                                      "Search string not found.", "Search string not found."}));
  // The pattern is remembered, so the search dialog appeared for the first step alone.
  EXPECT_EQ(modal.shown_dialogs.size(), 1u);
}

TEST_F(FindSteps, TheMatchFrameGoesWhenThePageMoves) {
  ByteBuffer left = Filled(0x400, 0);
  left.data()[0x35] = 0x41;
  SetPanes(left, Filled(0x400, 0));
  AnswerSearch("41");
  Click("FindItem");
  ASSERT_TRUE(form.LeftStringGrid->HasMatchFrame());
  // This jump moves the page, and the frame must not stay behind on a cell that now shows another
  // address.
  Click("SpeedButton5");
  EXPECT_FALSE(form.LeftStringGrid->HasMatchFrame());
}

class Tooltips : public WindowTest {
 protected:
  // The tooltip that resting the mouse at `at` of `widget` shows.
  static std::string TooltipAt(QWidget* widget, QPoint at) {
    // A tip left from an earlier call would otherwise be taken for the answer of this one.
    QToolTip::hideText();  // the last tip goes after a moment
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    // Sending the help event directly spares the wait for the hover delay. Its two positions are
    // the same point, in the widget and on the screen.
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    // An empty string means that no tip was shown.
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
  }
};

TEST_F(Tooltips, ACellTellsItsAddressAndBothPanesBytes) {
  form.show();
  OpenBytes(Pane::kLeft, "l.bin", Bytes{0x00, 0x41, 0x42, 0x43, 0x44});
  OpenBytes(Pane::kRight, "r.bin", Bytes{0x00, 0xFE});
  // Cell (1,0) is address 1. Four bytes follow there on the left, and the low byte comes first: 41
  // 42 reads as 4241. The right pane has just one byte left, so it gets no wider values, and FE as
  // a signed byte is 254 - 256 = -2.
  EXPECT_EQ(TooltipAt(form.RightStringGrid, CellCentre(*form.RightStringGrid, 1, 0)),
            "Offset 000001 (1)\n"
            "Left: 41 = 65, signed 65, 'A'; 16-bit 4241 = 16961; 32-bit 44434241 = 1145258561\n"
            "Right: FE = 254, signed -2");
}

TEST_F(Tooltips, ANameBoxTellsTheFullPathAndTheChecksumVerdictOrTheSize) {
  form.show();
  // One literal packet 00 41 (checksum 0x208), then 0x208 + 0x1A67C: a saved game's trailer.
  const Bytes packed{0x00, 0x41, 0x84, 0xA8, 0x01, 0x00};
  const std::string path = OpenBytes(Pane::kLeft, "PARK.SV4", packed);
  // The sum is 0x1A884, stored low byte first as 84 A8 01 00, so the verdict is OK.
  EXPECT_EQ(TooltipAt(form.EditLeftFileName, {5, 5}), path + "\nsaved game, checksum OK");
  Click("DecodeLeftBtn");
  // The single literal decodes to one byte. The pane no longer holds a packed file, so its size
  // takes the place of the verdict.
  EXPECT_EQ(TooltipAt(form.EditLeftFileName, {5, 5}), path + "DECODED\n1 byte");
  EXPECT_EQ(TooltipAt(form.EditRightFileName, {5, 5}), "");  // no file
}

TEST_F(Tooltips, ATooltipLetsTheClickThroughToTheControlBelow) {
  form.show();
  OpenBytes(Pane::kLeft, "PARK.SV4", Bytes{1});
  ASSERT_FALSE(TooltipAt(form.EditLeftFileName, {5, 5}).empty());
  QWidget* tip = nullptr;
  // QToolTip gives no access to its window, so the tip is found among the top-level windows by its
  // type.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->windowType() == Qt::ToolTip && window->isVisible()) tip = window;
  ASSERT_NE(tip, nullptr);
  // A widget has no window handle until its native window is made, and the flag is read from that
  // handle.
  ASSERT_NE(tip->windowHandle(), nullptr);
  // Given once the tip is on screen (window_input.sh clicks through one on X).
  QCoreApplication::processEvents();
  EXPECT_TRUE(tip->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
}

TEST(MessageBoxes, AreWideEnoughForTheirTitle) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kApplicationTitle), QStringLiteral("Search string not found."),
                  QMessageBox::Ok);
  WidenForTitle(box);
  // Shown before it is measured, so that the box has its final layout.
  box.show();
  // The font is the one Qt uses for the title bars of inner windows, made bold, as the width of
  // the real title depends on the window manager. The 100 pixels on top are room beside the text.
  QFont title_font = QApplication::font("QMdiSubWindowTitleBar");
  title_font.setBold(true);
  EXPECT_GE(box.width(), QFontMetrics(title_font).horizontalAdvance(box.windowTitle()) + 100);
  box.hide();
}

}  // namespace
}  // namespace pkb::ui::testing
