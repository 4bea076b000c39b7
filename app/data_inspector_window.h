// TDataInspectorWindow: Tools > Data Inspector..., beside the main window.
// At the selected cell, both panes side by side: the whole numbers of every
// width, signed or not, in either byte order, the floats, the byte's bits and
// the text from it on; readings that differ between the panes are yellow. It
// reads the workspace and changes nothing.
#pragma once

#include <QWidget>

#include "workspace/workspace.h"

class QLabel;
class QTableWidget;

namespace pkb::ui {

class TDataInspectorWindow : public QWidget {
  Q_OBJECT

 public:
  TDataInspectorWindow(const Workspace& workspace, QWidget* parent);

  QLabel* AddressLabel;
  QTableWidget* InspectorTable;  // a row a reading; columns Left and Right

  // The page, the selected cell or a pane's bytes changed: the readings afresh (when shown).
  void FollowSelectedCell();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const Workspace& workspace_;
};

}  // namespace pkb::ui
