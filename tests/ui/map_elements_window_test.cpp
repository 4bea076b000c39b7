// Tools > Map Elements...: the table of element records in step with the page
// and the selected cell, the field editor going through the pane's edit
// history, the filters and the fields that differ from the other pane.
#include "app/map_elements_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <algorithm>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "hexview/page_model.h"
#include "support/bytes.h"
#include "view_support.h"

namespace pkb::ui::testing {
namespace {

using pkb::testing::Bytes;

constexpr int kFence = 20;                          // the faulty fence/wall's index
constexpr std::int64_t kFenceAt = 16 + kFence * 8;  // 0xB0

// 16 header bytes and 40 elements: surfaces, paths and tracks by turns, and
// at index 20 the fence/wall whose West code (58) the check rejects.
Bytes SavedGame() {
  const unsigned char kinds[] = {0x00, 0x04, 0x08};
  Bytes bytes(16, 0xAB);
  for (int i = 0; i < 40; ++i) {
    const Bytes element{kinds[i % 3], 0, static_cast<unsigned char>(i), 0, 0, 0, 0, 0};
    bytes.insert(bytes.end(), element.begin(), element.end());
  }
  const Bytes fence{0x14, 0, 0, 0, 0, 0x1B, 0x4A, 0x52};
  std::copy(fence.begin(), fence.end(), bytes.begin() + kFenceAt);
  return bytes;
}

class MapElementsWindow : public ViewTest {
 protected:
  MapElementsWindow() {
    OpenBytes(Pane::kLeft, "PARK.SV4DECODED", SavedGame());
    Click("MapElementsItem");
    window = form.findChild<TMapElementsWindow*>(QStringLiteral("MapElementsWindow"));
  }

  [[nodiscard]] const QAbstractItemModel& Table() const { return *window->ElementTable->model(); }
  [[nodiscard]] std::string TableText(int row, int column) const {
    return Table().index(row, column).data().toString().toStdString();
  }
  [[nodiscard]] int CurrentRow() const { return window->ElementTable->selectionModel()->currentIndex().row(); }
  [[nodiscard]] std::int64_t SelectedAddress() const {
    return CellAddress(Model().ViewOffset(), Model().SelectedCell());
  }
  // Chooses a row as a click on it does.
  void ChooseRow(int row) const {
    window->ElementTable->selectionModel()->setCurrentIndex(
        Table().index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // The editor's row of the field.
  [[nodiscard]] int EditorRow(const char* name) const {
    for (int row = 0; row < window->FieldEditor->rowCount(); ++row)
      if (window->FieldEditor->item(row, TMapElementsWindow::kFieldColumn)->text().startsWith(QLatin1String(name)))
        return row;
    ADD_FAILURE() << name;
    return 0;
  }
  [[nodiscard]] std::string Editor(const char* name, int column) const {
    return window->FieldEditor->item(EditorRow(name), column)->text().toStdString();
  }
  // Types a value into the editor as its spin box commits it.
  void Type(const char* name, int value) const {
    window->FieldEditor->item(EditorRow(name), TMapElementsWindow::kValueColumn)->setData(Qt::EditRole, value);
    QCoreApplication::processEvents();
  }
  [[nodiscard]] std::vector<std::int64_t> RowIndexes() const {
    std::vector<std::int64_t> indexes;
    for (int row = 0; row < Table().rowCount(); ++row) indexes.push_back(std::stoll(TableText(row, 0)));
    return indexes;
  }

  TMapElementsWindow* window = nullptr;
};

TEST_F(MapElementsWindow, IsAppendedToToolsAndOpensBesideTheMainWindow) {
  const QList<QAction*> items = form.ToolsItem->actions();
  // Appended after the last of the existing items, Find Previous.
  const auto last_existing = std::find_if(items.begin(), items.end(), [](const QAction* item) {
    return item->objectName() == QStringLiteral("FindPreviousItem");
  });
  ASSERT_TRUE(last_existing != items.end() && last_existing + 1 != items.end());
  EXPECT_EQ((*(last_existing + 1))->objectName(), QStringLiteral("MapElementsItem"));
  EXPECT_EQ((*(last_existing + 1))->text(), QStringLiteral("Map Elements..."));
  EXPECT_EQ(items.front()->objectName(), QStringLiteral("FindItem"));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(Table().rowCount(), 40);
  EXPECT_EQ(TableText(kFence, 1), "0000B0");
  EXPECT_EQ(TableText(kFence, 2), "fence/wall");
  EXPECT_EQ(TableText(kFence, 7), "West: 58");
  EXPECT_EQ(Table().index(kFence, 7).data(Qt::ForegroundRole).value<QColor>(), QColor(200, 0, 0));
  EXPECT_EQ(TableText(kFence, 9), "Fence/wall West code [3A] Error at: 0000B7");
  EXPECT_EQ(TableText(1, 9), "OK");
  // Every text of the row fits its column.
  const QFontMetrics metrics = window->ElementTable->fontMetrics();
  for (int column = 0; column < 9; ++column)
    EXPECT_LT(metrics.horizontalAdvance(QString::fromStdString(TableText(kFence, column))),
              window->ElementTable->columnWidth(column))
        << column;
}

TEST_F(MapElementsWindow, TheTableAndThePageMoveTogether) {
  ChooseRow(kFence);
  EXPECT_EQ(SelectedAddress(), kFenceAt);
  EXPECT_EQ(form.LeftStringGrid->CurrentCell(), Model().SelectedCell());
  EXPECT_EQ(window->EditedElement()->index, kFence);
  EXPECT_EQ(Editor("west", TMapElementsWindow::kVerdictColumn), "rejected");
  EXPECT_EQ(Editor("north", TMapElementsWindow::kBitsColumn), "byte 5 bits 3-2 + byte 6 bits 7-4, 0 to 63");

  // A cell of element 3 (offset 0x28), clicked in the grid.
  ShowPage(0);
  QTest::mouseClick(form.LeftStringGrid, Qt::LeftButton, {}, CellCentre(*form.LeftStringGrid, 0x2B % 16, 0x2B / 16));
  EXPECT_EQ(CurrentRow(), 3);
  // The page moves by a row: the selected cell now lies in element 5.
  ShowPage(16);
  EXPECT_EQ(CurrentRow(), 5);
  // Past the list: no row.
  ShowPage(0x140);
  EXPECT_EQ(CurrentRow(), -1);
  EXPECT_EQ(window->EditedElement(), std::nullopt);
}

TEST_F(MapElementsWindow, AFieldEditIsOneEditOfThePane) {
  ChooseRow(kFence);
  // The main window's page, marks and cell follow the edit: the table reads the panes once.
  const int refreshes = window->Refreshes();
  Type("west", 8);
  EXPECT_EQ(window->Refreshes(), refreshes + 1);
  Bytes edited = SavedGame();
  edited[kFenceAt + 5] = 0x18;
  edited[kFenceAt + 6] = 0x48;
  EXPECT_EQ(PaneBytes(Pane::kLeft), edited);
  EXPECT_TRUE(Model().IsEdited(Pane::kLeft));
  EXPECT_TRUE(IsEnabled("UndoItem"));
  EXPECT_EQ(TableText(kFence, 9), "OK");
  EXPECT_EQ(Editor("west", TMapElementsWindow::kValueColumn), "8");
  EXPECT_EQ(form.LeftStringGrid->Cell(5, static_cast<int>((kFenceAt - PageBase(Model().ViewOffset())) / 16)), "18");

  Click("UndoItem");
  EXPECT_EQ(PaneBytes(Pane::kLeft), SavedGame());
  EXPECT_FALSE(Model().IsEdited(Pane::kLeft));
  EXPECT_EQ(Editor("west", TMapElementsWindow::kValueColumn), "58");
  Click("RedoItem");
  EXPECT_EQ(PaneBytes(Pane::kLeft), edited);
  // Clear asks about the edit as about a typed byte.
  modal.save_choices.push_back(SaveChoice::kCancel);
  Click("ClearLeftItem");
  EXPECT_EQ(modal.asked_to_save, std::vector<std::string>{"PARK.SV4DECODED"});
  EXPECT_EQ(PaneBytes(Pane::kLeft), edited);

  // A value past the field's bits writes nothing.
  Type("west", 64);
  EXPECT_EQ(PaneBytes(Pane::kLeft), edited);
  EXPECT_EQ(window->StatusLabel->text().toStdString(), "west takes a value from 0 to 63.");
}

TEST_F(MapElementsWindow, FiltersAndTheFieldsThatDifferFromTheOtherPane) {
  Bytes right = SavedGame();
  right[kFenceAt + 6] = 0x44;  // West 52
  right[16 + 7 * 8 + 4] = 9;   // element 7, a path: type 0, slope 9
  OpenBytes(Pane::kRight, "NEW.SV4DECODED", right);
  window->FaultyOnlyBox->setChecked(true);
  EXPECT_EQ(RowIndexes(), (std::vector<std::int64_t>{kFence}));
  window->FaultyOnlyBox->setChecked(false);
  window->DifferingOnlyBox->setChecked(true);
  EXPECT_EQ(RowIndexes(), (std::vector<std::int64_t>{7, kFence}));
  const QColor yellow(255, 255, 0);
  EXPECT_EQ(Table().index(1, 7).data(Qt::BackgroundRole).value<QColor>(), yellow);  // the fence's west
  EXPECT_FALSE(Table().index(1, 6).data(Qt::BackgroundRole).isValid());             // its south
  EXPECT_EQ(Table().index(0, 4).data(Qt::BackgroundRole).value<QColor>(), yellow);  // the path's slope
  window->KindBox->setCurrentText(QStringLiteral("path"));
  EXPECT_EQ(RowIndexes(), (std::vector<std::int64_t>{7}));
  // One kind: its fields are the columns, the cells their values.
  EXPECT_EQ(Table().headerData(4, Qt::Horizontal).toString(), QStringLiteral("Slope"));
  EXPECT_EQ(Table().headerData(6, Qt::Horizontal).toString(), QStringLiteral("Edge accessory"));
  const QFontMetrics metrics = window->ElementTable->horizontalHeader()->fontMetrics();
  for (int column = 3; column < 7; ++column)
    EXPECT_LT(metrics.horizontalAdvance(Table().headerData(column, Qt::Horizontal).toString()),
              window->ElementTable->columnWidth(column))
        << column;
  EXPECT_EQ(TableText(0, 4), "0");
  EXPECT_EQ(Table().index(0, 4).data(Qt::BackgroundRole).value<QColor>(), yellow);
  // The editor marks the differing field too.
  ChooseRow(0);
  EXPECT_EQ(window->FieldEditor->item(EditorRow("slope"), TMapElementsWindow::kValueColumn)->background().color(),
            yellow);
  EXPECT_EQ(window->FieldEditor->item(EditorRow("path_type"), TMapElementsWindow::kValueColumn)->background().style(),
            Qt::NoBrush);

  // The right pane: its path at 7 is faulty (slope 9), its fence is not.
  window->PaneBox->setCurrentIndex(1);
  window->DifferingOnlyBox->setChecked(false);
  window->KindBox->setCurrentIndex(0);
  window->FaultyOnlyBox->setChecked(true);
  EXPECT_EQ(RowIndexes(), (std::vector<std::int64_t>{7}));
  EXPECT_EQ(TableText(0, 9), "Path - slope Error at: 00004C");
}

}  // namespace
}  // namespace pkb::ui::testing
