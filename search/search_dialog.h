// TSearchDlg: the search dialog, made hidden at start-up and shown modally by
// the Find command. It turns what the user typed, in hex or as text, into a
// search pattern and closes only on acceptable input or a cancel. The hidden
// Edit2 holds the pattern as hex digits; while shown it is the error line.
#pragma once

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pkb::ui {

class TSearchDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TSearchDlg(QWidget* parent = nullptr);

  QLabel* Label1;
  QLineEdit* SearchStringEdit;
  QRadioButton* HexRadioBtn;
  QRadioButton* ASCIIRadioBtn;
  QLineEdit* Edit2;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // Converts the typed text by the chosen mode: valid input closes the dialog
  // with OK, its pattern in SearchPattern() and its hex digits in the hidden
  // Edit2; invalid input shows the error line and keeps the dialog open
  // (result none).
  void OKBtnClick();
  void HexRadioBtnClick();
  void ASCIIRadioBtnClick();
  // The bytes the last accepted input stands for (empty for blank input).
  [[nodiscard]] const std::vector<std::uint8_t>& SearchPattern() const { return search_pattern_; }
  // The focus entered SearchStringEdit: the error line goes.
  void SearchStringEditEnter();

  // OK, Cancel, Esc and the close box end here.
  void done(int result) override;
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void FitControlsToTheirTexts();
  void SetFocusOrder();
  void BindHandlers();

  // Where the focus goes when the dialog next shows: OK at first, afterwards
  // the control that had it when the dialog closed.
  QPointer<QWidget> focus_on_show_;
  std::vector<std::uint8_t> search_pattern_;
  bool shown_before_ = false;
};

}  // namespace pkb::ui
