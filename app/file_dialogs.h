// The file dialogs of the panes and of the patch commands. A filter's shown text and its mask differ
// ("Save Files (*.SV4)" lists *.SV4*), and masks match regardless of case,
// which the toolkit's own filters do not do, so the dialog filters its list
// itself through a proxy model.
#pragma once

#include <QFileDialog>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "patch/patch.h"

namespace pkb::ui {

struct FileFilter {
  QString description;  // what the dialog's filter box shows
  QString mask;         // which names it lists; masks separated by ';' list the names of any
};

// "Track Files (*.TD4)", "Save Files (*.SV4)" (chosen at first), "All Files (*.*)".
[[nodiscard]] std::vector<FileFilter> OpenFileFilters();
inline constexpr int kFirstOpenFilter = 1;

// Export Patch's save dialog: one filter per format, in this order, the first chosen at first
// ("BPS Patch (*.bps)", "IPS Patch (*.ips)", "Text Patch (*.txt)").
inline constexpr std::array<PatchFormat, 3> kPatchFormats = {PatchFormat::kBps, PatchFormat::kIps, PatchFormat::kText};
[[nodiscard]] std::vector<FileFilter> PatchSaveFilters();
// Apply Patch's open dialog: "Patches (*.bps, *.ips, *.txt)" (chosen at first), "All Files (*.*)".
[[nodiscard]] std::vector<FileFilter> PatchOpenFilters();

class FilteredFileDialog : public QFileDialog {
  Q_OBJECT

 public:
  FilteredFileDialog(QFileDialog::AcceptMode mode, std::vector<FileFilter> filters, int first_filter);

  // Shows the dialog with `proposed` selected; the chosen path, or nothing.
  std::optional<std::string> Choose(const QString& proposed);
  [[nodiscard]] int CurrentFilter() const;
  // `name` with the current filter's extension in place of another filter's
  // ("PARK.bps" under "IPS Patch (*.ips)" is "PARK.ips"); other names as they are.
  [[nodiscard]] QString NameForFilter(const QString& name) const;
  // The typed name made NameForFilter's: when another filter is chosen.
  void MatchExtensionToFilter();

 private:
  void UseFilter(int index);

  std::vector<FileFilter> filters_;
  class MaskProxy* proxy_;
};

}  // namespace pkb::ui
