// Tools > Compare Map Elements...: the report of the elements that differ
// between the panes, and a double-clicked row moving the page to its element.
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "mapcheck/map_compare_dialog.h"
#include "support/bytes.h"
#include "ui_support.h"

namespace pkb::ui::testing {
namespace {

using pkb::testing::Bytes;
using Rows = std::vector<std::vector<std::string>>;

// 16 header bytes and 40 path, track, fence and banner elements, told apart by byte 2.
Bytes SavedGame() {
  const unsigned char kinds[] = {0x04, 0x08, 0x14, 0x1C};
  Bytes bytes(16, 0xAB);
  for (int i = 0; i < 40; ++i) {
    const Bytes element{kinds[i % 4], 0, static_cast<unsigned char>(i), 0, 0, 0, 0, 0};
    bytes.insert(bytes.end(), element.begin(), element.end());
  }
  return bytes;
}

// The banner at element 3 removed, a fence built at element 20, then bytes 4
// and 5 of the track at 25 changed.
Bytes ChangedSavedGame() {
  Bytes bytes = SavedGame();
  bytes.erase(bytes.begin() + 16 + 3 * 8, bytes.begin() + 16 + 4 * 8);
  const Bytes fence{0x14, 0, 0x99, 0, 0, 0, 0, 0};
  bytes.insert(bytes.begin() + 16 + 20 * 8, fence.begin(), fence.end());
  bytes[16 + 25 * 8 + 4] = 0x12;
  bytes[16 + 25 * 8 + 5] = 0x34;
  return bytes;
}

Rows RowsOf(const QTreeView& list) {
  Rows rows;
  const QAbstractItemModel& model = *list.model();
  for (int row = 0; row < model.rowCount(); ++row) {
    rows.emplace_back();
    for (int column = 0; column < model.columnCount(); ++column)
      rows.back().push_back(model.index(row, column).data().toString().toStdString());
  }
  return rows;
}

class MapCompare : public WindowTest {
 protected:
  MapCompare() {
    OpenBytes(Pane::kLeft, "OLD.SV4DECODED", SavedGame());
    OpenBytes(Pane::kRight, "NEW.SV4DECODED", ChangedSavedGame());
    ShowPage(0x100);
    form.HexViewScrollBar->setValue(77);
  }

  // Runs the command; `work` is done on the report, which stays open beside
  // the window, as a person would, and what the report showed is kept. The
  // result the report closed with, or -1 while it is open.
  int Compare(const std::function<void(TMapCompareDlg&)>& work) {
    Click("CompareMapElementsItem");
    auto* report = form.findChild<TMapCompareDlg*>(QStringLiteral("MapCompareDlg"));
    EXPECT_NE(report, nullptr);
    if (report == nullptr) return -1;
    EXPECT_TRUE(report->isVisible());
    EXPECT_FALSE(report->isModal());
    rows = RowsOf(*report->ElementList);
    counts = report->CountsMemo->toPlainText().toStdString();
    work(*report);
    return report->isVisible() ? -1 : report->result();
  }

  // The events a double click delivers: press, release, double click, release.
  static void DoubleClickRow(TMapCompareDlg& report, int row) {
    QTreeView& list = *report.ElementList;
    QWidget* viewport = list.viewport();
    const QPoint centre = list.visualRect(list.model()->index(row, 0)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centre);
    QMouseEvent double_click(QEvent::MouseButtonDblClick, centre, viewport->mapToGlobal(centre), Qt::LeftButton,
                             Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &double_click);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre);
  }

  Rows rows;
  std::string counts;
};

TEST_F(MapCompare, TheItemFollowsFindInTheToolsMenu) {
  const QList<QAction*> items = form.ToolsItem->actions();
  const auto find = std::find(items.begin(), items.end(), form.FindItem);
  ASSERT_NE(find, items.end());
  const auto compare = std::find(items.begin(), items.end(), form.CompareMapElementsItem);
  ASSERT_NE(compare, items.end());
  EXPECT_GT(compare - find, 0);
  EXPECT_EQ(form.CompareMapElementsItem->text().toStdString(), "Compare Map Elements...");
}

TEST_F(MapCompare, ListsTheElementsAndTheCountsAndMovesNothing) {
  EXPECT_EQ(Compare([](TMapCompareDlg& report) { QTest::mouseClick(report.OKBtn, Qt::LeftButton); }), kModalResultOk);
  EXPECT_TRUE(modal.shown_dialogs.empty()) << "modeless, not through the modal conversations";
  EXPECT_EQ(rows, (Rows{{"000028", "#3", "banner -> none", "removed"},
                        {"0000B8 -> 0000B0", "#21 -> #20", "none -> fence/wall", "added"},
                        {"0000D8", "#25", "track -> track", "4,5"}}));
  EXPECT_EQ(counts,
            "map elements: 1 changed, 1 added, 1 removed\ntrack elements: 1 changed, 0 added, 0 removed\n"
            "fence/wall elements: 0 changed, 1 added, 0 removed\nbanner elements: 0 changed, 0 added, 1 removed");
  EXPECT_EQ(Model().ViewOffset(), 0x100);
  EXPECT_EQ(form.HexViewScrollBar->value(), 77);
  EXPECT_EQ(PaneBytes(Pane::kLeft), SavedGame());
  EXPECT_EQ(PaneBytes(Pane::kRight), ChangedSavedGame());
  EXPECT_FALSE(Model().IsEdited(Pane::kLeft) || Model().IsEdited(Pane::kRight));
}

TEST_F(MapCompare, DoubleClickedRowsMoveThePageToTheirElements) {
  std::vector<std::int64_t> offsets;
  std::vector<std::string> first_addresses;
  Compare([&](TMapCompareDlg& report) {
    for (int row : {2, 1}) {
      DoubleClickRow(report, row);
      offsets.push_back(Model().ViewOffset());
      first_addresses.push_back(form.RowAddressStringGrid->Cell(0, 0));
    }
    EXPECT_TRUE(report.isVisible()) << "the report stays open for the next row";
    QTest::keyClick(&report, Qt::Key_Escape);
    EXPECT_EQ(report.result(), kModalResultCancel);
  });
  // The changed track where the left pane holds it; the added fence where the right one does.
  EXPECT_EQ(offsets, (std::vector<std::int64_t>{0xD8, 0xB0}));
  EXPECT_EQ(first_addresses, (std::vector<std::string>{"0000D0", "0000B0"}));
  EXPECT_EQ(form.HexViewScrollBar->value(), 77);
  EXPECT_EQ(PaneBytes(Pane::kLeft), SavedGame());
  EXPECT_EQ(PaneBytes(Pane::kRight), ChangedSavedGame());
}

TEST_F(MapCompare, IdenticalPanesGiveAnEmptyListAndRunAgainReplacesTheRows) {
  Compare([](TMapCompareDlg& report) { report.OKBtn->click(); });
  ASSERT_EQ(rows.size(), 3u);
  const Bytes same = SavedGame();
  Model().Load(Pane::kRight, ByteBuffer(same.data(), static_cast<std::int64_t>(same.size())), "");
  Compare([](TMapCompareDlg& report) { report.OKBtn->click(); });
  EXPECT_EQ(rows, Rows{});
  EXPECT_EQ(counts, "map elements: 0 changed, 0 added, 0 removed");
}

TEST_F(MapCompare, RunsOutsideTheListsAreRowsBeforeAndAfterTheElementsAndMoveThePage) {
  Bytes left = SavedGame();
  Bytes right = ChangedSavedGame();
  right[5] = 0x01;  // a header byte
  const Bytes after{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  left.insert(left.end(), after.begin(), after.end());
  right.insert(right.end(), after.begin(), after.end());
  right.back() = 0xEE;  // the last byte after the list
  Model().Load(Pane::kLeft, ByteBuffer(left.data(), std::ssize(left)), "OLD.SV4DECODED");
  Model().Load(Pane::kRight, ByteBuffer(right.data(), std::ssize(right)), "NEW.SV4DECODED");
  std::vector<std::int64_t> offsets;
  Compare([&](TMapCompareDlg& report) {
    for (int row : {0, 4}) {
      DoubleClickRow(report, row);
      offsets.push_back(Model().ViewOffset());
    }
  });
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows.front(), (std::vector<std::string>{"000005 - 000005", "header", "", "1 byte"}));
  EXPECT_EQ(rows[1].front(), "000028");
  // 16 + 40 * 8 + 10 bytes: the last one differs.
  EXPECT_EQ(rows.back(), (std::vector<std::string>{"000159 - 000159", "after list", "", "1 byte"}));
  EXPECT_EQ(offsets, (std::vector<std::int64_t>{5, 0x159}));
}

}  // namespace
}  // namespace pkb::ui::testing
