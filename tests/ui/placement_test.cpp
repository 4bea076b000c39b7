// Where tool windows open: beside the main window, wholly on the screen, never
// over the grids; on small screens smaller, or with the main window moved.
#include "widgets/placement.h"

#include <gtest/gtest.h>

#include <QRect>

namespace pkb::ui {
namespace {

// The main window's frame as a window manager draws it.
constexpr QSize kForm(787, 523);

QRect CentredForm(const QRect& available) {
  QRect form(QPoint(0, 0), kForm);
  form.moveCenter(available.center());
  return form;
}

struct ScreenCase {
  const char* name;
  QRect available;    // a panel along one edge takes some of the screen
  bool room_for_all;  // each tool window has a place of at least half its size clear of the others
};

const ScreenCase kScreens[] = {
    {"laptop_1280x800", {0, 0, 1280, 800}, false},
    {"full_hd_1920x1080_top_panel", {0, 27, 1920, 1053}, true},
    {"1366x768", {0, 0, 1366, 768}, false},
    {"1024x768", {0, 0, 1024, 768}, false},
    {"second_screen_right_of_first", {1920, 0, 1440, 900}, true},
};

int Area(const QRect& rect) { return rect.width() * rect.height(); }

// The tool windows' frames as they ask for them: Map Elements, Compare Map
// Elements, Snapshots, Value Changes.
const QSize kTools[] = {{902, 586}, {522, 412}, {362, 326}, {522, 386}};

class EveryToolOnEveryScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(EveryToolOnEveryScreen, OpensOnTheScreenBesideTheFormAndNeverOverIt) {
  const QRect available = GetParam().available;
  QRect form = CentredForm(available);
  std::vector<QRect> open;
  for (const QSize wanted : kTools) {
    const QSize least(200, 150);  // what the window's layout needs
    const ToolPlacement placed = PlaceBeside(available, form, wanted, least, open);
    SCOPED_TRACE(testing::Message() << wanted.width() << "x" << wanted.height());
    EXPECT_TRUE(available.contains(placed.window)) << "wholly on the screen";
    EXPECT_TRUE(available.contains(placed.form));
    EXPECT_FALSE(placed.window.intersects(placed.form)) << "never over the main window";
    EXPECT_GE(placed.window.width(), least.width());
    EXPECT_GE(placed.window.height(), least.height());
    for (const QRect& other : open) EXPECT_FALSE(other.intersects(placed.form)) << "moved onto an open tool";
    form = placed.form;
    open.push_back(placed.window);
  }
  // With room for all of them beside the form none covers another; on a
  // smaller screen a window covers little of one opened before it.
  for (std::size_t first = 0; first < open.size(); ++first) {
    for (std::size_t second = first + 1; second < open.size(); ++second) {
      SCOPED_TRACE(testing::Message() << "tool " << second << " over tool " << first);
      if (GetParam().room_for_all)
        EXPECT_FALSE(open[first].intersects(open[second]));
      else
        EXPECT_LE(Area(open[first] & open[second]), Area(open[first]) / 4);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryToolOnEveryScreen, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase>& screen) {
                           return std::string(screen.param.name);
                         });

TEST(PlaceBeside, WithRoomOnTheRightAWindowOpensThereLevelWithTheTopAndTheNextOneBelowIt) {
  const QRect available(0, 0, 1920, 1080);
  const QRect form(40, 100, 787, 523);
  const ToolPlacement first = PlaceBeside(available, form, {362, 326}, {181, 163}, {});
  EXPECT_EQ(first.form, form);
  EXPECT_EQ(first.window, QRect(831, 100, 362, 326));
  const ToolPlacement second = PlaceBeside(available, form, {522, 386}, {261, 193}, {first.window});
  EXPECT_EQ(second.window, QRect(831, 430, 522, 386));
}

TEST(PlaceBeside, ATallWindowIsRaisedToEndAtTheBottomOfTheScreenRatherThanShrunk) {
  const ToolPlacement placed = PlaceBeside({0, 0, 1920, 1080}, {40, 600, 787, 400}, {500, 700}, {250, 350}, {});
  EXPECT_EQ(placed.window, QRect(831, 380, 500, 700));
}

TEST(PlaceBeside, WithoutRoomOnTheRightTheLeftSideThenTheSpaceBelowIsTaken) {
  const QRect available(0, 0, 1600, 1000);
  const ToolPlacement left = PlaceBeside(available, {900, 0, 600, 500}, {400, 300}, {200, 150}, {});
  EXPECT_EQ(left.window, QRect(496, 0, 400, 300));
  const ToolPlacement below = PlaceBeside(available, {300, 0, 1100, 500}, {400, 300}, {200, 150}, {});
  EXPECT_EQ(below.window, QRect(300, 504, 400, 300));
}

TEST(PlaceBeside, AWindowWiderThanTheRoomIsShrunkToItWhileItKeepsHalfItsSize) {
  // 1280x800 with the form at its left edge: 489 pixels to the right of it.
  const ToolPlacement placed = PlaceBeside({0, 0, 1280, 800}, {0, 0, 787, 523}, {902, 586}, {451, 293}, {});
  EXPECT_EQ(placed.form, QRect(0, 0, 787, 523));
  EXPECT_EQ(placed.window, QRect(791, 0, 489, 586));
}

TEST(PlaceBeside, WhenNoSideHasRoomTheFormMovesLeftJustFarEnough) {
  // The form centred on 1280x800 leaves 242 pixels on either side and 139 below.
  const QRect form = CentredForm({0, 0, 1280, 800});
  const ToolPlacement placed = PlaceBeside({0, 0, 1280, 800}, form, {902, 586}, {451, 293}, {});
  EXPECT_EQ(placed.form, form.translated(-(451 + 4 - (1279 - form.right())), 0));
  EXPECT_EQ(placed.window.left(), placed.form.right() + 5);
  EXPECT_EQ(placed.window.right(), 1279);
  EXPECT_EQ(placed.window.width(), 451);
}

TEST(PlaceBeside, WithNoRoomClearOfTheOthersAWindowCoversAsLittleOfThemAsItCan) {
  // The form centred at the top of 1280x800 with Compare Map Elements below
  // it, level with its left edge: a Map Elements at least 583 wide fits
  // beside Compare only over its last 71 columns, at the screen's right edge.
  const QRect available(0, 0, 1280, 800);
  const QRect form(248, 61, 783, 495);
  const QRect compare(248, 560, 520, 240);
  const ToolPlacement placed = PlaceBeside(available, form, {900, 560}, {583, 216}, {compare});
  EXPECT_EQ(placed.form, form);
  EXPECT_EQ(placed.window, QRect(697, 560, 583, 216));
  EXPECT_EQ((placed.window & compare).width(), 71);
}

TEST(PlaceBeside, AWindowThatCannotShrinkIsNotPutInARoomTooSmallForIt) {
  // Room for 489 pixels beside the form, or 273 below it: a fixed 522x412 window
  // fits in neither and goes over the form at the screen's edge.
  const ToolPlacement placed = PlaceBeside({0, 0, 1280, 800}, {0, 0, 787, 523}, {522, 412}, {522, 412}, {});
  EXPECT_EQ(placed.window, QRect(758, 0, 522, 412));
}

TEST(PlaceBeside, OnAScreenSmallerThanBothTheWindowStaysWhollyOnIt) {
  const QRect available(0, 0, 800, 600);
  const ToolPlacement placed = PlaceBeside(available, {6, 38, 787, 523}, {902, 586}, {451, 293}, {});
  EXPECT_TRUE(available.contains(placed.window));
  EXPECT_EQ(placed.window.size(), QSize(800, 586));
}

}  // namespace
}  // namespace pkb::ui
