// TMapInspectionReportDlg: the report of the map inspection, made hidden at
// start-up and shown modally, centred on the screen, after every walk.
#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace pkb::ui {

class TMapInspectionReportDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TMapInspectionReportDlg(QWidget* parent = nullptr);

  QPlainTextEdit* Memo1;
  QPushButton* OKBtn;

  // Replaces every line of the memo, whatever was typed into it.
  void SetReportLines(const QStringList& lines);

  // Esc and the close box: the result Cancel.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace pkb::ui
