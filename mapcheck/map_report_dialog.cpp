#include "mapcheck/map_report_dialog.h"

namespace pkb::ui {

TMapInspectionReportDlg::TMapInspectionReportDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("MapInspectionReportDlg"));
  setWindowTitle(QStringLiteral("Map Inspection Report"));
}

}  // namespace pkb::ui
