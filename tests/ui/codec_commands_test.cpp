// Decode and Encode from the window: names, codec buttons, bytes, page,
// progress, busy cursor, and a decode that runs out of memory.
#include <sys/resource.h>

#include <QApplication>
#include <QCursor>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>

#include "base/hex_text.h"
#include "support/address_space.h"
#include "support/bytes.h"
#include "ui_support.h"

namespace pkb::ui::testing {
namespace {

using pkb::testing::Bytes;

// The image 41 42 43 43 44 packed: a literal of 2, a repeat of 2, a literal of 1, the trailer.
const Bytes kImage = {0x41, 0x42, 0x43, 0x43, 0x44};
// A control byte below 0x80 is followed by that many bytes plus one, so 01 takes 41 42. A higher
// one repeats the next byte 257 minus its value times: FF gives 257 - 255 = 2 copies of 43.
const Bytes kPackets = {0x01, 0x41, 0x42, 0xFF, 0x43, 0x00, 0x44};

// Works on a copy, so the shared packets stay as they are. With a four-byte trailer the result has
// 7 + 4 = 11 bytes.
Bytes Packed(const Bytes& trailer) {
  Bytes packed = kPackets;
  packed.insert(packed.end(), trailer.begin(), trailer.end());
  return packed;
}

struct RoundTripCase {
  Pane pane;
  const char* file;
  // Needs at least four bytes, as the test reads index 3.
  Bytes trailer;
  const char* decoded;
  const char* encoded;
};

class RoundTrip : public WindowTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, DecodeThenEncodeGivesThePackedFileBack) {
  const RoundTripCase& c = GetParam();
  const bool left = c.pane == Pane::kLeft;
  const std::string path = OpenBytes(c.pane, c.file, Packed(c.trailer));
  // The other pane gets a packed file of its own, so its Decode button is on and a change to it
  // would be noticed.
  OpenBytes(left ? Pane::kRight : Pane::kLeft, "OTHER.SV4", {0x41, 0x00});
  (void)Model().MoveTo(0x20);
  // The page and the scroll bar are moved first; without that, the checks for zero after the
  // decode would prove nothing.
  form.HexViewScrollBar->setValue(300);

  Click(left ? "DecodeLeftBtn" : "DecodeRightBtn");
  EXPECT_EQ(PaneBytes(c.pane), kImage);
  EXPECT_EQ(left ? Model().Document(Pane::kLeft).file_name : Model().Document(Pane::kRight).file_name,
            path + "DECODED");
  EXPECT_EQ(NameBox(c.pane), c.decoded);
  // Decode and Encode of a pane trade places: after either command only the opposite one is
  // offered.
  EXPECT_FALSE(IsEnabled(left ? "DecodeLeftBtn" : "DecodeRightBtn"));
  EXPECT_TRUE(IsEnabled(left ? "EncodeLeftBtn" : "EncodeRightBtn"));
  EXPECT_TRUE(IsEnabled(left ? "DecodeRightBtn" : "DecodeLeftBtn")) << "the other pane is not touched";
  EXPECT_EQ(Model().ViewOffset(), 0);
  EXPECT_EQ(form.HexViewScrollBar->value(), 0);
  const StringGrid& grid = left ? *form.LeftStringGrid : *form.RightStringGrid;
  EXPECT_EQ(grid.Cell(0, 0), "41");
  EXPECT_EQ(grid.Cell(4, 0), "44");
  // The image has five bytes, so the sixth cell must be blank and not keep a byte of the longer
  // packed file.
  EXPECT_EQ(grid.Cell(5, 0), "");
  EXPECT_TRUE(Model().WorkStream().empty());

  Click(left ? "EncodeLeftBtn" : "EncodeRightBtn");
  // The decoded image carries no trailer, so Encode has to work one out again. Equality with the
  // opened file therefore covers the trailer of each kind as well as the packets.
  EXPECT_EQ(PaneBytes(c.pane), Packed(c.trailer));
  EXPECT_EQ(NameBox(c.pane), c.encoded);
  EXPECT_TRUE(IsEnabled(left ? "DecodeLeftBtn" : "DecodeRightBtn"));
  EXPECT_FALSE(IsEnabled(left ? "EncodeLeftBtn" : "EncodeRightBtn"));
  // Cell 10 is the last of the 11 bytes: seven of packets, then index 3 of the trailer.
  EXPECT_EQ(grid.Cell(10, 0), HexByte(c.trailer[3]));

  // Queued before the click that shows the save dialog. The answer differs from the proposed name,
  // so the two can be checked apart.
  modal.save_answers.emplace_back(folder.File("SAVED"));
  Click(left ? "SaveLeftItem" : "SaveRightItem");
  EXPECT_EQ(modal.proposed_save_names.back(), path + "ENCODED");
  EXPECT_EQ(pkb::testing::TempFolder::Read(folder.File("SAVED")), Packed(c.trailer));
  EXPECT_TRUE(modal.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RoundTrip,
    ::testing::Values(
        RoundTripCase{Pane::kLeft, "PARK.SV4", {0x9C, 0x16, 0x47, 0x01}, "PARK.SV4DECODED", "PARK.SV4ENCODED"},
        RoundTripCase{Pane::kRight, "RIDE.TD4", {0xA4, 0xC9, 0x43, 0x01}, "RIDE.TD4DECODED", "RIDE.TD4ENCODED"}),
    [](const auto& row) { return row.param.pane == Pane::kLeft ? "SavedGameLeft" : "TrackDesignRight"; });

TEST_F(WindowTest, DecodeMovesTheProgressBarUnderTheBusyCursorAndEndsAtZero) {
  // 204 one-byte literals: the bar moves after every 51st packet.
  Bytes packed;
  // Each packet takes two bytes, so 204 of them and the trailer make 408 + 4 = 412.
  for (int i = 0; i < 204; ++i) packed.insert(packed.end(), {0x00, static_cast<unsigned char>(i)});
  packed.insert(packed.end(), {0, 0, 0, 0});
  OpenBytes(Pane::kRight, "BIG.SV4", packed);
  // valueChanged fires only on a change, so the starting zero is not recorded and the last 0 is
  // the reset.
  std::vector<int> values;
  bool busy = true;
  QObject::connect(form.ProgressBar1, &QProgressBar::valueChanged, [&](int value) {
    values.push_back(value);
    // Joined with the earlier result, so a single value reported without the wait cursor leaves it
    // false for good.
    busy =
        busy && QApplication::overrideCursor() != nullptr && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
  });
  Click("DecodeRightBtn");
  // Percentages rounded down: 102 * 100 / 412 is 24, 204 gives 49, 306 gives 74 and 408 gives 99.
  EXPECT_EQ(values, (std::vector<int>{24, 49, 74, 99, 0}));  // 102, 204, 306, 408 of 412 bytes
  EXPECT_TRUE(busy);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the normal cursor is back";
  EXPECT_EQ(Model().Stream(Pane::kRight).size(), 204);
}

// Only the left Decode draws the whole window again before its work starts;
// the right Decode and both Encodes leave it to the event loop.
TEST_F(WindowTest, OnlyTheLeftDecodeDrawsTheWindowBeforeItsWork) {
  form.show();
  // A window that is not exposed gets no paint events, and the three rows that expect none would
  // then pass for the wrong reason.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // The end of the file name decides which button an opened pane offers, so the Encode rows use
  // names that end in DECODED.
  const struct {
    Pane pane;
    const char* file;
    const char* button;
    bool drawn;
  } cases[] = {{Pane::kLeft, "L.SV4", "DecodeLeftBtn", true},
               {Pane::kRight, "R.SV4", "DecodeRightBtn", false},
               {Pane::kLeft, "L.SV4DECODED", "EncodeLeftBtn", false},
               {Pane::kRight, "R.SV4DECODED", "EncodeRightBtn", false}};
  for (const auto& c : cases) {
    OpenBytes(c.pane, c.file, Packed({0, 0, 0, 0}));
    QApplication::processEvents();  // the paints the Open asked for are done
    EventCounter paints(QEvent::Paint);  // of the main window itself, not of its controls
    form.installEventFilter(&paints);
    Click(c.button);
    // Taken off before the event loop runs again, so only paints made inside the command itself
    // are counted.
    form.removeEventFilter(&paints);
    EXPECT_EQ(paints.count > 0, c.drawn) << c.button;
  }
}

TEST_F(WindowTest, DecodeOfAnEmptyNamelessPaneNamesItDecoded) {
  // No file name stands for a cancelled dialog.
  modal.open_answers.emplace_back(std::nullopt);
  Click("OpenLeftBtn");  // offers Decode on the empty pane
  Click("DecodeLeftBtn");
  EXPECT_EQ(Model().Document(Pane::kLeft).file_name, "DECODED");
  EXPECT_EQ(NameBox(Pane::kLeft), "DECODED");
  EXPECT_TRUE(Model().Stream(Pane::kLeft).empty());
  EXPECT_FALSE(IsEnabled("SaveLeftBtn")) << "Decode does not touch the Save commands";
}

// Limits the address space of this process while it lives.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(std::int64_t bytes) {
    ::getrlimit(RLIMIT_AS, &saved_);
    // Only the soft limit is lowered. The hard limit stays, because an unprivileged process could
    // not raise it again when the destructor restores the old value.
    const rlimit limit{static_cast<rlim_t>(bytes), saved_.rlim_max};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  // A copy would put the saved limit back a second time, at the end of its own life.
  AddressSpaceLimit(const AddressSpaceLimit&) = delete;
  AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
  ~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &saved_); }

 private:
  rlimit saved_{};
};

TEST_F(WindowTest, DecodeOutOfMemoryShowsTheErrorAndLeavesThePane) {
#ifdef PKBRLE_ADDRESS_SANITIZER
  GTEST_SKIP() << "an address-space limit cannot be set under AddressSanitizer";
#else
  // 1 MiB of packets that each claim 127 copies: an image of 63.5 MiB.
  Bytes packed;
  // 0x82 is 130, so each packet repeats 5A 257 - 130 = 127 times, and 2^19 packets make 66,584,576
  // bytes.
  for (int i = 0; i < (1 << 19); ++i) packed.insert(packed.end(), {0x82, 0x5A});
  packed.insert(packed.end(), {0, 0, 0, 0});
  const std::string path = OpenBytes(Pane::kLeft, "HUGE.SV4", packed);
  (void)Model().MoveTo(0x30);
  {
    // 16 MiB above what is in use now leaves room for ordinary work but not for the 63.5 MiB
    // image. The inner block ends the limit before the checks run.
    const AddressSpaceLimit limit(pkb::testing::AddressSpaceInUse() + (16 << 20));
    Click("DecodeLeftBtn");
  }
  EXPECT_EQ(modal.errors, std::vector<std::string>{"Out of memory while expanding memory stream."});
  // The failed decode must leave the pane whole: its bytes, its name, its buttons and the normal
  // cursor are each checked.
  EXPECT_EQ(PaneBytes(Pane::kLeft), packed);
  EXPECT_EQ(Model().Document(Pane::kLeft).file_name, path);
  EXPECT_EQ(NameBox(Pane::kLeft), "HUGE.SV4");
  EXPECT_TRUE(IsEnabled("DecodeLeftBtn"));
  EXPECT_FALSE(IsEnabled("EncodeLeftBtn"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // With memory to spare the same command goes through.
  Click("DecodeLeftBtn");
  EXPECT_EQ(Model().Stream(Pane::kLeft).size(), 127 << 19);
  EXPECT_EQ(NameBox(Pane::kLeft), "HUGE.SV4DECODED");
#endif
}

}  // namespace
}  // namespace pkb::ui::testing
