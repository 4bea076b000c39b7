// The window as it starts: every control and menu item, the forms, the focus
// order, the page, and the ways out.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "ui_support.h"

namespace pkb::ui::testing {
namespace {

// What one control must look like before any file is opened. The place is relative to the central
// widget, which the test also requires to be the control's parent.
struct ControlCase {
  const char* name;
  QRect place;
  bool enabled;
  const char* text;     // caption of a push button, content of an edit
  const char* tooltip;  // "" when the control shows none
};

// The save, decode and encode buttons and the file name boxes start disabled.
// LeftColumnsStringGrid is disabled too while RightColumnsStringGrid is not, and the Tab order
// test further down depends on that difference: Tab stops at the right one and passes over the
// left one.
const ControlCase kControls[] = {
    {"Bevel1", {0, 0, 785, 9}, true, "", ""},
    {"SpeedButton3", {24, 24, 25, 25}, true, "", "Exit"},
    {"EditLeftFileName", {112, 8, 257, 24}, false, "", ""},
    {"EditRightFileName", {464, 8, 257, 24}, false, "", ""},
    {"OpenLeftBtn", {112, 40, 25, 25}, true, "", "Open"},
    {"SaveLeftBtn", {152, 40, 25, 25}, false, "", "Save"},
    {"DecodeLeftBtn", {200, 40, 75, 25}, false, "Decode", ""},
    {"EncodeLeftBtn", {296, 40, 75, 25}, false, "Encode", ""},
    {"SpeedButton1", {415, 39, 24, 25}, true, "", "Search"},
    {"OpenRightBtn", {464, 40, 25, 25}, true, "", "Open"},
    {"SaveRightBtn", {504, 40, 25, 25}, false, "", "Save"},
    {"DecodeRightBtn", {552, 40, 75, 25}, false, "Decode", ""},
    {"EncodeRightBtn", {648, 40, 75, 25}, false, "Encode", ""},
    {"LeftColumnsStringGrid", {79, 72, 338, 24}, false, "", ""},
    {"ScanUpBtn", {417, 72, 20, 24}, true, "", "Scan Up"},
    {"RightColumnsStringGrid", {439, 72, 338, 24}, true, "", ""},
    {"RowAddressStringGrid", {32, 93, 50, 337}, true, "", ""},
    {"LeftStringGrid", {78, 93, 338, 337}, true, "", ""},
    {"SpeedButton4", {417, 96, 20, 24}, true, "", ""},
    {"HexViewScrollBar", {417, 120, 20, 275}, true, "", ""},
    {"SpeedButton5", {417, 394, 20, 24}, true, "", ""},
    {"ScanDownBtn", {417, 418, 20, 25}, true, "", "Scan Down"},
    {"RightStringGrid", {438, 93, 341, 337}, true, "", ""},
    {"InspectMapBtn", {3, 144, 25, 25}, true, "", "Inspect Map Layout"},
    {"SkipBtn", {512, 432, 120, 17}, true, "Skip Over Zero's", ""},
    {"ProgressBar1", {0, 458, 783, 16}, true, "", ""},
};

// A control that is neither a button nor an edit gives an empty text, which is why the grids, the
// scroll bar and the progress bar have "" in the table. Tool buttons count as buttons here, so
// their "" means that they show no caption beside the glyph.
QString TextOf(const QWidget& control) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) return button->text();
  if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) return edit->text();
  return {};
}

using StartUp = WindowTest;

TEST_F(StartUp, EveryControlHasItsPlaceTextTooltipAndState) {
  for (const ControlCase& c : kControls) {
    SCOPED_TRACE(c.name);
    const auto* control = Find<QWidget>(c.name);
    // A missing control ends the test here, before the pointer is used. The trace above names the
    // row that failed.
    ASSERT_NE(control, nullptr);
    // Geometry is measured from the parent, so the places in the table mean something only if each
    // control sits directly on the central widget.
    EXPECT_EQ(control->parentWidget(), form.centralWidget());
    EXPECT_EQ(control->geometry(), c.place);
    EXPECT_EQ(control->isEnabled(), c.enabled);
    EXPECT_EQ(TextOf(*control).toStdString(), c.text);
    EXPECT_EQ(control->toolTip().toStdString(), c.tooltip);
  }
  // With no file open the scroll bar still has its full range of 0 to 1000, and its page step is
  // 16.
  EXPECT_EQ(form.HexViewScrollBar->minimum(), 0);
  EXPECT_EQ(form.HexViewScrollBar->maximum(), 1000);
  EXPECT_EQ(form.HexViewScrollBar->pageStep(), 16);
  EXPECT_EQ(form.HexViewScrollBar->value(), 0);
  EXPECT_EQ(form.ProgressBar1->value(), 0);
  EXPECT_EQ(form.ProgressBar1->maximum(), 100);
}

TEST_F(StartUp, WindowHasItsCaptionFixedClientAreaAndFonts) {
  EXPECT_EQ(form.windowTitle(), "PKB RLE");
  EXPECT_EQ(QApplication::applicationName(), "PKB RLE decoder");
  // The window is shown before the client area is measured, because the layout gives the central
  // widget its final size only then.
  form.show();
  EXPECT_EQ(form.centralWidget()->size(), QSize(783, 474));
  // Equal minimum and maximum widths would make this a fixed-size window, for which window
  // managers commonly withhold the maximize button.
  EXPECT_LT(form.minimumSize().width(), form.maximumSize().width()) << "a window manager may offer maximize";
  EXPECT_EQ(form.font().pixelSize(), 13);
  EXPECT_FALSE(form.font().bold());
  // The grid has a bold font of its own at the same 13 pixels, while the form's font is not bold.
  EXPECT_TRUE(form.LeftStringGrid->font().bold());
  EXPECT_EQ(form.LeftStringGrid->font().pixelSize(), 13);
  EXPECT_FALSE(form.windowIcon().isNull());
}

TEST_F(StartUp, DisabledGlyphButtonsLookGreyed) {
  for (const char* name : {"SaveLeftBtn", "SaveRightBtn"}) {
    const QIcon icon = Find<QToolButton>(name)->icon();
    const QImage normal = icon.pixmap(16, QIcon::Normal).toImage();
    const QImage greyed = icon.pixmap(16, QIcon::Disabled).toImage();
    // The disabled picture must differ from the normal one. Without this check a glyph that was
    // grey to begin with would pass the pixel loop unchanged.
    EXPECT_NE(normal, greyed) << name;
    for (int y = 0; y < greyed.height(); ++y)
      for (int x = 0; x < greyed.width(); ++x) {
        const QColor pixel = greyed.pixelColor(x, y);
        // A fully transparent pixel shows no colour, so its channels are not compared.
        if (pixel.alpha() == 0) continue;
        // Grey means that red and green each lie within 2 of blue. A pixel with red 130 and blue
        // 128 passes, one with red 131 fails.
        ASSERT_LE(std::abs(pixel.red() - pixel.blue()), 2) << name << " at " << x << "," << y;
        ASSERT_LE(std::abs(pixel.green() - pixel.blue()), 2) << name << " at " << x << "," << y;
      }
  }
}

// One expected menu entry. Separators have object names as well and count as enabled, so they are
// checked like the other entries.
struct MenuCase {
  const char* name;
  const char* caption;  // "" for a separator
  bool enabled;
};

TEST_F(StartUp, MenusHoldTheirItemsInOrder) {
  // The order of the rows is the order on the screen, since entries are compared by position. An
  // item added to a menu needs its row at the same place here.
  const std::vector<std::pair<const char*, std::vector<MenuCase>>> menus = {
      {"&File",
       {{"OpenLeftItem", "Left &Open...", true},
        {"SaveLeftItem", "Left &Save...", false},
        {"ClearLeftItem", "Left &Clear", true},
        {"N1", "", true},
        {"OpenRightItem", "Right Open...", true},
        {"SaveRightItem", "Right Save...", false},
        {"ClearRightItem", "Right Clear", true},
        {"N3", "", true},
        {"WatchFileItem", "Watch File...", true},
        {"StopWatchingItem", "Stop Watching", false},
        {"N4", "", true},
        {"ExportPatchItem", "Export Patch...", true},
        {"ApplyPatchLeftItem", "Left Apply Patch...", true},
        {"ApplyPatchRightItem", "Right Apply Patch...", true},
        {"N2", "", true},
        {"ExitItem", "E&xit", true}}},
      {"&Edit", {{"UndoItem", "Undo", false}, {"RedoItem", "Redo", false}, {"CopyAsItem", "Copy As", true}}},
      {"&Tools",
       {{"FindItem", "Find...", true},
        {"CompareMapElementsItem", "Compare Map Elements...", true},
        {"GoToItem", "Go To Offset...", true},
        {"FindNextItem", "Find Next", true},
        {"FindPreviousItem", "Find Previous", true},
        {"MapElementsItem", "Map Elements...", true},
        {"ValueChangesItem", "Value Changes...", true},
        {"FindValueItem", "Find Value...", true},
        {"DataInspectorItem", "Data Inspector...", true},
        {"LabelsItem", "Labels...", true}}},
      {"&Help", {{"About1", "&About...", true}}},
  };
  const QList<QAction*> bar = form.menuBar()->actions();
  // The sizes are asserted before the loop because it indexes the bar by the positions of the
  // table. The same holds for the items of each menu below.
  ASSERT_EQ(bar.size(), static_cast<qsizetype>(menus.size()));
  for (std::size_t m = 0; m < menus.size(); ++m) {
    EXPECT_EQ(bar[static_cast<qsizetype>(m)]->text().toStdString(), menus[m].first);
    const QList<QAction*> items = bar[static_cast<qsizetype>(m)]->menu()->actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(menus[m].second.size()));
    for (std::size_t i = 0; i < menus[m].second.size(); ++i) {
      const MenuCase& expected = menus[m].second[i];
      const QAction* item = items[static_cast<qsizetype>(i)];
      SCOPED_TRACE(expected.name);
      EXPECT_EQ(item->objectName().toStdString(), expected.name);
      // An empty caption starts with the terminating zero, so this expects a separator exactly
      // where the table has "".
      EXPECT_EQ(item->isSeparator(), *expected.caption == '\0');
      EXPECT_EQ(item->text().toStdString(), expected.caption);
      EXPECT_EQ(item->isEnabled(), expected.enabled);
    }
  }
  EXPECT_EQ(form.ExitItem->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
  EXPECT_EQ(form.GoToItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
  EXPECT_EQ(form.FindNextItem->shortcut(), QKeySequence(Qt::Key_F3));
  EXPECT_EQ(form.FindPreviousItem->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F3));
  // These commands must have no shortcut, so giving one of them a key has to be matched by a
  // change here.
  for (const QAction* item : {form.OpenLeftItem, form.SaveLeftItem, form.FindItem, form.About1})
    EXPECT_TRUE(item->shortcut().isEmpty()) << item->objectName().toStdString();
}

TEST_F(StartUp, ADraggedBorderGoesBackAndAMaximizedWindowDocksTheProgressBar) {
  form.show();
  const QSize normal = form.size();
  // Resizing from code stands in for the user dragging the border.
  form.resize(normal + QSize(120, 80));
  // Lets the window finish its answer to the resize before its size is read.
  QApplication::processEvents();
  EXPECT_EQ(form.size(), normal);
  EXPECT_EQ(form.centralWidget()->size(), QSize(783, 474));

  form.showMaximized();
  QApplication::processEvents();
  const QWidget& client = *form.centralWidget();
  // If the client area had not grown, the docking check below would prove nothing, so the test
  // stops here.
  ASSERT_GT(client.width(), 783) << "the offscreen screen is larger than the window";
  // The bar spans the whole width and keeps its height of 16 at the bottom edge. At the normal
  // height the same rule gives 474 - 16 = 458, its place in the control table.
  EXPECT_EQ(form.ProgressBar1->geometry(), QRect(0, client.height() - 16, client.width(), 16));
  EXPECT_EQ(form.SkipBtn->geometry(), QRect(512, 432, 120, 17)) << "the other controls keep their places";
  form.showNormal();
  QApplication::processEvents();
  EXPECT_EQ(form.centralWidget()->size(), QSize(783, 474));
}

TEST_F(StartUp, TabVisitsTheControlsInOrderPassingOverDisabledOnes) {
  form.show();
  // The whole focus chain, read from the focus policies without regard to the enabled state, so
  // the buttons that are disabled at the start appear too. The glyph buttons are absent because
  // they don't take focus by Tab.
  const std::vector<std::string> all_enabled = {"DecodeLeftBtn",
                                                "EncodeLeftBtn",
                                                "LeftStringGrid",
                                                "HexViewScrollBar",
                                                "RightStringGrid",
                                                "DecodeRightBtn",
                                                "EncodeRightBtn",
                                                "EditLeftFileName",
                                                "EditRightFileName",
                                                "LeftColumnsStringGrid",
                                                "RightColumnsStringGrid",
                                                "RowAddressStringGrid",
                                                "SkipBtn"};
  EXPECT_EQ(FocusChainFrom(form.DecodeLeftBtn), all_enabled);

  // At start Tab reaches only the enabled ones.
  form.activateWindow();
  // Qt reports a focused widget only while one of its windows is active, so the key presses below
  // must wait for this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  // The walk starts at the grid, since DecodeLeftBtn, the head of the full chain, is disabled now
  // and can't take the focus.
  form.LeftStringGrid->setFocus();
  std::vector<std::string> visited;
  // Each step notes the focused control and then presses Tab, so the first entry is the starting
  // point. Six controls are enabled, and the seventh step shows that the chain comes round to the
  // first.
  for (int step = 0; step < 7; ++step) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    visited.push_back(focused->objectName().toStdString());
    QTest::keyClick(focused, Qt::Key_Tab);
  }
  const std::vector<std::string> expected = {"LeftStringGrid",         "HexViewScrollBar",     "RightStringGrid",
                                             "RightColumnsStringGrid", "RowAddressStringGrid", "SkipBtn",
                                             "LeftStringGrid"};
  EXPECT_EQ(visited, expected);
}

TEST_F(StartUp, PageIsBlankWithAddressesAndColumnNumbers) {
  for (int row = 0; row < 16; ++row) {
    for (int column = 0; column < 16; ++column) {
      EXPECT_EQ(form.LeftStringGrid->Cell(column, row), "");
      EXPECT_EQ(form.RightStringGrid->Cell(column, row), "");
    }
  }
  EXPECT_EQ(form.RowAddressStringGrid->Cell(0, 0), "000000");
  // Row 15 starts at 15 * 16 = 240, which is 0xF0.
  EXPECT_EQ(form.RowAddressStringGrid->Cell(0, 15), "0000F0");
  EXPECT_EQ(Model().ViewOffset(), 0);
  EXPECT_TRUE(Model().Stream(Pane::kLeft).empty() && Model().Stream(Pane::kRight).empty() &&
              Model().WorkStream().empty());
  EXPECT_TRUE(Model().Document(Pane::kLeft).file_name.empty() && Model().Document(Pane::kRight).file_name.empty());
}

// At start the user sees the main window alone; each dialog is a window of
// its own under its title, shown only when its command runs.
TEST_F(StartUp, DialogsAreMadeHiddenAsWindowsOfTheirOwn) {
  form.show();
  std::vector<std::string> shown;
  // The list of top-level widgets includes hidden ones, so the dialogs are in it and must be
  // filtered by visibility.
  for (const QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) shown.push_back(window->objectName().toStdString());
  // Comparing the whole list also catches an unexpected visible window that this test doesn't know
  // by name.
  EXPECT_EQ(shown, std::vector<std::string>{"MainForm"});
  // ScriptedModal records a dialog by its object name, so tests that look at shown_dialogs depend
  // on names like these.
  EXPECT_EQ(forms.SearchDlg->objectName(), "SearchDlg");
  EXPECT_EQ(forms.MapInspectionReportDlg->objectName(), "MapInspectionReportDlg");
  const std::pair<const QWidget*, const char*> dialogs[] = {{forms.AboutBox.get(), "About"},
                                                            {forms.SearchDlg.get(), "Search"},
                                                            {forms.MapInspectionReportDlg.get(), "Map Inspection Report"}};
  for (const auto& [dialog, title] : dialogs) {
    EXPECT_TRUE(dialog->isWindow()) << title;
    EXPECT_EQ(dialog->windowTitle().toStdString(), title);
  }
}

TEST_F(StartUp, AboutShowsTheAboutBoxModally) {
  // The answer returns OK at once without showing the dialog. With no answer queued, opening the
  // box would count as a failure.
  modal.modal_answers.emplace_back([](QDialog&) { return kModalResultOk; });
  Click("About1");
  EXPECT_EQ(modal.shown_dialogs, std::vector<std::string>{"AboutBox"});
}

TEST_F(StartUp, ExitCommandsCloseTheWindowWithoutAQuestion) {
  for (const char* exit : {"ExitItem", "SpeedButton3"}) {
    // Each way out hides the window, so it is shown again before the next is tried. The form
    // object outlives its closing.
    form.show();
    ASSERT_TRUE(form.isVisible());
    Click(exit);
    EXPECT_FALSE(form.isVisible()) << exit;
  }
  form.show();
  form.activateWindow();
  // A shortcut reaches its action only in an active window, so the test waits before it sends
  // Alt+X.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QTest::keyClick(&form, Qt::Key_X, Qt::AltModifier);
  EXPECT_FALSE(form.isVisible()) << "Alt+X";
  // Covers plain messages and errors. A question about saving would fail the test by itself,
  // because no answer to it is queued.
  EXPECT_TRUE(modal.messages.empty() && modal.errors.empty());
}

}  // namespace
}  // namespace pkb::ui::testing
