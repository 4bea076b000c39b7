// The search dialog as the Find command shows it: its controls, what typed
// input becomes, the error line, the ways to close it, and what it keeps from
// one showing to the next. A person's keys and clicks answer the real dialog.
#include "search/search_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "support/pattern_cases.h"
#include "ui_support.h"

namespace pkb::ui::testing {
namespace {

using pkb::testing::kPatternCases;
using pkb::testing::PatternCase;

// Find runs the form's one search dialog, and the answer given to FindAnswering works it while it
// is open. Keys go to whichever widget has the focus, so a wrong focus makes a test fail just as
// it would mislead a person.
class SearchDialog : public WindowTest {
 protected:
  // Runs Find; the real dialog opens modally and `answer` works it as a person
  // would. The result the dialog closed with.
  int FindAnswering(const std::function<void()>& answer) {
    // Stays -1 if Find never opens the dialog, so a check for OK or Cancel can't pass by accident.
    int result = -1;
    modal.modal_answers.emplace_back([answer, &result](QDialog& shown) {
      result = ExecAnswering(shown, answer);
      return result;
    });
    // Returns once the dialog has closed, so the result is already set on the next line. The
    // answer has to close the dialog itself.
    Click("FindItem");
    return result;
  }

  static QWidget* Focused() { return QApplication::focusWidget(); }
  static void Key(Qt::Key key) { QTest::keyClick(Focused(), key); }
  static void ClickOn(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }

  // Types into the focused edit; a tab moves the focus, so tabs arrive pasted.
  static void Type(const QString& text) {
    // Splitting keeps empty pieces, so n tabs give n + 1 pieces and one tab goes in before each
    // piece but the first. A leading or doubled tab survives this way. The focus must be in a line
    // edit.
    const QStringList pieces = text.split(QLatin1Char('\t'));
    for (qsizetype piece = 0; piece < pieces.size(); ++piece) {
      if (piece > 0) qobject_cast<QLineEdit*>(Focused())->insert(QStringLiteral("\t"));
      QTest::keyClicks(Focused(), pieces[piece]);
    }
  }

  // The same object serves every showing within a test, which is how text, mode and focus can
  // carry over from one to the next.
  TSearchDlg& dialog = *forms.SearchDlg;
};

// The face standing in for the dialog's font is wider: a control whose text
// would be cut grows to fit it.
enum class Growth { kNone, kRightwards, kAboutCentre };

// The place is where the control belongs when its text fits, and the growth says which of its
// edges may differ from that.
struct ControlCase {
  const char* name;
  QRect place;
  const char* text;
  Growth growth;
};

// Whether the control shows its whole text.
bool ShowsItsWholeText(QWidget& control) {
  if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
    // Text that fits is not scrolled: its end lies its width from its start.
    const auto cursor_left = [edit](int position) {
      edit->setCursorPosition(position);
      (void)edit->grab();  // painting scrolls the text to the cursor
      return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    };
    // If the text is too long, showing its end scrolls the start out to the left, and the two
    // cursor positions lie closer together than the text is wide. The cursor is left at the end
    // afterwards.
    const int start = cursor_left(0);
    return cursor_left(static_cast<int>(edit->text().size())) - start ==
           edit->fontMetrics().horizontalAdvance(edit->text());
  }
  // For labels and buttons the size hint already includes the text, and a button's also its frame
  // or indicator.
  return control.width() >= control.sizeHint().width();
}

TEST_F(SearchDialog, HasItsControlsPlacesTextsAndFocusOrder) {
  EXPECT_EQ(dialog.windowTitle(), "Search");
  EXPECT_EQ(dialog.size(), QSize(240, 166));
  // Equal limits mean that the dialog can't be resized.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_EQ(dialog.font().pixelSize(), 11);
  const ControlCase controls[] = {
      {"Label1", {40, 16, 161, 13}, "Hexadecimal code to search for", Growth::kAboutCentre},
      {"SearchStringEdit", {16, 32, 209, 21}, "", Growth::kNone},
      {"HexRadioBtn", {32, 64, 89, 17}, "Hexadecimal", Growth::kRightwards},
      {"ASCIIRadioBtn", {152, 64, 73, 17}, "ASCII text", Growth::kRightwards},
      {"Edit2", {16, 88, 209, 21}, "Invalid search string, please try again.", Growth::kAboutCentre},
      {"OKBtn", {31, 132, 75, 25}, "OK", Growth::kNone},
      {"CancelBtn", {135, 132, 75, 25}, "Cancel", Growth::kNone},
  };
  for (const ControlCase& c : controls) {
    SCOPED_TRACE(c.name);
    auto* control = dialog.findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(control, nullptr);
    const QRect shown = control->geometry();
    // Only the width may grow, so top and height are exact for each control. Growth must also stay
    // within the dialog's 240 pixels: the ASCII button ends at 152 + 73 = 225, which leaves it 15.
    EXPECT_EQ(shown.top(), c.place.top());
    EXPECT_EQ(shown.height(), c.place.height());
    EXPECT_TRUE(dialog.rect().contains(shown));
    switch (c.growth) {
      case Growth::kNone:
        EXPECT_EQ(shown, c.place);
        break;
      case Growth::kRightwards:
        EXPECT_EQ(shown.left(), c.place.left());
        EXPECT_GE(shown.width(), c.place.width());
        break;
      case Growth::kAboutCentre:
        // One pixel of slack, because a width that grows by an odd number can't be shared equally
        // between both sides.
        EXPECT_LE(std::abs(shown.center().x() - c.place.center().x()), 1);
        EXPECT_GE(shown.width(), c.place.width());
        break;
    }
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(control)) text = label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) text = edit->text();
    // QAbstractButton covers the push buttons and the radio buttons alike.
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) text = button->text();
    EXPECT_EQ(text.toStdString(), c.text);
    if (c.growth != Growth::kNone) {
      EXPECT_TRUE(ShowsItsWholeText(*control));
    }
  }
  // The two texts that a click on a mode button sets. Both end in a full stop, which the opening
  // text doesn't have, so they need a fit of their own.
  for (const char* label : {"Hexadecimal code to search for.", "ASCII string to search for."}) {
    dialog.Label1->setText(QString::fromLatin1(label));
    EXPECT_TRUE(ShowsItsWholeText(*dialog.Label1)) << label;
  }
  dialog.Label1->setText(QStringLiteral("Hexadecimal code to search for"));
  EXPECT_TRUE(dialog.Label1->alignment() & Qt::AlignHCenter);
  EXPECT_TRUE(dialog.HexRadioBtn->isChecked());
  EXPECT_FALSE(dialog.ASCIIRadioBtn->isChecked());
  EXPECT_TRUE(dialog.Edit2->isHidden());
  EXPECT_EQ(dialog.Edit2->palette().color(QPalette::Base), dialog.palette().color(QPalette::ToolTipBase));
  EXPECT_NE(dialog.Edit2->palette().color(QPalette::Base), dialog.SearchStringEdit->palette().color(QPalette::Base));
  EXPECT_TRUE(dialog.OKBtn->isDefault());
  EXPECT_FALSE(dialog.CancelBtn->isDefault());

  // Edit2 has its place in the chain even while hidden; Tab passes over it then, as it does over
  // any hidden widget.
  EXPECT_EQ(FocusChainFrom(dialog.OKBtn), (std::vector<std::string>{"OKBtn", "CancelBtn", "SearchStringEdit", "Edit2",
                                                                    "HexRadioBtn", "ASCIIRadioBtn"}));
}

TEST_F(SearchDialog, TypedInputBecomesThePatternTextOrKeepsTheDialogOpen) {
  for (const PatternCase& c : kPatternCases) {
    // A one-line edit holds no line break.
    if (std::string_view(c.typed).find_first_of("\r\n") != std::string_view::npos) continue;
    SCOPED_TRACE(c.typed);
    const QString typed = QString::fromLatin1(c.typed);
    // These are noted while the dialog is still running, because by the time FindAnswering returns
    // it has closed in either case and the difference is gone.
    bool stayed_open = false;
    bool error_shown = false;
    int open_result = -1;
    const int result = FindAnswering([&] {
      ClickOn(c.mode == PatternMode::kHex ? dialog.HexRadioBtn : dialog.ASCIIRadioBtn);
      ClickOn(dialog.SearchStringEdit);
      // The text of the case before is still there, since the dialog keeps it between showings.
      dialog.SearchStringEdit->clear();
      Type(typed);
      Key(Qt::Key_Return);
      stayed_open = dialog.isVisible();
      error_shown = dialog.Edit2->isVisible() && dialog.Edit2->text() == "Invalid search string, please try again.";
      open_result = dialog.result();
      // Rejected input leaves the dialog running, and without this Escape Find would never return.
      if (stayed_open) Key(Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.SearchStringEdit->text(), typed) << "the typed text is left as it was";
    // A case without hex digits is one that must be rejected. The result is still 0 while the
    // dialog is open, so a rejected Return has not set one.
    if (c.hex == nullptr) {
      EXPECT_TRUE(stayed_open);
      EXPECT_TRUE(error_shown);
      EXPECT_EQ(open_result, 0);
      EXPECT_EQ(result, kModalResultCancel);
    } else {
      EXPECT_FALSE(stayed_open);
      EXPECT_EQ(result, kModalResultOk);
      // Edit2 has two uses: it shows the error, and after a valid OK it holds the pattern as hex
      // digits while hidden.
      EXPECT_EQ(dialog.Edit2->text().toStdString(), c.hex);
      EXPECT_TRUE(dialog.Edit2->isHidden());
    }
  }
  // Bad input is reported in the dialog's own line and never in a message box.
  EXPECT_TRUE(modal.messages.empty());
}

TEST_F(SearchDialog, TextOutsideAsciiBecomesLatinOneBytes) {
  const int result = FindAnswering([&] {
    ClickOn(dialog.ASCIIRadioBtn);
    dialog.SearchStringEdit->insert(QStringLiteral("\u00E9\u00FF\u20AC"));  // pasted: no Latin-1 code for the euro
    Key(Qt::Key_Return);
  });
  // The focus is on the radio button, so Return reaches the default OK button. The first two
  // characters keep their codes E9 and FF, and the euro becomes a question mark, 3F.
  EXPECT_EQ(result, kModalResultOk);
  EXPECT_EQ(dialog.Edit2->text(), "E9FF3F");
}

TEST_F(SearchDialog, OpensCentredWithOkFocusedAndEnterAcceptsTheEmptyText) {
  QPoint offset_from_centre;
  QWidget* focused = nullptr;
  const int result = FindAnswering([&] {
    // Measured while the dialog is shown, with its frame included. The limit of 2 allows for one
    // pixel of rounding in each direction.
    offset_from_centre = dialog.frameGeometry().center() - dialog.screen()->availableGeometry().center();
    focused = Focused();
    Key(Qt::Key_Return);
  });
  EXPECT_EQ(result, kModalResultOk);
  EXPECT_EQ(focused, dialog.OKBtn);
  EXPECT_LE(offset_from_centre.manhattanLength(), 2);
  // Empty text is valid input: it closes the dialog with OK and gives an empty pattern, not the
  // error line.
  EXPECT_EQ(dialog.Edit2->text(), "");
}

TEST_F(SearchDialog, ErrorLineStaysUntilValidOkOrTheFocusEntersTheEdit) {
  EventCounter hides(QEvent::Hide);
  dialog.Edit2->installEventFilter(&hides);
  std::vector<bool> shown;  // the error line after each step
  const auto note = [&] { shown.push_back(dialog.Edit2->isVisible()); };
  const int result = FindAnswering([&] {
    ClickOn(dialog.SearchStringEdit);
    Type(QStringLiteral("414"));
    Key(Qt::Key_Return);
    note();  // shown
    // Looking at the line after the key can't tell whether it was hidden and shown again during
    // the check. The count of hide events can.
    const int hidden_before = hides.count;
    Key(Qt::Key_Return);  // re-checked with the focus still in the edit
    note();
    EXPECT_EQ(hides.count, hidden_before) << "not hidden in between";
    ClickOn(dialog.OKBtn);  // the focus moves to OK
    note();
    Key(Qt::Key_Tab);  // to Cancel
    note();
    Key(Qt::Key_Tab);  // into the edit: gone
    note();
    EXPECT_EQ(Focused(), dialog.SearchStringEdit);
    // Three digits don't make whole bytes, so 414 is rejected again and the line comes back with
    // the focus on OK.
    ClickOn(dialog.OKBtn);
    note();
    ClickOn(dialog.SearchStringEdit);  // a click into the edit: gone
    note();
    Key(Qt::Key_Return);
    note();
    // Setting the text directly moves no focus, so the line is still up from the step before and
    // Return checks the new text. The space doesn't count as a digit: 41 4 still has three.
    dialog.SearchStringEdit->setText(QStringLiteral("41 4"));
    Key(Qt::Key_Return);
    note();
    dialog.SearchStringEdit->setText(QStringLiteral("41 42"));
    Key(Qt::Key_Return);  // valid: gone, and closed
    note();
  });
  EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, false, true, false, true, true, false}));
  EXPECT_EQ(result, kModalResultOk);
  EXPECT_EQ(dialog.Edit2->text(), "4142");
  // The counter is a local while the dialog belongs to the fixture, so it is taken off before it
  // goes out of scope.
  dialog.Edit2->removeEventFilter(&hides);
}

TEST_F(SearchDialog, CancelEscAndTheCloseBoxLeaveEdit2AsItWas) {
  // With bytes loaded a search leaves a message, as the first Find shows. A search wrongly run
  // after a cancel would therefore raise the count above 1.
  Model().Load(Pane::kLeft, ByteBuffer(reinterpret_cast<const std::uint8_t*>("\x41\x42\x99"), 3), "");
  FindAnswering([&] {
    ClickOn(dialog.SearchStringEdit);
    Type(QStringLiteral("4142"));
    Key(Qt::Key_Return);
  });
  ASSERT_EQ(modal.messages.size(), 1u);
  ASSERT_EQ(dialog.Edit2->text(), "4142");
  const std::vector<std::pair<const char*, std::function<void()>>> closers = {
      {"Cancel", [&] { ClickOn(dialog.CancelBtn); }},
      {"Esc", [&] { Key(Qt::Key_Escape); }},
      {"close box", [&] { dialog.close(); }},
  };
  for (const auto& [name, close] : closers) {
    SCOPED_TRACE(name);
    // One valid pattern and one invalid. Cancelling must not convert the first, which would put 99
    // in Edit2, nor check the second, which would put the error text there.
    for (const char* typed : {"99", "9"}) {
      const int result = FindAnswering([&] {
        ClickOn(dialog.SearchStringEdit);
        dialog.SearchStringEdit->setText(QString::fromLatin1(typed));
        close();
      });
      EXPECT_EQ(result, kModalResultCancel);
      EXPECT_EQ(dialog.Edit2->text(), "4142");
    }
  }
  // Still the one message from the accepted search, after three ways to close with two texts each.
  EXPECT_EQ(modal.messages.size(), 1u) << "nothing was searched after a cancel";
}

TEST_F(SearchDialog, NextShowingHasTheTextModeLabelAndFocusOfTheLastUse) {
  int result = FindAnswering([&] {
    ClickOn(dialog.SearchStringEdit);
    Type(QStringLiteral("4142"));
    ClickOn(dialog.ASCIIRadioBtn);  // the mode changes, the typed text stays
    EXPECT_EQ(dialog.Label1->text(), "ASCII string to search for.");
    Key(Qt::Key_Return);  // from the radio button: the default button
  });
  EXPECT_EQ(result, kModalResultOk);
  // In text mode each typed character gives the hex of its own code: 4 is 34, 1 is 31 and 2 is 32.
  EXPECT_EQ(dialog.Edit2->text(), "34313432");

  result = FindAnswering([&] {
    EXPECT_EQ(dialog.SearchStringEdit->text(), "4142");
    EXPECT_TRUE(dialog.ASCIIRadioBtn->isChecked());
    EXPECT_FALSE(dialog.HexRadioBtn->isChecked());
    EXPECT_EQ(dialog.Label1->text(), "ASCII string to search for.");
    EXPECT_EQ(Focused(), dialog.ASCIIRadioBtn);
    ClickOn(dialog.HexRadioBtn);
    EXPECT_EQ(dialog.Label1->text(), "Hexadecimal code to search for.");
    ClickOn(dialog.HexRadioBtn);  // already selected: the label is set all the same
    EXPECT_TRUE(dialog.HexRadioBtn->isChecked());
    EXPECT_EQ(dialog.Label1->text(), "Hexadecimal code to search for.");
    // Cancelling undoes neither the change of mode nor the move of focus, so the next showing
    // opens in hex mode with the focus on Cancel.
    ClickOn(dialog.CancelBtn);
  });
  EXPECT_EQ(result, kModalResultCancel);

  QPoint moved_to;
  result = FindAnswering([&] {
    EXPECT_EQ(Focused(), dialog.CancelBtn);
    EXPECT_TRUE(dialog.HexRadioBtn->isChecked());
    EXPECT_EQ(dialog.Label1->text(), "Hexadecimal code to search for.");
    EXPECT_EQ(dialog.SearchStringEdit->text(), "4142");
    // As the window manager moves it for the user.
    dialog.windowHandle()->setPosition(dialog.windowHandle()->position() + QPoint(30, 20));
    // Lets the move reach the widget, so that pos() gives the new place and not the old one.
    QApplication::processEvents();
    moved_to = dialog.pos();
    Key(Qt::Key_Escape);
  });
  EXPECT_EQ(result, kModalResultCancel);
  FindAnswering([&] {
    EXPECT_EQ(dialog.pos(), moved_to) << "centred at the first showing only";
    Key(Qt::Key_Escape);
  });
}

}  // namespace
}  // namespace pkb::ui::testing
