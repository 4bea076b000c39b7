// TDataInspectorWindow: Tools > Data Inspector..., beside the main window.
// At the selected cell, both panes side by side: the whole numbers of every
// width, signed or not, in either byte order, the floats, the byte's bits and
// the text from it on; readings that differ between the panes are yellow. A
// value typed into a reading is written at the cell through the main window,
// as one edit; one that does not fit is refused with the reason.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "workspace/workspace.h"

class QLabel;
class QTableWidget;
class QTableWidgetItem;

namespace pkb::ui {

class TDataInspectorWindow : public QWidget {
  Q_OBJECT

 public:
  // Writes `bytes` into the pane from `address` on, as one edit.
  using WriteBytes = std::function<void(Pane pane, std::int64_t address, const std::vector<std::uint8_t>& bytes)>;

  TDataInspectorWindow(const Workspace& workspace, WriteBytes write, QWidget* parent);

  QLabel* AddressLabel;
  QTableWidget* InspectorTable;  // a row a reading; columns Left and Right
  QLabel* ReasonLabel;           // why the value typed last was not written

  // The page, the selected cell or a pane's bytes changed: the readings afresh (when shown).
  void FollowSelectedCell();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ReadingTyped(QTableWidgetItem* item);

  const Workspace& workspace_;
  WriteBytes write_;
  bool filling_ = false;
};

}  // namespace pkb::ui
