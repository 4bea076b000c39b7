// The file dialogs of the panes. A filter's shown text and its mask differ
// ("Save Files (*.SV4)" lists *.SV4*), and masks match regardless of case,
// which the toolkit's own filters do not do, so the dialog filters its list
// itself through a proxy model.
#pragma once

#include <QFileDialog>
#include <optional>
#include <string>
#include <vector>

namespace pkb::ui {

struct FileFilter {
  QString description;  // what the dialog's filter box shows
  QString mask;         // which names it lists
};

// "Track Files (*.TD4)", "Save Files (*.SV4)" (chosen at first), "All Files (*.*)".
[[nodiscard]] std::vector<FileFilter> OpenFileFilters();
inline constexpr int kFirstOpenFilter = 1;

class FilteredFileDialog : public QFileDialog {
  Q_OBJECT

 public:
  FilteredFileDialog(QFileDialog::AcceptMode mode, std::vector<FileFilter> filters, int first_filter);

  // Shows the dialog with `proposed` selected; the chosen path, or nothing.
  std::optional<std::string> Choose(const QString& proposed);
  [[nodiscard]] int CurrentFilter() const;

 private:
  void UseFilter(int index);

  std::vector<FileFilter> filters_;
  class MaskProxy* proxy_;
};

}  // namespace pkb::ui
