// The scroll bar and the jump buttons driven by real mouse, key and wheel
// events: each event reaches the handler as its scroll code, the page moves by
// that code's rule, and the thumb ends where the offset puts it.
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>

#include "base/hex_text.h"
#include "hexview/page_model.h"
#include "view_support.h"

namespace pkb::ui::testing {
namespace {

// A wheel event counts in eighths of a degree, and 120 of them make the 15 degrees of one ordinary
// notch.
constexpr int kNotch = 120;

// The senders work on the form's real bar and buttons, and they look up the bar's geometry at the
// moment of each event. A click therefore lands on the right part even after an earlier event has
// moved the thumb.
class ScrollBarEvents : public ViewTest {
 public:
  ScrollCodeBar& Bar() const { return *form.HexViewScrollBar; }

  void Key(Qt::Key key) {
    Bar().setFocus();
    QTest::keyClick(&Bar(), key);
  }
  void ClickPart(QStyle::SubControl part) {
    QTest::mouseClick(&Bar(), Qt::LeftButton, {}, ScrollBarPart(Bar(), part).center());
  }
  // A negative delta scrolls down. The empty pixel delta leaves the angle as the one measure of
  // the turn, and the event is sent to the bar directly.
  void Wheel(int delta) {
    const QPointF at = ScrollBarPart(Bar(), QStyle::SC_ScrollBarGroove).center();
    QWheelEvent turn(at, Bar().mapToGlobal(at), {}, {0, delta}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Bar(), &turn);
  }
  void Jump(const char* button) { QTest::mouseClick(Find<QToolButton>(button), Qt::LeftButton); }

  // The mouse's y that puts the thumb, gripped `grip` pixels below its top, at `thumb`.
  int DragY(int grip, int thumb) const {
    // Runs Qt's own mapping from pixel to value backwards by trying each y in the groove. The
    // thumb's top can travel only the groove's height less the thumb's, so that difference is the
    // span. With a shorter span several values share a pixel and some can't be hit, which is why
    // the drag tests call StretchBar first.
    const QRect groove = ScrollBarPart(Bar(), QStyle::SC_ScrollBarGroove);
    const int span = groove.height() - ScrollBarPart(Bar(), QStyle::SC_ScrollBarSlider).height();
    for (int y = groove.top(); y <= groove.bottom(); ++y)
      if (QStyle::sliderValueFromPosition(Bar().minimum(), Bar().maximum(), y - grip - groove.top(), span) == thumb)
        return y;
    // ADD_FAILURE marks the test as failed but lets it run on, so a value still has to be
    // returned.
    ADD_FAILURE() << "no pixel gives thumb " << thumb;
    return 0;
  }
  // Takes hold of the thumb at its top edge (so the grip is 0) and returns its x.
  int GripThumb() {
    // The button stays down afterwards, so the caller has to move and release at this same x to
    // finish the drag.
    const QRect thumb = ScrollBarPart(Bar(), QStyle::SC_ScrollBarSlider);
    QTest::mousePress(&Bar(), Qt::LeftButton, {}, {thumb.center().x(), thumb.top()});
    return thumb.center().x();
  }
  // A thumb twice the height of the client area, so every thumb position has a pixel of its own.
  void StretchBar() { Bar().setGeometry(Bar().x(), 0, Bar().width(), 1200); }
};

// An action with the name it has in failure messages. The fixture is passed in at the call, so one
// event can serve several tests.
struct Event {
  const char* name;
  std::function<void(ScrollBarEvents&)> send;
};

const Event kUpArrow{"up arrow", [](ScrollBarEvents& t) { t.ClickPart(QStyle::SC_ScrollBarSubLine); }};
const Event kDownArrow{"down arrow", [](ScrollBarEvents& t) { t.ClickPart(QStyle::SC_ScrollBarAddLine); }};
const Event kTrackBelow{"track below the thumb", [](ScrollBarEvents& t) { t.ClickPart(QStyle::SC_ScrollBarAddPage); }};
const Event kUpKey{"Up key", [](ScrollBarEvents& t) { t.Key(Qt::Key_Up); }};
const Event kDownKey{"Down key", [](ScrollBarEvents& t) { t.Key(Qt::Key_Down); }};
const Event kPageUpKey{"PageUp key", [](ScrollBarEvents& t) { t.Key(Qt::Key_PageUp); }};
const Event kPageDownKey{"PageDown key", [](ScrollBarEvents& t) { t.Key(Qt::Key_PageDown); }};
const Event kHomeKey{"Home key", [](ScrollBarEvents& t) { t.Key(Qt::Key_Home); }};
const Event kEndKey{"End key", [](ScrollBarEvents& t) { t.Key(Qt::Key_End); }};
const Event kWheelDown{"wheel one notch down", [](ScrollBarEvents& t) { t.Wheel(-kNotch); }};
const Event kJumpUp{"jump up", [](ScrollBarEvents& t) { t.Jump("SpeedButton4"); }};
const Event kJumpDown{"jump down", [](ScrollBarEvents& t) { t.Jump("SpeedButton5"); }};

// The page's offset and the bar's thumb are compared as a pair, so one without the other fails.
// The output operator lets a failed comparison print both numbers.
struct Step {
  std::int64_t offset;
  int thumb;
  friend bool operator==(const Step&, const Step&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Step& s) {
    return out << "offset " << s.offset << " thumb " << s.thumb;
  }
};

TEST_F(ScrollBarEvents, PagingDownPanesOf1000And500BytesStopsAtTheLastPage) {
  // The longer pane sets the limit: 1000 bytes take 63 rows of 16, or 1008 bytes, and less the 256
  // of one page that leaves 752.
  SetPanes(Filled(1000, 0x11), Filled(500, 0x22));
  for (const Event& page_down : {kTrackBelow, kPageDownKey}) {
    SCOPED_TRACE(page_down.name);
    std::vector<Step> steps;
    for (int click = 0; click < 3; ++click) {
      page_down.send(*this);
      steps.push_back({Model().ViewOffset(), Thumb()});
    }
    // The thumb is offset * 1000 / 752, rounded down: 256 gives 340 and 512 gives 680. The third
    // step would reach 768 and is held at 752, thumb 1000.
    EXPECT_EQ(steps, (std::vector<Step>{{256, 340}, {512, 680}, {752, 1000}}));
    EXPECT_EQ(RowAddress(0), "0002F0");
    // At the bottom the thumb has no track left below it to click, so the key makes the extra step
    // for both events.
    kPageDownKey.send(*this);
    EXPECT_EQ((Step{Model().ViewOffset(), Thumb()}), (Step{752, 1000}));
    // Back to the top, because the next event in the loop counts its three pages from offset 0.
    kHomeKey.send(*this);
    EXPECT_EQ((Step{Model().ViewOffset(), Thumb()}), (Step{0, 0}));
    EXPECT_EQ(RowAddress(0), "000000");
  }
  kEndKey.send(*this);
  EXPECT_EQ((Step{Model().ViewOffset(), Thumb()}), (Step{752, 1000}));
  // Column 7 of row 15 is 752 + 15 * 16 + 7 = 999, the last byte; the cell after it is past the
  // end and stays blank.
  EXPECT_EQ(form.LeftStringGrid->Cell(7, 15), "11");  // byte 999
  EXPECT_EQ(form.LeftStringGrid->Cell(8, 15), "");
}

TEST_F(ScrollBarEvents, OneLineDownOnA200BytePaneIsAsFarAsItGoes) {
  // 200 bytes fill 13 rows and fit on one page, yet the limit here is 16 and not 0, so one line
  // takes the thumb all the way to 1000. The wheel's notch sends three lines and ends at the same
  // place.
  SetPanes(Filled(200, 0x11), {});
  for (const Event& line_down : {kDownArrow, kDownKey, kWheelDown}) {
    SCOPED_TRACE(line_down.name);
    line_down.send(*this);
    EXPECT_EQ((Step{Model().ViewOffset(), Thumb()}), (Step{16, 1000}));
    EXPECT_EQ(RowAddress(0), "000010");
    line_down.send(*this);
    EXPECT_EQ((Step{Model().ViewOffset(), Thumb()}), (Step{16, 1000}));
    kUpKey.send(*this);
    EXPECT_EQ((Step{Model().ViewOffset(), Thumb()}), (Step{0, 0}));
  }
}

TEST_F(ScrollBarEvents, TheDraggedThumbMovesThePageOnlyWhenDropped) {
  SetPanes(Filled(4352, 0x11), {});  // M = 4096
  StretchBar();
  const int x = GripThumb();
  for (const int thumb : {700, 100, 333}) {
    QTest::mouseMove(&Bar(), {x, DragY(0, thumb)});
    EXPECT_EQ((Step{Model().ViewOffset(), Thumb()}), (Step{0, 0})) << "dragged to " << thumb;
    EXPECT_EQ(Bar().sliderPosition(), 0) << "the thumb snaps back";
    EXPECT_EQ(RowAddress(0), "000000");
  }
  // The drop turns the thumb into an offset and back, rounding down both times: 333 * 4096 / 1000
  // gives 1363, and 1363 * 1000 / 4096 gives 332. The thumb so ends one below where it was
  // dropped.
  QTest::mouseRelease(&Bar(), Qt::LeftButton, {}, {x, DragY(0, 333)});
  EXPECT_EQ((Step{Model().ViewOffset(), Thumb()}), (Step{1363, 332}));
  EXPECT_EQ(RowAddress(0), "000550");  // the page base of 1363
}

TEST_F(ScrollBarEvents, ADragBackOntoTheThumbDropsItWhereItStood) {
  // 1359 * 1000 / 4096 is 331.8, so its thumb is 331; going back, 331 * 4096 / 1000 is 1355.8. The
  // page therefore moves from 1359 to 1355, whose own thumb is 330.
  SetPanes(Filled(4352, 0x11), {}, 1359);
  StretchBar();
  Bar().setValue(331);  // the thumb of 1359
  const int x = GripThumb();
  QTest::mouseMove(&Bar(), {x, DragY(0, 900)});
  QTest::mouseMove(&Bar(), {x, DragY(0, 331)});
  QTest::mouseRelease(&Bar(), Qt::LeftButton, {}, {x, DragY(0, 331)});
  // A drop where the thumb stood still moves the page to that thumb's offset.
  EXPECT_EQ((Step{Model().ViewOffset(), Thumb()}), (Step{1355, 330}));
}

// What the scroll handler was called with.
struct Call {
  ScrollCode code;
  int proposed;
  friend bool operator==(const Call&, const Call&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Call& c) {
    return out << static_cast<int>(c.code) << " at " << c.proposed;
  }
};

TEST_F(ScrollBarEvents, EachActionReachesTheHandlerAsItsCodeThenEndOfScrolling) {
  SetPanes(Filled(4352, 0x11), {});
  std::vector<Call> calls;
  // Notes the position as the bar proposes it, before the form's handler can change it through the
  // reference. The call is then passed on, so the page really moves and the next proposal starts
  // from the right thumb.
  Bar().SetScroll([&](ScrollCode code, int& position) {
    calls.push_back({code, position});
    form.HexViewScrollBarScroll(code, position);
  });
  // The calls below depend on their order, since each event starts where the one before it left
  // the page.
  const auto expect = [&](const Event& event, std::vector<Call> expected) {
    calls.clear();
    event.send(*this);
    EXPECT_EQ(calls, expected) << event.name;
  };
  using enum ScrollCode;
  // Offset 0 has thumb 0, offset 16 thumb 3, offset 256 thumb 62.
  expect(kDownArrow, {{kLineDown, 1}, {kEndScroll, 3}});
  // A line proposes the thumb plus or minus 1 and a page plus or minus 16, so from thumb 3 the up
  // arrow proposes 2. The closing call carries the thumb of the offset actually reached.
  expect(kUpArrow, {{kLineUp, 2}, {kEndScroll, 0}});
  expect(kTrackBelow, {{kPageDown, 16}, {kEndScroll, 62}});
  expect(kPageUpKey, {{kPageUp, 46}, {kEndScroll, 0}});
  expect(kDownKey, {{kLineDown, 1}, {kEndScroll, 3}});
  expect(kUpKey, {{kLineUp, 2}, {kEndScroll, 0}});
  expect(kPageDownKey, {{kPageDown, 16}, {kEndScroll, 62}});
  expect(kEndKey, {{kBottom, 1000}, {kEndScroll, 1000}});
  expect(kHomeKey, {{kTop, 0}, {kEndScroll, 0}});
  // One notch makes three line steps with a single end. Each proposal is one more than the thumb
  // of the offset just reached: offsets 16, 32 and 48 have thumbs 3, 7 and 11.
  expect(kWheelDown, {{kLineDown, 1}, {kLineDown, 4}, {kLineDown, 8}, {kEndScroll, 11}});

  StretchBar();
  calls.clear();
  const int x = GripThumb();
  QTest::mouseMove(&Bar(), {x, DragY(0, 500)});
  QTest::mouseMove(&Bar(), {x, DragY(0, 600)});
  QTest::mouseRelease(&Bar(), Qt::LeftButton, {}, {x, DragY(0, 600)});
  // Each move reports a track position, and the release reports the final one. The end has 599
  // because 600 becomes offset 2457, and 2457 * 1000 / 4096 rounds down to 599.
  EXPECT_EQ(calls,
            (std::vector<Call>{{kThumbTrack, 500}, {kThumbTrack, 600}, {kThumbPosition, 600}, {kEndScroll, 599}}));
}

// The style of a desktop where a left click in a scroll bar's track puts the thumb under the mouse.
class TrackClickPutsTheThumb : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_ScrollBar_LeftClickAbsolutePosition) return 1;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

TEST_F(ScrollBarEvents, ATrackClickPagesAlsoWhereTheDesktopWouldPutTheThumbThere) {
  SetPanes(Filled(8192, 0x11), {});
  // The name is copied first because setStyle takes ownership of the new style and drops the old
  // one. The usual style is then made afresh from that name.
  const QString usual = QApplication::style()->name();
  QApplication::setStyle(new TrackClickPutsTheThumb(QStyleFactory::create(usual)));
  QTest::mouseClick(&Bar(), Qt::LeftButton, {}, ScrollBarPart(Bar(), QStyle::SC_ScrollBarAddPage).bottomLeft());
  QApplication::setStyle(QStyleFactory::create(usual));
  // The limit is 8192 - 256 = 7936, so one page down has thumb 256 * 1000 / 7936 = 32. A thumb put
  // under the mouse, at the foot of the track, would be near 1000.
  EXPECT_EQ((Step{Model().ViewOffset(), Thumb()}), (Step{256, 32}));
}

struct LeftOverCase {
  const char* name;
  std::int64_t left_size;
  std::int64_t right_size;
  std::int64_t offset;
  Event event;
  Step expected;
};

class OffsetLeftByAnotherCommand : public ScrollBarEvents, public ::testing::WithParamInterface<LeftOverCase> {};

TEST_P(OffsetLeftByAnotherCommand, CountsFromWhereThePageStandsAndBringsTheThumbInLine) {
  const LeftOverCase& c = GetParam();
  SetPanes(Filled(c.left_size, 0x11), Filled(c.right_size, 0x22), c.offset);
  // No expected thumb is 500, so a case passes only if the event itself brings the thumb in line,
  // even where the page doesn't move.
  Bar().setValue(500);  // wherever the command left it
  c.event.send(*this);
  // From offset 8 no upward move goes to 0: the page stays at 8 with thumb 1. Past the limit of
  // 752 a line down stays at 2000 and a line up gives 1984, both with the thumb held at 1000,
  // while End returns to 752. In the last case the right pane's 8192 bytes set the limit of 7936,
  // so 16 + 2048 = 2064 has thumb 260.
  EXPECT_EQ((Step{Model().ViewOffset(), Thumb()}), c.expected);
  // The first row shows the offset's page base and not the offset, so 8 shows 000000 and 24 shows
  // 000010.
  EXPECT_EQ(RowAddress(0), HexOffset(PageBase(c.expected.offset)));
}

// Offset 8 (as the map inspection leaves it) with M = 4096; offset 2000 (as a
// search leaves it) and the jumps with M = 752.
INSTANTIATE_TEST_SUITE_P(
    Cases, OffsetLeftByAnotherCommand,
    ::testing::Values(LeftOverCase{"Offset8UpKey", 4352, 0, 8, kUpKey, {8, 1}},
                      LeftOverCase{"Offset8UpArrow", 4352, 0, 8, kUpArrow, {8, 1}},
                      LeftOverCase{"Offset8PageUpKey", 4352, 0, 8, kPageUpKey, {8, 1}},
                      LeftOverCase{"Offset8JumpUp", 4352, 0, 8, kJumpUp, {8, 1}},
                      LeftOverCase{"Offset8LineDownKeepsTheRemainder", 4352, 0, 8, kDownKey, {24, 5}},
                      LeftOverCase{"PastTheBottomLineDown", 1000, 500, 2000, kDownArrow, {2000, 1000}},
                      LeftOverCase{"PastTheBottomLineUp", 1000, 500, 2000, kUpKey, {1984, 1000}},
                      LeftOverCase{"PastTheBottomEnd", 1000, 500, 2000, kEndKey, {752, 1000}},
                      LeftOverCase{"JumpDownStopsAtTheBottom", 1000, 500, 0, kJumpDown, {752, 1000}},
                      LeftOverCase{"JumpUpFromTheBottom", 1000, 500, 752, kJumpUp, {0, 0}},
                      LeftOverCase{"JumpDownBy2048", 1000, 8192, 16, kJumpDown, {2064, 260}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ScrollBarEvents, NothingMovesWhenBothPanesAreEmpty) {
  // No pane is filled here. End and the jump down are the telling ones, as they would go furthest
  // if an empty page had anywhere to go.
  for (const Event& event : {kUpArrow, kDownArrow, kUpKey, kDownKey, kPageUpKey, kPageDownKey, kHomeKey, kEndKey,
                             kWheelDown, kJumpUp, kJumpDown}) {
    event.send(*this);
    EXPECT_EQ((Step{Model().ViewOffset(), Thumb()}), (Step{0, 0})) << event.name;
  }
}

}  // namespace
}  // namespace pkb::ui::testing
