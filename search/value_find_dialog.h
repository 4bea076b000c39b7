// TFindValueDlg: Tools > Find Value..., shown modally. A value or an
// inclusive range as typed, and its type: the width, signed, the byte order,
// a float, aligned offsets only. OK closes only on a value that fits the
// type; otherwise the reason shows under the value and the dialog stays.
#pragma once

#include <QDialog>
#include <optional>

#include "search/value_find.h"
#include "search/value_find_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pkb::ui {

class TFindValueDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TFindValueDlg(QWidget* parent = nullptr);

  QLineEdit* ValueEdit;
  QLabel* ReasonLabel;
  QComboBox* WidthBox;  // 1, 2, 4 or 8 bytes
  QCheckBox* SignedBox;
  QCheckBox* BigEndianBox;
  QCheckBox* FloatBox;
  QCheckBox* AlignedBox;
  QPushButton* OKBtn;
  QPushButton* StartChangesBtn;  // OK, and the value seeds Value Changes instead of a search
  QPushButton* CancelBtn;

  // The type the controls choose.
  [[nodiscard]] ValueType ChosenType() const;
  // The query the last OK accepted.
  [[nodiscard]] const std::optional<ValueQuery>& Query() const { return query_; }
  // Whether the last OK came from "Start Value Changes from these".
  [[nodiscard]] bool StartsValueChanges() const { return start_changes_; }
  void OKBtnClick();
  void StartChangesBtnClick();

  void reject() override;

 private:
  void CreateControls();
  [[nodiscard]] ValueFindForm Form() const;
  // A float is 4 or 8 bytes and never signed: the controls that do not fit are off.
  void ShowTypeChoices();

  // Accepts the typed value as OKBtnClick does; `start_changes` says which button.
  void Accept(bool start_changes);

  std::optional<ValueQuery> query_;
  bool start_changes_ = false;
};

}  // namespace pkb::ui
