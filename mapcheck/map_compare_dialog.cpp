/*
 * Lists the differences between two saved games' maps as table rows, with the counts beneath, and
 * hands an activated row to a callback. SetComparison on the dialog writes the counts, then moves
 * the comparison and the byte runs into the model, which splits the runs into those before and
 * those after the elements. Painting, activation and the exported records all go through that
 * split, so a row number means the same in each. A new comparison replaces the whole content, and
 * row numbers and element pointers from the old one no longer hold.
 */
#include "mapcheck/map_compare_dialog.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>

#include "mapcheck/map_compare_records.h"
#include "widgets/controls.h"
#include "widgets/modal_interaction.h"

namespace pkb::ui {

// The rows, made into text only when the view asks for them: a comparison of
// two large saved games can list hundreds of thousands of elements.
class ElementDifferenceModel : public QAbstractTableModel {
 public:
  void SetComparison(MapElementComparison comparison, std::vector<ByteRun> runs) {
    // The reset pair makes attached views drop their indexes and ask again for the row count.
    // Without it they would go on using rows of the old comparison.
    beginResetModel();
    comparison_ = std::move(comparison);
    // One cut is enough because the runs come in offset order: the first part goes above the
    // elements, the rest below.
    const auto tail = runs.begin() + static_cast<std::ptrdiff_t>(HeaderRunCount(runs));
    header_.assign(runs.begin(), tail);
    tail_.assign(tail, runs.end());
    endResetModel();
  }
  [[nodiscard]] std::vector<JsonValue> Records() const {
    std::vector<ByteRun> runs = header_;
    runs.insert(runs.end(), tail_.begin(), tail_.end());
    return ElementComparisonRecords(comparison_, runs);
  }
  // The element of a row, or nothing for a run's row.
  [[nodiscard]] const ElementDifference* Element(int row) const {
    // For a header row this unsigned subtraction wraps to a huge number, which is harmless because
    // the row is compared with the header size before the index is used. With 2 header runs and 3
    // elements, rows 2 to 4 give elements 0 to 2, and row 5 gives null.
    const auto index = static_cast<std::size_t>(row) - header_.size();
    return static_cast<std::size_t>(row) >= header_.size() && index < comparison_.elements.size()
               ? &comparison_.elements[index]
               : nullptr;
  }
  // The run of a row that is not an element's.
  [[nodiscard]] const ByteRun& Run(int row) const {
    // Valid only for a row where Element returns null. With 2 header runs and 3 elements, row 5
    // becomes tail_[0].
    const auto index = static_cast<std::size_t>(row);
    return index < header_.size() ? header_[index] : tail_[index - header_.size() - comparison_.elements.size()];
  }

  [[nodiscard]] int rowCount(const QModelIndex& parent) const override {
    // A valid parent is a cell, and cells of a flat table have no children, so the answer there
    // must be 0.
    return parent.isValid() ? 0 : static_cast<int>(header_.size() + comparison_.elements.size() + tail_.size());
  }
  [[nodiscard]] int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : kElementDifferenceColumns;
  }
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const ElementDifference* element = Element(index.row());
    const auto columns = element != nullptr ? ElementDifferenceColumns(*element) : ByteRunColumns(Run(index.row()));
    return QString::fromStdString(columns[static_cast<std::size_t>(index.column())]);
  }
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const char* const kTitles[kElementDifferenceColumns] = {"Offset", "Index", "Kinds", "Bytes"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QString::fromLatin1(kTitles[section]);
  }

 private:
  MapElementComparison comparison_;
  std::vector<ByteRun> header_;  // before the first element
  std::vector<ByteRun> tail_;    // after the lists
};

namespace {

constexpr int kClientWidth = 520;
constexpr int kClientHeight = 380;
constexpr int kColumnWidths[kElementDifferenceColumns] = {130, 110, 170, 80};
// It may be made smaller to fit beside the main window on a small screen.
constexpr QSize kSmallest(300, 240);
constexpr int kMargin = 8;
// The list's bottom edge lies 132 above the dialog's, since it starts 8 down. At a height of 380
// the list is 240 high, the counts start at 256 and the button at 348, the same places the
// constructor gives them.
constexpr int kBelowList = 140;  // the counts and the OK button
constexpr int kCountsHeight = 84;
constexpr QSize kOkSize(75, 25);

}  // namespace

TMapCompareDlg::TMapCompareDlg(QWidget* parent) : QDialog(parent), model_(std::make_unique<ElementDifferenceModel>()) {
  SetUpDialog(*this, "MapCompareDlg", "Compare Map Elements", {kClientWidth, kClientHeight});
  // The flags and size limits follow SetUpDialog so that they override whatever it set.
  setWindowFlags(Qt::Dialog);
  setMinimumSize(kSmallest);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  ElementList = Placed(new QTreeView(this), "ElementList", {8, 8, 504, 240});
  ElementList->setRootIsDecorated(false);
  // Lets the view measure one row and apply its height to the rest, which matters with very long
  // lists.
  ElementList->setUniformRowHeights(true);
  ElementList->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The view does not take ownership of the model; model_ keeps it alive.
  ElementList->setModel(model_.get());
  for (int column = 0; column < kElementDifferenceColumns; ++column)
    ElementList->setColumnWidth(column, kColumnWidths[column]);
  CountsMemo = Placed(new QPlainTextEdit(this), "CountsMemo", {8, 256, 504, 84});
  CountsMemo->setReadOnly(true);
  CountsMemo->setTabChangesFocus(true);
  OKBtn = DefaultOkButton(*this, "OKBtn", {222, 348, 75, 25});
  connect(ElementList, &QAbstractItemView::activated, this,
          [this](const QModelIndex& index) { ChooseRow(index.row()); });
  SetTabOrder({ElementList, CountsMemo, OKBtn});
}

// Defined here because unique_ptr needs the complete ElementDifferenceModel to delete it, and the
// header only declares that class.
TMapCompareDlg::~TMapCompareDlg() = default;

std::string TMapCompareDlg::RecordsText(RecordFormat format) const {
  return pkb::RecordsText(model_->Records(), format);
}

void TMapCompareDlg::SetComparison(MapElementComparison comparison, std::vector<ByteRun> runs) {
  // The count lines must be built before the comparison is moved into the model below.
  QStringList lines;
  if (!comparison.fully_aligned)
    lines << QString::fromLatin1(kNotFullyAlignedLine);
  for (const std::string& line : ElementCountLines(comparison)) lines << QString::fromStdString(line);
  CountsMemo->setPlainText(lines.join(QLatin1Char('\n')));
  model_->SetComparison(std::move(comparison), std::move(runs));
  // The reset left no current row, so the first is chosen to give the keyboard a starting point.
  if (model_->rowCount({}) > 0) ElementList->setCurrentIndex(model_->index(0, 0));
}

const ElementDifference* TMapCompareDlg::ElementOfRow(int row) const { return model_->Element(row); }

// An element row without an element callback does nothing; it does not fall through to the run
// callback. The reference passed on points into the model, so a handler must copy what it needs
// before setting a new comparison.
void TMapCompareDlg::ChooseRow(int row) {
  if (const ElementDifference* element = model_->Element(row)) {
    if (on_element_chosen) on_element_chosen(*element);
  } else if (on_run_chosen) {
    on_run_chosen(model_->Run(row));
  }
}

void TMapCompareDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int list_width = width() - 2 * kMargin;
  ElementList->setGeometry(kMargin, kMargin, list_width, height() - kBelowList);
  CountsMemo->setGeometry(kMargin, height() - kBelowList + 2 * kMargin, list_width, kCountsHeight);
  OKBtn->setGeometry((width() - kOkSize.width()) / 2, height() - kOkSize.height() - kMargin + 1, kOkSize.width(),
                     kOkSize.height());
}

void TMapCompareDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ElementList->setFocus();
}

void TMapCompareDlg::reject() { done(kModalResultCancel); }

}  // namespace pkb::ui
