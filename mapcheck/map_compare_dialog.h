// TMapCompareDlg: the map elements that differ between the two panes, one row
// each (offset, index, kinds, bytes), with the counts below. Double-clicking a
// row hands its element to the main window, which shows it; the dialog stays
// open so that the next row can be visited.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "mapcheck/map_compare.h"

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

  // Runs when a row is double-clicked (or Enter is pressed on it).
  std::function<void(const ElementDifference&)> on_element_chosen;

  // Replaces the rows and the counts.
  void SetComparison(MapElementComparison comparison);

  // Esc and the close box: the result Cancel.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ChooseRow(int row);

  std::unique_ptr<ElementDifferenceModel> model_;
};

}  // namespace pkb::ui
