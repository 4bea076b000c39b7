// TLabelsWindow: the labels of the open file's kind beside the main window,
// one row a leaf with its value in each pane, a value typed into a pane's
// column written there; a form to add, change and remove labels; labels files
// opened, saved and merged. The rules are the labels view's; the window
// paints what it says and hands the page changes it makes to the main window.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "workspace/labels_view.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace pkb::ui {

class LabelsModel;

class TLabelsWindow : public QWidget {
  Q_OBJECT

 public:
  struct Window {
    // Draws what a value written into `pane` changed.
    std::function<void(Pane pane, const ViewChange& change)> show_change;
    // The labels changed: the grids' marks and tooltips follow.
    std::function<void()> labels_changed;
    // A labels file was opened or saved as the one of its kind.
    std::function<void(PackedKind kind, const std::string& path)> remember;
  };

  TLabelsWindow(Workspace& workspace, Window window, QWidget* parent);
  ~TLabelsWindow() override;

  QPushButton* OpenButton;
  QPushButton* SaveButton;
  QPushButton* MergeButton;
  QTableView* LabelTable;
  QLineEdit* NameEdit;
  QLineEdit* OffsetEdit;
  QLineEdit* TypeEdit;
  QLineEdit* SizeEdit;
  QLineEdit* CommentEdit;
  QPushButton* FromCellButton;
  QPushButton* AddButton;
  QPushButton* ChangeButton;
  QPushButton* RemoveButton;
  QLabel* StatusLabel;

  [[nodiscard]] const LabelsView& View() const { return view_; }
  // The labels file at `path` read, merged or written; false, with the
  // status line saying why, when it could not be.
  bool OpenLabelsFile(const std::string& path);
  bool MergeLabelsFile(const std::string& path);
  bool SaveLabelsFile(const std::string& path);
  // The form filled with a label for the selected cell, a Value Changes
  // candidate or a Compare Map Elements row, for a name and Add.
  void FillForm(const LabelDraft& draft);
  void FillFromCell() { FillForm(view_.DraftFromCell()); }
  // Writes `typed` to the row's leaf in `pane`; false when it is refused.
  bool WriteValue(std::int64_t row, Pane pane, const std::string& typed);
  // A pane's bytes or file changed: the rows afresh.
  void BytesChanged();
  // Where opened and saved labels files are remembered from now on.
  void SetRemember(std::function<void(PackedKind kind, const std::string& path)> remember) {
    window_.remember = std::move(remember);
  }
  [[nodiscard]] std::string StatusText() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void ChooseAndOpen(bool merge);
  void ChooseAndSave();
  void AddClick();
  void ChangeClick();
  void RemoveClick();
  [[nodiscard]] std::optional<LabelDraft> FormDraft();
  [[nodiscard]] std::optional<std::int64_t> CurrentRow() const;
  void RowChosen(int row);
  // The rows afresh after the labels changed; `message` on the status line.
  void LabelsChanged(const std::string& message);
  void ShowStatus(const std::string& message);
  void Remember(const std::string& path);

  LabelsView view_;
  Window window_;
  std::unique_ptr<LabelsModel> model_;
  PackedKind shown_kind_ = PackedKind::kSavedGame;  // whose rows the table has
};

}  // namespace pkb::ui
