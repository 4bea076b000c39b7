// TSearchDlg: the search dialog, made hidden at start-up and shown modally by
// the Find command. Its controls come with the search.
#pragma once

#include <QDialog>

namespace pkb::ui {

class TSearchDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TSearchDlg(QWidget* parent = nullptr);
};

}  // namespace pkb::ui
