// Tools > Labels...: a label added from the selected cell, a value typed into
// a pane's column written as one edit of the pane, the labelled bytes marked
// in the grids and named in the cell tooltip, labels files saved and opened.
#include "app/labels_window.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>

#include "app/command_line.h"
#include "mapcheck/map_compare_dialog.h"
#include "support/bytes.h"
#include "view_support.h"

namespace pkb::ui::testing {
namespace {

using pkb::testing::Bytes;

// The colour of the bar under labelled bytes, and below it the background of bytes that differ
// between the panes.
const QColor kMark(40, 90, 200);
const QColor kYellow(255, 255, 0);

Bytes Park() {
  // Four rows of sixteen bytes. The two set below open row 1 and read 0xC350 with the low byte
  // first.
  Bytes bytes(0x40, 0);
  bytes[0x10] = 0x50;
  bytes[0x11] = 0xC3;  // 50000
  return bytes;
}

class LabelsWindow : public ViewTest {
 protected:
  LabelsWindow() {
    OpenBytes(Pane::kLeft, "PARK.SV4DECODED", Park());
    Bytes right = Park();
    // The high byte differs and the low one does not, so cell (1,1) is a difference while (0,1) is
    // not, although both belong to the same 16-bit value.
    right[0x11] = 0xC4;  // 50256
    OpenBytes(Pane::kRight, "NEW.SV4DECODED", right);
    Click("LabelsItem");
    // The window is looked up as a child of the main form and stays null if the command did not
    // create it; the first test checks for that.
    window = form.findChild<TLabelsWindow*>(QStringLiteral("LabelsWindow"));
  }

  [[nodiscard]] const QAbstractItemModel& Table() const { return *window->LabelTable->model(); }
  [[nodiscard]] std::string TableText(int row, int column) const {
    return Table().index(row, column).data().toString().toStdString();
  }
  // Types a value into a cell of the table as its editor commits it.
  bool Type(int row, int column, const char* typed) const {
    // Passes on setData's answer, which is false when the value is refused.
    return window->LabelTable->model()->setData(Table().index(row, column), QString::fromLatin1(typed), Qt::EditRole);
  }
  // The pixel at the bottom edge of a cell of the left grid, and one at its top.
  [[nodiscard]] QColor CellBottom(int column, int row) const {
    const CellRect rect = form.LeftStringGrid->CellRectOf(column, row);
    // The image covers the whole widget with its frame, while cell rectangles are measured inside
    // it, so the border is added on both axes.
    const int border = form.LeftStringGrid->BorderWidth();
    return form.LeftStringGrid->grab().toImage().pixelColor(border + rect.left + 1, border + rect.bottom - 1);
  }
  [[nodiscard]] QColor CellTop(int column, int row) const {
    return DrawnCellColour(form.LeftStringGrid->grab().toImage(), *form.LeftStringGrid, column, row);
  }
  [[nodiscard]] std::string TooltipOfCell(int column, int row) const {
    // Qt has one tooltip for the whole application and hides it with a delay. Without the wait,
    // the text of an earlier cell could be taken for this one's.
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    const QPoint at = CellCentre(*form.LeftStringGrid, column, row);
    // The event is sent straight to the grid, so the test does not depend on the mouse resting
    // there. It carries the position in the grid's coordinates and in the screen's.
    QHelpEvent help(QEvent::ToolTip, at, form.LeftStringGrid->mapToGlobal(at));
    QApplication::sendEvent(form.LeftStringGrid, &help);
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
  }
  void AddCashFromCell() {
    // Column 0 of row 1 is offset 0x10, and the form then proposes at_000010 as the name and u8 as
    // the type.
    QTest::mouseClick(form.LeftStringGrid, Qt::LeftButton, {}, CellCentre(*form.LeftStringGrid, 0, 1));
    window->FromCellButton->click();
    EXPECT_EQ(window->NameEdit->text(), QStringLiteral("at_000010"));
    EXPECT_EQ(window->OffsetEdit->text(), QStringLiteral("0x10"));
    EXPECT_EQ(window->TypeEdit->text(), QStringLiteral("u8"));
    window->NameEdit->setText(QStringLiteral("cash"));
    // The wider type makes the label cover 0x10 and 0x11, the whole of the value 50000.
    window->TypeEdit->setText(QStringLiteral("u16"));
    window->CommentEdit->setText(QStringLiteral("money"));
    window->AddButton->click();
  }

  TLabelsWindow* window = nullptr;
};

TEST_F(LabelsWindow, IsAppendedToToolsAndMarksNothingUntilLabelsAreLoaded) {
  EXPECT_EQ(form.ToolsItem->actions().back(), form.LabelsItem);
  EXPECT_EQ(form.LabelsItem->text(), QStringLiteral("Labels..."));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(Table().rowCount(), 0);
  EXPECT_EQ(CellBottom(0, 1), QColor(Qt::white));
  // Without a label the yellow of the difference reaches the cell's bottom edge, where the bar is
  // drawn later.
  EXPECT_EQ(CellBottom(1, 1), kYellow);
  EXPECT_EQ(TooltipOfCell(0, 1).find("Label"), std::string::npos);
}

TEST_F(LabelsWindow, ALabelAddedFromACellAndAValueWrittenWithOneUndo) {
  AddCashFromCell();
  ASSERT_EQ(Table().rowCount(), 1);
  EXPECT_EQ(TableText(0, kLabelName), "cash");
  EXPECT_EQ(TableText(0, kLabelOffset), "000010");
  EXPECT_EQ(TableText(0, kLabelLeft), "50000");
  EXPECT_EQ(TableText(0, kLabelRight), "50256");
  EXPECT_EQ(TableText(0, kLabelComment), "money");
  // The two panes' values differ, so the value cell has the yellow of the grids; the name column
  // has no background of its own.
  EXPECT_EQ(Table().index(0, kLabelLeft).data(Qt::BackgroundRole).value<QColor>(), kYellow);
  EXPECT_FALSE(Table().index(0, kLabelName).data(Qt::BackgroundRole).isValid());
  // The labelled bytes get a bar at their foot (the selected cell 0,1 is drawn
  // as the grid draws its current cell); the difference yellow stays above it.
  EXPECT_EQ(CellBottom(1, 1), kMark);
  EXPECT_EQ(CellTop(1, 1), kYellow);
  // Offset 0x12 is the first byte after the two-byte label, so no bar is drawn there.
  EXPECT_EQ(CellBottom(2, 1), QColor(Qt::white));
  // This cell is the label's second byte, so the tooltip names a label from any byte it covers and
  // not just from its first.
  EXPECT_NE(TooltipOfCell(1, 1).find("\nLabel: cash (u16)"), std::string::npos) << TooltipOfCell(1, 1);

  // The value may be typed in hex and is shown in decimal, 4660. It is stored low byte first: 34
  // at 0x10 and 12 at 0x11.
  ASSERT_TRUE(Type(0, kLabelLeft, "0x1234"));
  EXPECT_EQ(PaneBytes(Pane::kLeft)[0x10], 0x34);
  EXPECT_EQ(PaneBytes(Pane::kLeft)[0x11], 0x12);
  EXPECT_EQ(TableText(0, kLabelLeft), "4660");
  EXPECT_EQ(form.LeftStringGrid->Cell(0, 1), "34");
  EXPECT_TRUE(Model().IsEdited(Pane::kLeft));
  EXPECT_TRUE(form.EditLeftFileName->font().italic());
  // A single undo restores both bytes and leaves nothing more to undo, so the write went in as one
  // edit.
  Click("UndoItem");
  EXPECT_EQ(PaneBytes(Pane::kLeft), Park());
  EXPECT_EQ(TableText(0, kLabelLeft), "50000");
  EXPECT_FALSE(Model().IsEdited(Pane::kLeft));
  EXPECT_FALSE(IsEnabled("UndoItem"));

  // A u16 ends at 65535. The value is refused with a reason in the status line, and the pane is
  // not marked as edited.
  EXPECT_FALSE(Type(0, kLabelRight, "70000"));
  EXPECT_NE(window->StatusLabel->text().toStdString().find("out of range"), std::string::npos);
  EXPECT_FALSE(Model().IsEdited(Pane::kRight));
}

TEST_F(LabelsWindow, LabelsFilesAreSavedOpenedAndRefusedWithTheirLine) {
  AddCashFromCell();
  const std::string path = folder.File("park.json");
  ASSERT_TRUE(window->SaveLabelsFile(path));
  window->LabelTable->selectRow(0);
  // The table is emptied first, so the label found after opening can come from nowhere but the
  // file.
  window->RemoveButton->click();
  EXPECT_EQ(Table().rowCount(), 0);
  EXPECT_EQ(CellBottom(1, 1), kYellow);

  ASSERT_TRUE(window->OpenLabelsFile(path));
  EXPECT_EQ(TableText(0, kLabelName), "cash");
  EXPECT_EQ(CellBottom(1, 1), kMark);
  // The fault is on the second line: after an opening brace JSON wants a quoted name or a closing
  // brace, not a bracket.
  const std::string bad = folder.Write("bad.json", Bytes{'{', '\n', '[', '}'});
  EXPECT_FALSE(window->OpenLabelsFile(bad));
  EXPECT_NE(window->StatusLabel->text().toStdString().find(": line 2: "), std::string::npos)
      << window->StatusLabel->text().toStdString();
  // A file that cannot be read leaves the labels already loaded in place.
  EXPECT_EQ(Table().rowCount(), 1);

  // The labels of saved games are not a track design's.
  OpenBytes(Pane::kLeft, "RIDE.TD4DECODED", Park());
  // Opening a file of another kind in the left pane empties the table; the difference at 0x11
  // remains, so the cell turns back to plain yellow.
  EXPECT_EQ(Table().rowCount(), 0);
  EXPECT_EQ(CellBottom(1, 1), kYellow);
}

TEST_F(LabelsWindow, ACompareMapElementsRowBecomesALabelThroughItsContextMenu) {
  // Four path elements; the right pane's third has other bytes.
  Bytes left(16, 0);
  // Each element is 8 bytes long, after 16 zero bytes, and holds its own number in byte 2, so no
  // two are alike.
  for (int i = 0; i < 4; ++i) left.insert(left.end(), {0x04, 0, static_cast<unsigned char>(i), 0, 0, 0, 0, 0});
  Bytes right = left;
  // 16 + 2 * 8 + 4 = 36, or 0x24: byte 4 of the element that starts at 0x20.
  right[16 + 2 * 8 + 4] = 0x77;
  OpenBytes(Pane::kLeft, "OLD.SV4DECODED", left);
  OpenBytes(Pane::kRight, "NEW.SV4DECODED", right);
  Click("CompareMapElementsItem");
  auto* report = form.findChild<TMapCompareDlg*>(QStringLiteral("MapCompareDlg"));
  ASSERT_NE(report, nullptr);
  // The menu action works on the current row, so the first row of the report is made current
  // before it is triggered.
  report->ElementList->setCurrentIndex(report->ElementList->model()->index(0, 0));
  auto* add = report->ElementList->findChild<QAction*>(QStringLiteral("AddLabelItem"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->text(), QStringLiteral("Add Label..."));
  // Hidden first, to show that the action brings the window back.
  window->hide();
  add->trigger();
  report->close();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->NameEdit->text(), QStringLiteral("element_000020"));
  EXPECT_EQ(window->TypeEdit->text(), QStringLiteral("bytes"));
  // The type "bytes" has no length of its own, so the size is filled in from the element.
  EXPECT_EQ(window->SizeEdit->text(), QStringLiteral("8"));
  EXPECT_EQ(window->CommentEdit->text(), QStringLiteral("path"));
  window->AddButton->click();
  ASSERT_EQ(Table().rowCount(), 1);
  // Values of this type are shown as hex digits in file order: 04 00 02 and so on, with 77 as the
  // fifth byte on the right.
  EXPECT_EQ(TableText(0, kLabelLeft), "0400020000000000");
  EXPECT_EQ(TableText(0, kLabelRight), "0400020077000000");
}

TEST_F(LabelsWindow, AValueChangesCandidateBecomesALabelThroughItsContextMenu) {
  auto* candidates = form.findChild<QTreeWidget*>(QStringLiteral("CandidateList"));
  ASSERT_NE(candidates, nullptr);
  // Searched for below the list and not below the form, because the map report's list has an
  // action of the same name.
  auto* add = candidates->findChild<QAction*>(QStringLiteral("AddLabelItem"));
  ASSERT_NE(add, nullptr);
  add->trigger();  // no candidate chosen: nothing
  EXPECT_EQ(window->NameEdit->text(), QString());
  // A candidate row as the search lists it: its offset kept with the item; the search's type is u8.
  auto* item = new QTreeWidgetItem(candidates, {QStringLiteral("000012")});
  // The offset is stored as a number beside the displayed text. Both say 0x12 here, as the action
  // needs a row that agrees with itself.
  item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(0x12));
  candidates->setCurrentItem(item);
  add->trigger();
  EXPECT_EQ(window->NameEdit->text(), QStringLiteral("value_000012"));
  EXPECT_EQ(window->OffsetEdit->text(), QStringLiteral("0x12"));
  EXPECT_EQ(window->TypeEdit->text(), QStringLiteral("u8"));
  window->AddButton->click();
  ASSERT_EQ(Table().rowCount(), 1);
  EXPECT_EQ(TableText(0, kLabelLeft), "0");
}

TEST_F(LabelsWindow, AtStartTheLastFileOfEachKindOpensAgainAndANamedOneAfterIt) {
  // The program's settings in the test's folder: the user's own are never touched.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.File("settings")));
  const std::string text =
      R"({"pkbrle-labels": 1, "kind": "sv4", "labels": [{"name": "cash", "at": 16, "type": "u16"}]})";
  const std::string kept = folder.Write("kept.json", Bytes(text.begin(), text.end()));
  // The key ends in the kind of file, so each kind remembers a labels file of its own. The
  // temporary object writes its value out when it is destroyed at the end of the statement.
  QSettings(QStringLiteral("pkbrle"), QStringLiteral("pkbrle"))
      .setValue(QStringLiteral("labels/sv4"), QString::fromStdString(kept));
  // With no file named, the remembered one for saved games opens, since that is the kind in the
  // panes; its "at": 16 is offset 0x10.
  form.StartLabels(std::nullopt);
  ASSERT_EQ(Table().rowCount(), 1);
  EXPECT_EQ(TableText(0, kLabelLeft), "50000");

  // A file named at start: an error box when it cannot be read, the one remembered when it can.
  form.StartLabels(folder.File("missing.json"));
  ASSERT_EQ(modal.errors.size(), 1U);
  EXPECT_NE(modal.errors[0].find("missing.json"), std::string::npos) << modal.errors[0];
  const std::string named = folder.Write("named.json", Bytes(text.begin(), text.end()));
  form.StartLabels(named);
  // Opening the named file succeeded, so it has taken the place of kept.json in the settings.
  EXPECT_EQ(
      QSettings(QStringLiteral("pkbrle"), QStringLiteral("pkbrle")).value(QStringLiteral("labels/sv4")).toString(),
      QString::fromStdString(named));
  // Still the single error from the missing file, as the list is never cleared here.
  EXPECT_EQ(modal.errors.size(), 1U);
}

TEST(LabelsCommandLine, LabelsNameTheFileToOpen) {
  EXPECT_EQ(ParseCommandLine({"--labels", "p.json", "a.SV4"}).labels_file, "p.json");
  // The option consumes the argument after it, so p.json does not turn up among the files to open.
  EXPECT_EQ(ParseCommandLine({"--labels", "p.json", "a.SV4"}).files, std::vector<std::string>{"a.SV4"});
  EXPECT_EQ(ParseCommandLine({"--labels=q.json"}).labels_file, "q.json");
  // An option without its value is a usage error and not an empty file name.
  EXPECT_EQ(ParseCommandLine({"--labels"}).action, CommandLine::Action::kUsageError);
  // A bare -- ends the options, so whatever follows is a file name even if it looks like an
  // option.
  EXPECT_EQ(ParseCommandLine({"--", "--labels"}).files, std::vector<std::string>{"--labels"});
}

}  // namespace
}  // namespace pkb::ui::testing
