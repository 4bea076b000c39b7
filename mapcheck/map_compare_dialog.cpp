#include "mapcheck/map_compare_dialog.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>

#include "widgets/controls.h"
#include "widgets/modal_interaction.h"
#include "widgets/placement.h"

namespace pkb::ui {

// The rows, made into text only when the view asks for them: a comparison of
// two large saved games can list hundreds of thousands of elements.
class ElementDifferenceModel : public QAbstractTableModel {
 public:
  void SetComparison(MapElementComparison comparison) {
    beginResetModel();
    comparison_ = std::move(comparison);
    endResetModel();
  }
  [[nodiscard]] const ElementDifference& Row(int row) const {
    return comparison_.elements[static_cast<std::size_t>(row)];
  }

  [[nodiscard]] int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(comparison_.elements.size());
  }
  [[nodiscard]] int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : kElementDifferenceColumns;
  }
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return QString::fromStdString(ElementDifferenceColumns(Row(index.row()))[static_cast<std::size_t>(index.column())]);
  }
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const char* const kTitles[kElementDifferenceColumns] = {"Offset", "Index", "Kinds", "Bytes"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QString::fromLatin1(kTitles[section]);
  }

 private:
  MapElementComparison comparison_;
};

namespace {

constexpr int kClientWidth = 520;
constexpr int kClientHeight = 380;
constexpr int kColumnWidths[kElementDifferenceColumns] = {130, 110, 170, 80};

}  // namespace

TMapCompareDlg::TMapCompareDlg(QWidget* parent) : QDialog(parent), model_(std::make_unique<ElementDifferenceModel>()) {
  SetUpDialog(*this, "MapCompareDlg", "Compare Map Elements", {kClientWidth, kClientHeight});
  ElementList = Placed(new QTreeView(this), "ElementList", {8, 8, 504, 240});
  ElementList->setRootIsDecorated(false);
  ElementList->setUniformRowHeights(true);
  ElementList->setSelectionBehavior(QAbstractItemView::SelectRows);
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

TMapCompareDlg::~TMapCompareDlg() = default;

void TMapCompareDlg::SetComparison(MapElementComparison comparison) {
  QStringList lines;
  if (!comparison.fully_aligned)
    lines << QString::fromLatin1(kNotFullyAlignedLine);
  for (const std::string& line : ElementCountLines(comparison)) lines << QString::fromStdString(line);
  CountsMemo->setPlainText(lines.join(QLatin1Char('\n')));
  model_->SetComparison(std::move(comparison));
  if (model_->rowCount({}) > 0) ElementList->setCurrentIndex(model_->index(0, 0));
}

void TMapCompareDlg::ChooseRow(int row) {
  if (on_element_chosen) on_element_chosen(model_->Row(row));
}

void TMapCompareDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(*this);
  ElementList->setFocus();
}

void TMapCompareDlg::reject() { done(kModalResultCancel); }

}  // namespace pkb::ui
