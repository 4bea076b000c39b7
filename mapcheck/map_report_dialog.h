// TMapInspectionReportDlg: the report of the map inspection, made hidden at
// start-up and shown modally after a walk. Its controls come with the walk.
#pragma once

#include <QDialog>

namespace pkb::ui {

class TMapInspectionReportDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TMapInspectionReportDlg(QWidget* parent = nullptr);
};

}  // namespace pkb::ui
