// TAboutBox: the program's name, its version and a notice, with an OK button.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace pkb::ui {

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  QFrame* Panel1;
  QLabel* ProductName;
  QLabel* Version;
  QPlainTextEdit* Memo1;
  QPushButton* OKButton;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  bool placed_ = false;
};

// The notice of the About box, line by line.
[[nodiscard]] QStringList AboutNoticeLines();

}  // namespace pkb::ui
