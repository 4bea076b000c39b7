// TGoToDlg: asks for the offset of Go To Offset. Made once and hidden between
// showings, so it keeps the last offset typed; it closes only on an offset it
// can read or a cancel.
#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pkb::ui {

class TGoToDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TGoToDlg(QWidget* parent = nullptr);

  QLabel* Label1;
  QLineEdit* OffsetEdit;
  QLineEdit* Edit2;  // the error line
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // The offset of the last OK, once the dialog has closed with it.
  [[nodiscard]] std::optional<std::int64_t> Offset() const { return offset_; }

  // An offset it can read closes the dialog with OK; anything else shows the
  // error line and keeps it open.
  void OKBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::optional<std::int64_t> offset_;
  bool shown_before_ = false;
};

}  // namespace pkb::ui
