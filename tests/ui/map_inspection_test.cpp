// Inspect Map Layout from the window: the fault boxes in order, the page
// moved to the faulty element, and the report dialog with its twelve lines.
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include "mapcheck/map_report_dialog.h"
#include "support/bytes.h"
#include "ui_support.h"

namespace pkb::ui::testing {
namespace {

using pkb::testing::Bytes;
using Lines = std::vector<std::string>;

// 16 bytes before the first element, then the elements.
Bytes MapImage(const std::vector<Bytes>& elements) {
  // Element n of an image starts at 16 + 8 * n: the first at 0x10, the second at 0x18, the third
  // at 0x20. The addresses in the expected fault texts and report lines follow from this, so
  // changing the number of leading bytes changes all of them.
  Bytes image = {0xDE, 0xAD, 0xBE, 0xEF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (const Bytes& element : elements) image.insert(image.end(), element.begin(), element.end());
  return image;
}

// Eight zero bytes pass as a surface element without a fault, which is why the first test can fill
// a whole map with zeros.
const Bytes kSurface(8, 0x00);
// The bytes differ from each other, so a grid check can tell the first cell of the element from
// its last.
const Bytes kUnknown = {0x20, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
// A surface element with a slope fault (byte 4 = 31) and an owner fault (byte 7 = 0x60).
const Bytes kBadSlopeAndOwner = {0x00, 0x80, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x60};

// Starts each test from a page and a scroll bar value that are both nonzero, so a move or a reset
// shows. OpenBytes takes the view back to 0, so a test that opens a file and wants another page
// has to move there afterwards.
class MapInspection : public WindowTest {
 protected:
  MapInspection() {
    ShowPage(0x40);
    form.HexViewScrollBar->setValue(123);
    // Recording the view offset at each message box shows whether the page had already moved when
    // the box appeared. The final offset alone could not tell the order.
    modal.on_message = [this](const std::string&) { offset_at_message.push_back(Model().ViewOffset()); };
  }

  // Runs the command; the report dialog is closed with OK and its lines kept.
  void Inspect() {
    // The answer has to be queued before the click, because it runs while the report is open. The
    // cast to a reference throws std::bad_cast if a different dialog appears.
    modal.modal_answers.emplace_back([this](QDialog& shown) {
      auto& report = dynamic_cast<TMapInspectionReportDlg&>(shown);
      Lines lines;
      // split keeps empty parts, so a trailing newline in the memo would add an empty line and
      // fail the comparison with the twelve expected ones.
      for (const QString& line : report.Memo1->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
      reports.push_back(lines);
      // The count covers the whole test, not one run. A value of 2 after a single run means both
      // boxes came before the report.
      messages_before_report.push_back(modal.messages.size());
      return kModalResultOk;
    });
    Click("InspectMapBtn");
  }

  std::vector<std::int64_t> offset_at_message;
  std::vector<Lines> reports;
  std::vector<std::size_t> messages_before_report;
};

TEST_F(MapInspection, SixteenThousandSurfaceElementsGiveNoFaultAndAFullReport) {
  Bytes image = MapImage({});
  // 128 rows of 128 elements make 16384, and at 8 bytes each they take 131072 bytes. With the
  // leading 16 the image ends at 131088, which is the 020010 of the report.
  image.resize(16 + 16384 * 8, 0x00);
  // Load fills the pane without a file, and the page is then shown at 0x40 so that a run without
  // faults can be seen to leave it there.
  Model().Load(Pane::kLeft, ByteBuffer(image.data(), static_cast<std::int64_t>(image.size())), "");
  ShowPage(0x40);
  Inspect();
  EXPECT_TRUE(modal.messages.empty());
  EXPECT_EQ(Model().ViewOffset(), 0x40) << "the page does not move";
  EXPECT_EQ(form.RowAddressStringGrid->Cell(0, 0), "000040");
  EXPECT_EQ(form.HexViewScrollBar->value(), 123);
  EXPECT_EQ(modal.shown_dialogs, Lines{"MapInspectionReportDlg"});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (Lines{"16384 map elements", "16384 surface elements", "0 path elements", "0 track elements",
                               "0 scenery (single) elements", "0 entry/exit elements", "0 fence/wall elements",
                               "0 scenery (multiple) elements", "0 banner elements", "End of map elements: 020010",
                               "Last row = 127", "Last col = 127"}));
}

TEST_F(MapInspection, UnknownFirstElementIsShownThenThePageMovesThenTheReport) {
  OpenBytes(Pane::kLeft, "PARK.SV4DECODED", MapImage({kUnknown}));
  Inspect();
  EXPECT_EQ(modal.messages, Lines{"unknown map element encountered at $000010"});
  EXPECT_EQ(offset_at_message, std::vector<std::int64_t>{0});
  EXPECT_EQ(Model().ViewOffset(), 16);
  EXPECT_EQ(messages_before_report, std::vector<std::size_t>{1});
  ASSERT_EQ(reports.size(), 1u);
  // The unknown element counts as a map element but not as a surface element. The last two numbers
  // are those of 0 - 1 in unsigned 32-bit arithmetic: 4294967295 / 128 = 33554431, remainder 127.
  EXPECT_EQ(reports[0], (Lines{"1 map elements", "0 surface elements", "0 path elements", "0 track elements",
                               "0 scenery (single) elements", "0 entry/exit elements", "0 fence/wall elements",
                               "0 scenery (multiple) elements", "0 banner elements", "End of map elements: 000010",
                               "Last row = 33554431", "Last col = 127"}));
}

TEST_F(MapInspection, FaultAtOffset24ShowsThePageFrom16WithTheElementInTheRightHalf) {
  OpenBytes(Pane::kLeft, "PARK.SV4DECODED", MapImage({kSurface, kUnknown}));
  Inspect();
  EXPECT_EQ(modal.messages, Lines{"unknown map element encountered at $000018"});
  // The view offset is the element's own address, while the page starts at the row that holds it.
  // Byte 24 is therefore in column 24 - 16 = 8, after the eight zeros of the first element.
  EXPECT_EQ(Model().ViewOffset(), 24);
  EXPECT_EQ(form.RowAddressStringGrid->Cell(0, 0), "000010");
  for (int column = 0; column < 8; ++column) EXPECT_EQ(form.LeftStringGrid->Cell(column, 0), "00");
  EXPECT_EQ(form.LeftStringGrid->Cell(8, 0), "20");
  EXPECT_EQ(form.LeftStringGrid->Cell(15, 0), "07");
  EXPECT_EQ(reports.at(0).at(0), "2 map elements");
  EXPECT_EQ(reports.at(0).at(9), "End of map elements: 000018");
}

TEST_F(MapInspection, TwoFaultsOfOneElementAreTwoBoxesBeforeThePageMoves) {
  // The third element is sound and must stay uncounted, since the walk ends at the faulty one. The
  // move to 0x40 comes after opening because opening shows offset 0.
  OpenBytes(Pane::kLeft, "PARK.SV4DECODED", MapImage({kSurface, kBadSlopeAndOwner, kSurface}));
  (void)Model().MoveTo(0x40);
  Inspect();
  // The faulty element starts at 0x18, so its byte 4 is at 0x1C and its byte 7 at 0x1F. The boxes
  // name the faulty byte, but the page moves to the start of the element.
  EXPECT_EQ(modal.messages, (Lines{"Surface Tile - slope Error at: 00001C", "Surface tile - owner Error at: 00001F"}));
  EXPECT_EQ(offset_at_message, (std::vector<std::int64_t>{0x40, 0x40}));
  EXPECT_EQ(Model().ViewOffset(), 24);
  EXPECT_EQ(messages_before_report, std::vector<std::size_t>{2});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0][0], "2 map elements");
  EXPECT_EQ(reports[0][1], "2 surface elements");
  EXPECT_EQ(reports[0][9], "End of map elements: 000018");
  EXPECT_EQ(reports[0][10], "Last row = 0");
  EXPECT_EQ(reports[0][11], "Last col = 1");
}

TEST_F(MapInspection, EveryRunReplacesTheReportAndNoPaneChanges) {
  // The left image holds a surface element at 0x10, a banner at 0x18 and a path at 0x20 whose byte
  // 1 gives the fault at 0x21. The right image would give an unknown element at 0x10 if it were
  // inspected instead.
  const Bytes left = MapImage({kSurface, {0x1C, 0, 0, 0, 0, 0, 0, 0}, {0x04, 0x10, 0, 0, 0, 0, 0, 0}});
  const Bytes right = MapImage({kUnknown});
  OpenBytes(Pane::kLeft, "PARK.SV4DECODED", left);
  OpenBytes(Pane::kRight, "OTHER.SV4DECODED", right);
  ASSERT_EQ(Model().Stream(Pane::kRight).position(), 0);
  Inspect();
  // The dialog object outlives the first run, so text left in its memo would still be there if the
  // second run appended instead of replacing.
  forms.MapInspectionReportDlg->Memo1->setPlainText(QStringLiteral("typed by the user"));
  Inspect();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], reports[1]);
  EXPECT_EQ(reports[1], (Lines{"3 map elements", "1 surface elements", "1 path elements", "0 track elements",
                               "0 scenery (single) elements", "0 entry/exit elements", "0 fence/wall elements",
                               "0 scenery (multiple) elements", "1 banner elements", "End of map elements: 000020",
                               "Last row = 0", "Last col = 0"}));
  EXPECT_EQ(modal.messages, (Lines{"Path - byte 1 Error at: 000021", "Path - byte 1 Error at: 000021"}));
  EXPECT_EQ(PaneBytes(Pane::kLeft), left);
  EXPECT_EQ(PaneBytes(Pane::kRight), right);
  EXPECT_EQ(Model().Stream(Pane::kRight).position(), 0) << "the right pane is not read";
}

TEST(MapReportDialog, HasItsControlsAndOpensCentredEveryTime) {
  TMapInspectionReportDlg report;
  EXPECT_EQ(report.windowTitle(), "Map Inspection Report");
  EXPECT_EQ(report.size(), QSize(313, 295));
  EXPECT_EQ(report.minimumSize(), report.maximumSize());
  EXPECT_EQ(report.font().pixelSize(), 11);
  EXPECT_EQ(report.Memo1->geometry(), QRect(8, 24, 297, 225));
  EXPECT_EQ(report.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(report.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_FALSE(report.Memo1->isReadOnly());
  EXPECT_EQ(report.OKBtn->geometry(), QRect(119, 260, 75, 25));
  EXPECT_EQ(report.OKBtn->text(), "OK");
  EXPECT_TRUE(report.OKBtn->isDefault());
  EXPECT_EQ(report.OKBtn->nextInFocusChain(), report.Memo1);

  std::vector<QPoint> offsets_from_centre;
  const auto note_place = [&] {
    // Measures from the centre of the frame, title bar included, to the centre of the screen area
    // left free by panels.
    offsets_from_centre.push_back(report.frameGeometry().center() - report.screen()->availableGeometry().center());
  };
  EXPECT_EQ(ExecAnswering(report,
                          [&] {
                            note_place();
                            // A shift of (40, 30) has a Manhattan length of 70, so a second
                            // opening that kept this position would exceed the limit of 2 checked
                            // below.
                            EXPECT_EQ(QApplication::focusWidget(), report.OKBtn);
                            // The user moves it.
                            report.windowHandle()->setPosition(report.windowHandle()->position() + QPoint(40, 30));
                            QApplication::processEvents();
                            // Focus goes from OK to the memo and back to OK, where Return closes
                            // the dialog. A memo that took Tab as text would keep the focus, and
                            // the last check of the test looks for that tab character.
                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // Tab leaves the memo
                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                          }),
            kModalResultOk);
  EXPECT_EQ(ExecAnswering(report,
                          [&] {
                            note_place();
                            report.close();
                          }),
            kModalResultCancel);
  ASSERT_EQ(offsets_from_centre.size(), 2u);
  // The small allowance covers rounding when a centre falls between two pixels.
  for (const QPoint& offset : offsets_from_centre) EXPECT_LE(offset.manhattanLength(), 2);
  EXPECT_FALSE(report.Memo1->toPlainText().contains(QLatin1Char('\t')));
}

}  // namespace
}  // namespace pkb::ui::testing
