#include "search/search_dialog.h"

namespace pkb::ui {

TSearchDlg::TSearchDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SearchDlg"));
  setWindowTitle(QStringLiteral("Search"));
}

}  // namespace pkb::ui
