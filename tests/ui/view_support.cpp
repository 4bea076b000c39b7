/*
 * Puts the window and panes into a known state for view tests and works out where to click in
 * them. Construction shows the window and waits until it is active, so a test body starts with
 * input going to it. Pane bytes go in through the model, while the search dialog is answered by a
 * callback queued before the dialog opens.
 */
#include "view_support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionSlider>
#include <QTest>
#include <algorithm>

#include "search/search_dialog.h"

namespace pkb::ui::testing {

ViewTest::ViewTest() {
  form.show();
  form.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
}

void ViewTest::SetPanes(const ByteBuffer& left, const ByteBuffer& right, std::int64_t offset) {
  Model().Load(Pane::kLeft, left, "");
  Model().Load(Pane::kRight, right, "");
  ShowPage(offset);
}

StringGrid& ViewTest::GridOf(Pane pane) const {
  return pane == Pane::kLeft ? *form.LeftStringGrid : *form.RightStringGrid;
}

void ViewTest::AnswerSearch(const char* typed) {
  // The callback keeps the pointer, not the text, so `typed` must live until the dialog is shown;
  // a string literal does.
  modal.modal_answers.emplace_back([typed](QDialog& shown) {
    auto& dialog = dynamic_cast<TSearchDlg&>(shown);
    dialog.SearchStringEdit->setText(QString::fromLatin1(typed));
    dialog.HexRadioBtn->click();
    dialog.OKBtn->click();
    return dialog.result();
  });
}

QPoint CellCentre(const StringGrid& grid, int column, int row) {
  const CellRect rect = grid.CellRectOf(column, row);
  // The border is added to the cell's own middle: edges 10 and 30 with a border of 2 give 2 + 20 =
  // 22.
  return {grid.BorderWidth() + (rect.left + rect.right) / 2, grid.BorderWidth() + (rect.top + rect.bottom) / 2};
}

QRect ScrollBarPart(const QScrollBar& bar, QStyle::SubControl part) {
  // The option QScrollBar draws itself with.
  QStyleOptionSlider option;
  option.initFrom(&bar);
  option.subControls = QStyle::SC_None;
  option.activeSubControls = QStyle::SC_None;
  option.orientation = bar.orientation();
  option.minimum = bar.minimum();
  option.maximum = bar.maximum();
  option.sliderPosition = bar.sliderPosition();
  option.sliderValue = bar.value();
  option.singleStep = bar.singleStep();
  option.pageStep = bar.pageStep();
  option.upsideDown = bar.invertedAppearance();
  return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
}

}  // namespace pkb::ui::testing
