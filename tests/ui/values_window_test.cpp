// Tools > Find Value... and Tools > Data Inspector... in the real window:
// the dialog answered through its own controls, the matches stepped through
// with Find Next and Find Previous, and the inspector following the cell.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>

#include "app/data_inspector_window.h"
#include "search/value_find_dialog.h"
#include "view_support.h"

namespace pkb::ui::testing {
namespace {

// Searches for typed values and reads or writes them through the inspector, all in the real window
// with its own dialogs. A search is scripted by queuing a function in `modal` before the menu item
// is clicked; the function fills in the dialog and closes it when it is shown. The inspector is a
// window that stays open beside the form, so its tests click grid cells and compare its table with
// the panes. Expected numbers come from bytes planted at known offsets, with sixteen bytes to a
// grid row.
constexpr int kU16 = 1;  // the width box's row of two bytes

class ValuesWindow : public ViewTest {
 protected:
  // Seen: the view offset, the left and the right frame.
  using Seen = std::tuple<std::int64_t, bool, bool>;
  // Taken as one value, so a single comparison covers both where the page stands and which grid
  // holds the frame.
  [[nodiscard]] Seen Now() const {
    return {Model().ViewOffset(), form.LeftStringGrid->HasMatchFrame(), form.RightStringGrid->HasMatchFrame()};
  }

  // The next showing of Find Value: `typed` at width row `width`, then OK.
  void AnswerFindValue(const char* typed, int width, bool big_endian = false) {
    // The function runs only when the dialog is shown, after this method has returned, so it
    // captures copies. `typed` is copied as a pointer and must outlive the search, as a string
    // literal does.
    modal.modal_answers.emplace_back([typed, width, big_endian](QDialog& shown) {
      // A cast to a reference throws when some other dialog is shown, which fails the test instead
      // of working the wrong controls.
      auto& dialog = dynamic_cast<TFindValueDlg&>(shown);
      dialog.ValueEdit->setText(QString::fromLatin1(typed));
      dialog.WidthBox->setCurrentIndex(width);
      dialog.BigEndianBox->setChecked(big_endian);
      dialog.OKBtn->click();
      // A refused value leaves the result at something other than OK, and the dialog's own reason
      // then goes into the failure message.
      EXPECT_EQ(dialog.result(), kModalResultOk) << dialog.ReasonLabel->text().toStdString();
      return dialog.result();
    });
  }

  // 1000 as u16 at 0x20 (left), 0x130 (right) and 0x500 (both: the left one counts).
  void PlantThousands() {
    ByteBuffer left = Filled(0x600, 0), right = Filled(0x600, 0);
    // The first element fixes the type of the list, which lets the others be plain braces. 1000 is
    // 0x03E8, so with the low byte first it is stored as E8 03.
    for (const auto& [pane, at] : {std::pair{&left, 0x20}, {&right, 0x130}, {&left, 0x500}, {&right, 0x500}}) {
      pane->data()[at] = 0xE8;
      pane->data()[at + 1] = 0x03;
    }
    SetPanes(left, right);
  }
};

TEST_F(ValuesWindow, FindValueAndThenNextAndPreviousWalkItsMatchesInBothPanes) {
  PlantThousands();
  AnswerFindValue("1000", kU16);
  Click("FindValueItem");
  EXPECT_EQ(modal.shown_dialogs, (std::vector<std::string>{"FindValueDlg"}));
  // Pane, offset and length: the match is two bytes long because the value was searched for as
  // u16.
  EXPECT_EQ(Model().LastMatch(), (ShownMatch{Pane::kLeft, 0x20, 2}));
  EXPECT_EQ(Now(), (Seen{0x20, true, false}));
  std::vector<Seen> steps;
  // Three steps each way over three matches: the third finds nothing more, so it leaves page and
  // frame where they are and shows a message. The offsets are those of the matches themselves, as
  // each one starts a grid row.
  for (const char* item :
       {"FindNextItem", "FindNextItem", "FindNextItem", "FindPreviousItem", "FindPreviousItem", "FindPreviousItem"}) {
    Click(item);
    steps.push_back(Now());
  }
  EXPECT_EQ(steps, (std::vector<Seen>{{0x130, false, true},
                                      {0x500, true, false},
                                      {0x500, true, false},
                                      {0x130, false, true},
                                      {0x20, true, false},
                                      {0x20, true, false}}));
  EXPECT_EQ(modal.messages, (std::vector<std::string>{"Search string not found.", "Search string not found."}));
  // F3 is Find Next for the value as for a pattern.
  QTest::keyClick(&form, Qt::Key_F3);
  EXPECT_EQ(Now(), (Seen{0x130, false, true}));
}

TEST_F(ValuesWindow, AValueThatDoesNotFitIsRefusedWithTheReasonAndTheDialogStays) {
  PlantThousands();
  // Scripted by hand because AnswerFindValue expects the dialog to accept. 70000 is above 65535,
  // the largest u16.
  modal.modal_answers.emplace_back([](QDialog& shown) {
    auto& dialog = dynamic_cast<TFindValueDlg&>(shown);
    dialog.ValueEdit->setText(QStringLiteral("70000"));
    dialog.WidthBox->setCurrentIndex(kU16);
    dialog.OKBtn->click();
    // No result yet means that OK did not close the dialog, so Cancel has to do it below.
    EXPECT_EQ(dialog.result(), kModalResultNone);
    EXPECT_EQ(dialog.ReasonLabel->text().toStdString(), "'70000' does not fit in u16");
    EXPECT_FALSE(dialog.ReasonLabel->isHidden());
    dialog.CancelBtn->click();
    return dialog.result();
  });
  Click("FindValueItem");
  EXPECT_EQ(Model().LastMatch(), std::nullopt);
  EXPECT_EQ(Now(), (Seen{0, false, false}));
  // The refused value must not be kept as the pattern either, or Find Next would go on to search
  // for it.
  EXPECT_FALSE(Model().HasSearchPattern());
}

TEST_F(ValuesWindow, AFloatTakesFourOrEightBytesAndNoSign) {
  TFindValueDlg dialog;
  // Starts from one byte and signed, neither of which a float can have, so ticking FloatBox has to
  // change both.
  dialog.WidthBox->setCurrentIndex(0);
  dialog.SignedBox->setChecked(true);
  dialog.FloatBox->setChecked(true);
  EXPECT_EQ(dialog.WidthBox->currentIndex(), 2);
  EXPECT_FALSE(dialog.SignedBox->isEnabled());
  // A combo box does not tell which rows are enabled; its item model does. The cast is unchecked
  // and relies on the box keeping Qt's default model.
  const auto* widths = static_cast<const QStandardItemModel*>(dialog.WidthBox->model());
  EXPECT_FALSE(widths->item(1)->isEnabled());
  // The sign is false although SignedBox was ticked above.
  EXPECT_EQ(dialog.ChosenType(), (ValueType{4, false, ByteOrder::kLittle, true}));
}

TEST_F(ValuesWindow, TheInspectorReadsTheSelectedCellInBothPanesDifferencesYellow) {
  ByteBuffer left = Filled(0x40, 0), right = Filled(0x40, 0);
  left.data()[0x12] = 0xFE;  // at the cell: FE FF on the left, FE 00 on the right
  left.data()[0x13] = 0xFF;
  right.data()[0x12] = 0xFE;
  SetPanes(left, right);
  Click("DataInspectorItem");
  auto* inspector = form.findChild<TDataInspectorWindow*>(QStringLiteral("DataInspectorWindow"));
  ASSERT_NE(inspector, nullptr);
  EXPECT_TRUE(inspector->isVisible());
  EXPECT_FALSE(inspector->frameGeometry().intersects(form.frameGeometry()));
  // Column 2 of row 1 is offset 1 * 16 + 2 = 18, or 0x12.
  QTest::mouseClick(&GridOf(Pane::kLeft), Qt::LeftButton, {}, CellCentre(GridOf(Pane::kLeft), 2, 1));
  EXPECT_EQ(inspector->AddressLabel->text().toStdString(), "Offset 000012");
  const QTableWidget& table = *inspector->InspectorTable;
  // Finds a row by its header, so the checks do not depend on the order of the rows. An unknown
  // name records a failure and falls back to row 0, letting the test run on.
  const auto row_of = [&](const char* name) {
    for (int row = 0; row < table.rowCount(); ++row)
      if (table.verticalHeaderItem(row)->text() == QLatin1String(name)) return row;
    ADD_FAILURE() << name;
    return 0;
  };
  const auto text = [&](const char* name, int pane) { return table.item(row_of(name), pane)->text().toStdString(); };
  const auto yellow = [&](const char* name) {
    return table.item(row_of(name), 0)->background().color() == QColor(255, 255, 0);
  };
  EXPECT_EQ(text("u8", 0), "254");
  EXPECT_EQ(text("s8", 1), "-2");
  // A row is coloured by its own bytes only: both panes hold FE at 0x12, so u8 is plain, while s16
  // also takes in 0x13, where FF meets 00.
  EXPECT_FALSE(yellow("u8"));
  EXPECT_EQ(text("s16", 0), "-2");
  EXPECT_EQ(text("s16", 1), "254");
  EXPECT_TRUE(yellow("s16"));
  // FE FF read high byte first is 0xFEFF = 65279; read low byte first, the same bytes gave the -2
  // above.
  EXPECT_EQ(text("u16be", 0), "65279");
  EXPECT_EQ(text("bits", 1), "11111110");
  // It follows the bytes as they change: a byte typed into the right pane at
  // 0x13, then the cell at 0x12 again, then Undo with the cell where it is.
  QTest::mouseClick(&GridOf(Pane::kRight), Qt::LeftButton, {}, CellCentre(GridOf(Pane::kRight), 3, 1));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ff"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::mouseClick(&GridOf(Pane::kLeft), Qt::LeftButton, {}, CellCentre(GridOf(Pane::kLeft), 2, 1));
  EXPECT_EQ(text("s16", 1), "-2");
  EXPECT_FALSE(yellow("s16"));
  Click("UndoItem");
  // The cell has not moved, so the new values below come from the change in the bytes and not from
  // a new selection.
  EXPECT_EQ(Model().SelectedCell(), (GridCell{2, 1}));
  EXPECT_EQ(text("s16", 1), "254");
  EXPECT_TRUE(yellow("s16"));
}

TEST_F(ValuesWindow, AValueTypedIntoTheInspectorIsWrittenAsOneEditOrRefusedWithTheReason) {
  SetPanes(Filled(0x40, 0), Filled(0x40, 0));
  Click("DataInspectorItem");
  auto* inspector = form.findChild<TDataInspectorWindow*>(QStringLiteral("DataInspectorWindow"));
  ASSERT_NE(inspector, nullptr);
  QTest::mouseClick(&GridOf(Pane::kRight), Qt::LeftButton, {}, CellCentre(GridOf(Pane::kRight), 4, 0));
  QTableWidget& table = *inspector->InspectorTable;
  const auto row_of = [&](const char* name) {
    for (int row = 0; row < table.rowCount(); ++row)
      if (table.verticalHeaderItem(row)->text() == QLatin1String(name)) return row;
    ADD_FAILURE() << name;
    return 0;
  };
  // Setting the item's text raises the same change signal as an edit by hand. The event loop then
  // runs once, so that work queued by the change is done before the checks.
  const auto type = [&](const char* name, int pane, const char* text) {
    table.item(row_of(name), pane)->setText(QString::fromLatin1(text));
    QCoreApplication::processEvents();
  };
  // As four bytes -2 is FE FF FF FF, written to offsets 4 to 7 of the right pane only.
  type("s32", 1, "-2");
  EXPECT_EQ(PaneBytes(Pane::kRight)[4], 0xFE);
  EXPECT_EQ(PaneBytes(Pane::kRight)[7], 0xFF);
  EXPECT_EQ(PaneBytes(Pane::kLeft)[4], 0x00);
  EXPECT_TRUE(Model().IsEdited(Pane::kRight));
  EXPECT_EQ(table.item(row_of("s32"), 1)->text().toStdString(), "-2");
  EXPECT_EQ(GridOf(Pane::kRight).Cell(7, 0), "FF");
  type("u8", 1, "300");
  EXPECT_EQ(inspector->ReasonLabel->text().toStdString(), "'300' does not fit in u8");
  // The refused text gives way to the value still in the pane, FE = 254.
  EXPECT_EQ(table.item(row_of("u8"), 1)->text().toStdString(), "254");
  EXPECT_EQ(PaneBytes(Pane::kRight)[4], 0xFE);
  Click("UndoItem");  // the whole value at once
  // One Undo clears all four bytes, which also shows that the refused 300 left no step of its own
  // in the history.
  EXPECT_EQ(PaneBytes(Pane::kRight), std::vector<unsigned char>(0x40, 0));
  EXPECT_FALSE(Model().IsEdited(Pane::kRight));
  EXPECT_EQ(table.item(row_of("s32"), 1)->text().toStdString(), "0");
  EXPECT_FALSE(table.item(row_of("text"), 1)->flags() & Qt::ItemIsEditable);
}

}  // namespace
}  // namespace pkb::ui::testing
