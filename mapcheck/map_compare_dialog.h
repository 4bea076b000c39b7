// TMapCompareDlg: the map elements that differ between the two panes, one row
// each (offset, index, kinds, bytes), between the rows of the differing byte
// runs before and after the element lists, with the counts below. It is
// modeless: double-clicking a row hands its element or run to the main
// window, which shows it while the list stays open for the next row.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "mapcheck/map_compare.h"
#include "records/record_table.h"

class QPlainTextEdit;
class QPushButton;
class QTreeView;

namespace pkb::ui {

class ElementDifferenceModel;

class TMapCompareDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TMapCompareDlg(QWidget* parent = nullptr);
  ~TMapCompareDlg() override;

  QTreeView* ElementList;
  QPlainTextEdit* CountsMemo;
  QPushButton* OKBtn;

  // Run when a row is double-clicked (or Enter is pressed on it).
  std::function<void(const ElementDifference&)> on_element_chosen;
  std::function<void(const ByteRun&)> on_run_chosen;

  // Replaces the rows and the counts; `runs` are those outside the lists, in offset order.
  void SetComparison(MapElementComparison comparison, std::vector<ByteRun> runs);
  // The rows and the counts as the records of `diff --elements`, for Copy and Export.
  [[nodiscard]] std::string RecordsText(RecordFormat format) const;

  // The element of a row; nothing for a run's row.
  [[nodiscard]] const ElementDifference* ElementOfRow(int row) const;
  // Esc and the close box: the result Cancel.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  // The list and the counts take the width, the list the height.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ChooseRow(int row);

  std::unique_ptr<ElementDifferenceModel> model_;
};

}  // namespace pkb::ui
