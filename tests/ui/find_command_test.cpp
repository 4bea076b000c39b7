// Find from the window: where the search starts, which match it reports, the
// message, the page and the thumb it moves to, and the progress bar. The
// search dialog is answered by the fake through its own controls.
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "search/search_dialog.h"
#include "support/bytes.h"
#include "ui_support.h"

namespace pkb::ui::testing {
namespace {

using pkb::testing::BufferOf;

using pkb::testing::Bytes;

// Which of the dialog's two radio buttons Answer clicks, and so how the typed text is read: as hex
// digits or as characters.
enum class Mode { kHex, kText };

// Starting values that no search in the case table ends on, so a bar or thumb that was left alone
// can be told from one that was set.
constexpr int kBarBefore = 37;
constexpr int kThumbBefore = 500;

// `size` zero bytes with `pattern` written at each of `at`.
Bytes ZerosWith(std::size_t size, const Bytes& pattern, std::initializer_list<std::size_t> at) {
  Bytes bytes(size, 0);
  // Nothing checks the bounds here: each offset plus the pattern's length must fit within `size`.
  // Where patterns overlap, the later offset wins.
  for (const std::size_t offset : at) std::copy(pattern.begin(), pattern.end(), bytes.begin() + offset);
  return bytes;
}

class FindCommand : public WindowTest {
 protected:
  // Both panes, the page of `offset`, a moved bar and thumb.
  void Show(const Bytes& left, const Bytes& right, std::int64_t offset) {
    Model().Load(Pane::kLeft, BufferOf(left), "");
    Model().Load(Pane::kRight, BufferOf(right), "");
    ShowPage(offset);
    // Set last, after loading and paging, so that neither of those steps can disturb the starting
    // values.
    form.ProgressBar1->setValue(kBarBefore);
    form.HexViewScrollBar->setValue(kThumbBefore);
  }

  // The next showing of the dialog: `typed` goes into the edit, the mode is
  // chosen and OK (or Cancel) is pressed.
  void Answer(const char* typed, Mode mode = Mode::kHex, const char* button = "OKBtn") {
    // Queues one answer for one showing. The lambda keeps the `typed` and `button` pointers and
    // not their text, so they must live until the dialog is shown; string literals do.
    modal.modal_answers.emplace_back([typed, mode, button](QDialog& shown) {
      auto& dialog = dynamic_cast<TSearchDlg&>(shown);
      dialog.SearchStringEdit->setText(QString::fromLatin1(typed));
      (mode == Mode::kHex ? dialog.HexRadioBtn : dialog.ASCIIRadioBtn)->click();
      // The button is found by its object name, so one helper can press OK as well as Cancel.
      dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
      // A result of 0 means that no button has closed the dialog. Cancel must give a nonzero
      // result as well.
      EXPECT_NE(dialog.result(), 0) << "the dialog would stay open";
      return dialog.result();
    });
  }

  void Find(const char* typed, Mode mode = Mode::kHex) {
    // The answer has to be queued first, because the dialog is shown and answered during the
    // click.
    Answer(typed, mode);
    Click("FindItem");
  }
};

// One search and the window's state after it. After a match the view offset is the start of the
// match's row, and the thumb is the match's offset in thousandths of the longer pane: 37 of 64
// bytes gives page 32 and thumb 578. Without a match both stay where they were.
struct FindCase {
  const char* what;
  Bytes left;
  Bytes right;
  std::int64_t view_offset;
  const char* typed;
  Mode mode;
  const char* message;  // nullptr: nothing found
  std::int64_t view_offset_after;
  int thumb_after;
};

// The right pane is the left one shifted by a byte, so a pattern can sit at different offsets in
// the two: 41 42 is at 0 on the left and at 1 on the right.
const Bytes kLeft = {0x41, 0x42, 0x43};
const Bytes kRight = {0x00, 0x41, 0x42};
const Bytes kAB = {0x41, 0x42};

// For "42", offset 0 holds 41 and 00, and offset 1 holds 42 on the left: the message says 000001,
// the page stays at 0 and the thumb goes to 1000 / 3 = 333. "43 43" fails because the pane ends
// after its single 43. A search from 16 does not wrap round to a match at 5, and one from 32 still
// scans the right pane when the left has just three bytes.
const FindCase kFindCases[] = {
    {"left first", kLeft, kRight, 0, "41 42", Mode::kHex, "Search string found staring at 000000", 0, 0},
    {"right at 0", kLeft, kRight, 0, "00 41", Mode::kHex, "Search string found staring at 000000", 0, 0},
    {"left tried first at 1", kLeft, kRight, 0, "42", Mode::kHex, "Search string found staring at 000001", 0, 333},
    {"text", kLeft, kRight, 0, "BC", Mode::kText, "Search string found staring at 000001", 0, 333},
    {"text keeps its case", kLeft, kRight, 0, "bc", Mode::kText, nullptr, 0, kThumbBefore},
    {"past the left end", kLeft, kRight, 0, "43 43", Mode::kHex, nullptr, 0, kThumbBefore},
    {"past both ends", kLeft, kRight, 0, "43 44", Mode::kHex, nullptr, 0, kThumbBefore},
    {"at the start itself",
     ZerosWith(64, kAB, {5, 37}),
     {},
     37,
     "4142",
     Mode::kHex,
     "Search string found staring at 000025",
     32,
     578},
    {"not before the start", ZerosWith(64, kAB, {5}), {}, 16, "4142", Mode::kHex, nullptr, 16, kThumbBefore},
    {"pane shorter than the start", kLeft, ZerosWith(64, {0x77}, {40}), 32, "77", Mode::kHex,
     "Search string found staring at 000028", 32, 625},
    {"both panes empty", {}, {}, 0, "00", Mode::kHex, nullptr, 0, kThumbBefore},
    {"start past both panes", ZerosWith(16, kAB, {0}), ZerosWith(16, kAB, {0}), 32, "4142", Mode::kHex, nullptr, 32,
     kThumbBefore},
};

TEST_F(FindCommand, ReportsTheFirstMatchFromTheViewOffsetInEitherPane) {
  for (const FindCase& c : kFindCases) {
    SCOPED_TRACE(c.what);
    // All cases share one window and one fake, so messages of the case before must go first.
    modal.messages.clear();
    Show(c.left, c.right, c.view_offset);
    Find(c.typed, c.mode);
    // A search without a match shows no message at all, so the expected list is then empty.
    EXPECT_EQ(modal.messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    EXPECT_EQ(Model().ViewOffset(), c.view_offset_after);
    EXPECT_EQ(form.HexViewScrollBar->value(), c.thumb_after);
    EXPECT_EQ(form.ProgressBar1->value(), 0) << "the bar goes back to 0, found or not";
    // Searching must leave the bytes of both panes as they were.
    EXPECT_EQ(PaneBytes(Pane::kLeft), c.left);
    EXPECT_EQ(PaneBytes(Pane::kRight), c.right);
  }
}

TEST_F(FindCommand, MessageComesFirstThenThePageShowsTheMatchInItsFirstRow) {
  // 298 is 0x12A, which lies in the row at 0x120, column 10. In a pane of 1000 bytes the thumb
  // equals the offset.
  Show(ZerosWith(1000, {0xAB, 0xCD}, {298}), {}, 0);
  std::vector<std::int64_t> offset_at_message;
  std::vector<std::string> first_address_at_message;
  // Runs while the message is being shown, and so records the page as it stood before the move.
  modal.on_message = [&](const std::string&) {
    offset_at_message.push_back(Model().ViewOffset());
    first_address_at_message.push_back(form.RowAddressStringGrid->Cell(0, 0));
  };
  Find("AB CD");
  EXPECT_EQ(modal.messages, std::vector<std::string>{"Search string found staring at 00012A"});
  EXPECT_EQ(offset_at_message, std::vector<std::int64_t>{0});
  EXPECT_EQ(first_address_at_message, std::vector<std::string>{"000000"});
  EXPECT_EQ(Model().ViewOffset(), 0x120);
  EXPECT_EQ(form.RowAddressStringGrid->Cell(0, 0), "000120");
  EXPECT_EQ(form.LeftStringGrid->Cell(10, 0), "AB");
  EXPECT_EQ(form.LeftStringGrid->Cell(11, 0), "CD");
  EXPECT_EQ(form.HexViewScrollBar->value(), 298);
}

TEST_F(FindCommand, RepeatedFindStartsAtTheRowOfTheLastMatch) {
  // Matches at 0x21, 0x28 and 0x42; the page starts at 0x25.
  Show(ZerosWith(0x60, kAB, {0x21, 0x28, 0x42}), {}, 0x25);
  // Starts at 0x25, so it skips 0x21 and finds 0x28; the page then moves back to that row's start,
  // 0x20.
  Find("4142");
  Find("4142");  // from 0x20 now: the match before it in the same row
  // The page did not move after the match at 0x21, so the same one is found again: the search
  // starts from the page and not from the last match.
  Find("4142");
  (void)Model().MoveTo(Model().ViewOffset() + 16);  // one row down
  // From 0x30 the next match is at 0x42, in the row at 0x40.
  Find("4142");
  EXPECT_EQ(modal.messages, (std::vector<std::string>{
                                "Search string found staring at 000028", "Search string found staring at 000021",
                                "Search string found staring at 000021", "Search string found staring at 000042"}));
  EXPECT_EQ(Model().ViewOffset(), 0x40);
}

TEST_F(FindCommand, EmptyPatternOrCancelSearchesNothingAndLeavesTheBar) {
  // In hex mode a pattern of blanks and tabs counts as empty, just like no text at all.
  const std::vector<std::pair<const char*, Mode>> empty_patterns = {
      {"", Mode::kHex}, {" \t ", Mode::kHex}, {"", Mode::kText}};
  for (const auto& [typed, mode] : empty_patterns) {
    Show(kLeft, kRight, 16);
    Find(typed, mode);
    EXPECT_EQ(forms.SearchDlg->Edit2->text(), "") << "the dialog accepted it";
    EXPECT_EQ(form.ProgressBar1->value(), kBarBefore);
    EXPECT_EQ(Model().ViewOffset(), 16);
  }
  Show(kLeft, kRight, 0);
  Answer("41", Mode::kHex, "CancelBtn");
  Click("FindItem");
  // Three empty patterns and one cancel. The messages are not cleared in this test, so the next
  // check covers all four showings.
  EXPECT_EQ(modal.shown_dialogs.size(), 4u);
  EXPECT_TRUE(modal.messages.empty());
  EXPECT_EQ(form.ProgressBar1->value(), kBarBefore);
  EXPECT_EQ(form.HexViewScrollBar->value(), kThumbBefore);
  EXPECT_EQ(Model().ViewOffset(), 0);
}

TEST_F(FindCommand, MatchPastSixteenMebibytesHasSevenDigitsAndTheThumbIsAFloat) {
  // At 2^25 - 1 of 2^25 bytes: 999.99997 in single precision is 1000.
  constexpr std::size_t kSize = std::size_t{1} << 25;
  Bytes left(kSize, 0);
  // The last byte is at 0x1FFFFFF. Six hex digits end at FFFFFF, so the address has to grow to
  // seven digits and not be cut.
  left.back() = 0x5A;
  // The page is already the last row, so the scan covers 16 bytes and a match leaves the view
  // offset as it is.
  Show(left, {}, kSize - 16);
  Find("5A");
  EXPECT_EQ(modal.messages, std::vector<std::string>{"Search string found staring at 1FFFFFF"});
  EXPECT_EQ(Model().ViewOffset(), static_cast<std::int64_t>(kSize - 16));
  EXPECT_EQ(form.RowAddressStringGrid->Cell(0, 0), "1FFFFF0");
  EXPECT_EQ(form.HexViewScrollBar->value(), 1000);
}

TEST_F(FindCommand, BarFollowsTheLeftPaneWhileTheScanRunsAndReturnsToZero) {
  // No match in the 10000-byte left pane; the right one holds it at 25000.
  Show(Bytes(10000, 0), ZerosWith(30000, {0x99}, {25000}), 0);
  std::vector<int> bar;
  // Connected after Show, which sets the bar itself and would otherwise add a value to the list.
  QObject::connect(form.ProgressBar1, &QProgressBar::valueChanged, [&](int value) { bar.push_back(value); });
  std::vector<int> bar_at_message;
  modal.on_message = [&](const std::string&) { bar_at_message.push_back(form.ProgressBar1->value()); };
  Find("99");
  ASSERT_GE(bar.size(), 3u);
  // The last value is left out because it is the drop back to 0.
  EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end() - 1)) << "it climbs during the scan";
  EXPECT_EQ(bar_at_message, std::vector<int>{100}) << "past the left end it shows the left pane full";
  EXPECT_EQ(bar.back(), 0);
  // 25000 is 0x61A8, two and a half times the left pane's length, which is why the bar already
  // stood at its end.
  EXPECT_EQ(modal.messages, std::vector<std::string>{"Search string found staring at 0061A8"});
}

TEST_F(FindCommand, SearchButtonRunsFindWithTheErrorLineHiddenFirst) {
  Show(kLeft, kRight, 0);
  forms.SearchDlg->Edit2->show();  // left shown by an earlier showing
  bool hidden_at_showing = false;
  // Written out instead of calling Answer, because the error line must be looked at before
  // anything is typed or pressed.
  modal.modal_answers.emplace_back([&](QDialog& shown) {
    auto& dialog = dynamic_cast<TSearchDlg&>(shown);
    // isHidden() tells whether the widget itself was hidden; isVisible() would also be false
    // merely because its dialog is not on screen.
    hidden_at_showing = dialog.Edit2->isHidden();
    dialog.SearchStringEdit->setText(QStringLiteral("43"));
    dialog.OKBtn->click();
    return dialog.result();
  });
  Click("SpeedButton1");
  EXPECT_TRUE(hidden_at_showing);
  EXPECT_EQ(modal.shown_dialogs, std::vector<std::string>{"SearchDlg"});
  EXPECT_EQ(modal.messages, std::vector<std::string>{"Search string found staring at 000002"});
}

}  // namespace
}  // namespace pkb::ui::testing
