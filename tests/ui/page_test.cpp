// The page as the grids show it: cell texts, addresses, and which cells the
// draw routine paints yellow, read from the rendered grids.
#include "support/bytes.h"
#include "ui_support.h"

namespace pkb::ui::testing {
namespace {

using pkb::testing::Filled;

const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);

class Page : public WindowTest {
 protected:
  // Sets both panes and shows the page of `offset`.
  void Show(const ByteBuffer& left, const ByteBuffer& right, std::int64_t offset) {
    Model().Load(Pane::kLeft, left, "");
    Model().Load(Pane::kRight, right, "");
    ShowPage(offset);
  }

  // Cell (column, row) of both grids as drawn: true where yellow. Fails on a colour other than white or yellow.
  std::vector<GridCell> YellowCells() {
    std::vector<GridCell> left_yellow;
    std::vector<GridCell> right_yellow;
    for (auto [grid, yellow] : {std::pair{form.LeftStringGrid, &left_yellow}, {form.RightStringGrid, &right_yellow}}) {
      const QImage image = grid->grab().toImage();
      for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column) {
          const QColor colour = DrawnCellColour(image, *grid, column, row);
          EXPECT_TRUE(colour == kWhite || colour == kYellow) << colour.name().toStdString();
          if (colour == kYellow) yellow->push_back({column, row});
        }
    }
    EXPECT_EQ(left_yellow, right_yellow) << "both grids paint the same cells";
    return left_yellow;
  }

  std::vector<std::string> Addresses() const {
    std::vector<std::string> texts;
    for (int row = 0; row < 16; ++row) texts.push_back(form.RowAddressStringGrid->Cell(0, row));
    return texts;
  }
};

TEST_F(Page, EmptyPanesGiveBlankWhiteCells) {
  Show({}, {}, 0);
  EXPECT_TRUE(YellowCells().empty());
  for (int row = 0; row < 16; ++row)
    for (int column = 0; column < 16; ++column) EXPECT_EQ(form.LeftStringGrid->Cell(column, row), "");
  EXPECT_EQ(Addresses().front(), "000000");
  EXPECT_EQ(Addresses().back(), "0000F0");
}

TEST_F(Page, CellsPastTheEndOfThePaneAreEmptyAndNeverYellow) {
  Show(Filled(100, 0xA5), Filled(1000, 0x5A), 0);
  EXPECT_EQ(form.LeftStringGrid->Cell(3, 6), "A5");  // address 99
  EXPECT_EQ(form.LeftStringGrid->Cell(4, 6), "");    // address 100
  EXPECT_EQ(form.RightStringGrid->Cell(4, 6), "5A");
  EXPECT_EQ(form.RightStringGrid->Cell(15, 15), "5A");
  const std::vector<GridCell> yellow = YellowCells();
  ASSERT_EQ(yellow.size(), 100u) << "addresses 0 to 99 differ, none after";
  EXPECT_EQ(yellow.back(), (GridCell{3, 6}));
}

TEST_F(Page, OneDifferenceIsYellowInBothGridsOnItsPage) {
  ByteBuffer left = Filled(0x300, 0x00);
  ByteBuffer right = left;
  right.data()[0x1F3] = 0x7E;
  for (const std::int64_t offset : {0x1F0, 0x1F5}) {
    Show(left, right, offset);
    EXPECT_EQ(YellowCells(), (std::vector<GridCell>{GridCell{3, 0}})) << offset;
    EXPECT_EQ(form.LeftStringGrid->Cell(3, 0), "00");
    EXPECT_EQ(form.RightStringGrid->Cell(3, 0), "7E");
    EXPECT_EQ(Addresses().front(), "0001F0");
    EXPECT_EQ(Addresses().back(), "0002E0");
  }
  Show(left, right, 0);
  EXPECT_TRUE(YellowCells().empty());
}

TEST_F(Page, AnOffsetInsideARowShowsThePageFromItsRowStart) {
  ByteBuffer left = Filled(0x12E, 0x00);
  for (int i = 0; i < 0x12E; ++i) left.data()[i] = static_cast<std::uint8_t>(i);
  ByteBuffer right = Filled(0x200, 0xFF);
  Show(left, right, 0x123);
  EXPECT_EQ(form.LeftStringGrid->Cell(0, 0), "20");   // byte 0x120
  EXPECT_EQ(form.LeftStringGrid->Cell(13, 0), "2D");  // byte 0x12D, the last of the left pane
  EXPECT_EQ(form.LeftStringGrid->Cell(14, 0), "");
  EXPECT_EQ(Addresses().front(), "000120");
  std::vector<GridCell> first_row;
  for (int column = 0; column <= 13; ++column) first_row.push_back({column, 0});
  EXPECT_EQ(YellowCells(), first_row);
}

TEST_F(Page, AddressesGrowASeventhDigitFrom16MiB) {
  Show({}, {}, 0xFFFFF0);
  EXPECT_EQ(Addresses()[0], "FFFFF0");
  EXPECT_EQ(Addresses()[1], "1000000");
  EXPECT_EQ(Addresses()[15], "10000E0");
}

TEST_F(Page, TheHighlightComparesTheGridTextsNotTheBytes) {
  Show(Filled(32, 0x00), Filled(32, 0x00), 0);
  form.LeftStringGrid->SetCell(2, 1, "AB");  // typed, not committed
  EXPECT_EQ(YellowCells(), (std::vector<GridCell>{GridCell{2, 1}}));
  form.RefreshPage(Model().ViewOffset());
  EXPECT_EQ(form.LeftStringGrid->Cell(2, 1), "00");
  EXPECT_TRUE(YellowCells().empty());
}

TEST_F(Page, HeaderAndAddressCellsLookRaised) {
  Show({}, {}, 0);
  const QImage header = form.RightColumnsStringGrid->grab().toImage();
  const QPalette& colours = form.palette();
  // Cell 1 spans x 21 to 41 and y 0 to 21 inside the one-pixel border: light on
  // the top and left, a shadow line inside the right and bottom edges, dark on the right edge.
  const int border = form.RightColumnsStringGrid->BorderWidth();
  EXPECT_EQ(header.pixel(border + 21, border + 5), colours.color(QPalette::Light).rgb());
  EXPECT_EQ(header.pixel(border + 30, border + 0), colours.color(QPalette::Light).rgb());
  EXPECT_EQ(header.pixel(border + 40, border + 5), colours.color(QPalette::Dark).rgb());
  EXPECT_EQ(header.pixel(border + 41, border + 5), colours.color(QPalette::ButtonText).rgb());
  EXPECT_EQ(header.pixel(border + 25, border + 21), colours.color(QPalette::Dark).rgb());
  EXPECT_EQ(header.pixel(border + 30, border + 12), colours.color(QPalette::Button).rgb());
  // An address cell's dark bottom line lies on the grid line below it.
  const QImage addresses = form.RowAddressStringGrid->grab().toImage();
  const int inset = form.RowAddressStringGrid->BorderWidth();
  EXPECT_EQ(addresses.pixel(inset + 10, inset + 20), colours.color(QPalette::ButtonText).rgb());
  EXPECT_EQ(addresses.pixel(inset + 10, inset + 19), colours.color(QPalette::Dark).rgb());
  EXPECT_EQ(addresses.pixel(inset + 10, inset + 21), colours.color(QPalette::Light).rgb());
}

// The rows of ink of an address cell's text: its top and bottom, or nothing for a blank cell.
std::pair<int, int> InkRows(const QImage& image, const StringGrid& grid, int row, QRgb face) {
  const CellRect cell = grid.CellRectOf(0, row);
  const int inset = grid.BorderWidth();
  int top = -1;
  int bottom = -1;
  for (int y = cell.top + 2; y < cell.bottom - 2; ++y)
    for (int x = cell.left + 2; x < cell.right - 3; ++x)
      if (image.pixel(inset + x, inset + y) != face) {
        if (top < 0) top = y - cell.top;
        bottom = y - cell.top;
      }
  return {top, bottom};
}

TEST_F(Page, SevenAndEightDigitAddressesOfOnePageTakeOneSize) {
  Show({}, {}, 0xFFFFF80);
  ASSERT_EQ(Addresses()[0], "FFFFF80");
  ASSERT_EQ(Addresses()[15], "10000070");
  const QImage image = form.RowAddressStringGrid->grab().toImage();
  const QRgb face = form.palette().color(QPalette::Button).rgb();
  const auto seven = InkRows(image, *form.RowAddressStringGrid, 0, face);
  EXPECT_GE(seven.first, 0);
  EXPECT_EQ(InkRows(image, *form.RowAddressStringGrid, 15, face), seven);
}

}  // namespace
}  // namespace pkb::ui::testing
