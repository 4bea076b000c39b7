/*
 * Runs Qt's own file dialog with its list filtered by MaskProxy instead of by Qt's name filters.
 * Qt is given only the descriptions to show; UseFilter hands the mask of the same index to the
 * proxy, at the start and after each choice of a filter. CurrentFilter finds that index by
 * comparing the shown text, so the descriptions in one dialog must differ. Choose runs the dialog,
 * and the filter in use can still be asked for afterwards.
 */
#include "app/file_dialogs.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <algorithm>

#include "base/file_names.h"

namespace pkb::ui {

// Lists folders and the files whose names fit the chosen mask, ignoring case.
class MaskProxy : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  void SetMask(const QString& mask) {
    masks_.clear();
    // "*.bps;*.ips" becomes two masks; a name has to fit just one of them.
    for (const QString& one : mask.split(QLatin1Char(';'))) masks_.push_back(one.toStdString());
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    const QModelIndex index = sourceModel()->index(row, 0, parent);
    // Folders pass under any mask: a proxy drops the whole branch below a row it refuses, so the
    // files in them would be out of reach.
    if (files == nullptr || files->isDir(index)) return true;
    const std::string name = files->fileName(index).toStdString();
    return std::any_of(masks_.begin(), masks_.end(),
                       [&](const std::string& mask) { return MatchesFileMask(name, mask); });
  }

 private:
  std::vector<std::string> masks_ = {"*"};
};

std::vector<FileFilter> OpenFileFilters() {
  return {{QStringLiteral("Track Files (*.TD4)"), QStringLiteral("*.TD4*")},
          {QStringLiteral("Save Files (*.SV4)"), QStringLiteral("*.SV4*")},
          {QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
}

// The order must stay that of kPatchFormats, where index 1 is the IPS format.
std::vector<FileFilter> PatchSaveFilters() {
  return {{QStringLiteral("BPS Patch (*.bps)"), QStringLiteral("*.bps")},
          {QStringLiteral("IPS Patch (*.ips)"), QStringLiteral("*.ips")},
          {QStringLiteral("Text Patch (*.txt)"), QStringLiteral("*.txt")}};
}

std::vector<FileFilter> PatchOpenFilters() {
  return {{QStringLiteral("Patches (*.bps, *.ips, *.txt)"), QStringLiteral("*.bps;*.ips;*.txt")},
          {QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
}

FilteredFileDialog::FilteredFileDialog(QFileDialog::AcceptMode mode, std::vector<FileFilter> filters, int first_filter)
    : filters_(std::move(filters)), proxy_(new MaskProxy(this)) {
  // Comes first: the proxy model and the fileNameEdit field looked up below work only with Qt's
  // own dialog, not with the platform's.
  setOption(QFileDialog::DontUseNativeDialog);
  setOption(QFileDialog::DontConfirmOverwrite);
  setAcceptMode(mode);
  setFileMode(QFileDialog::AnyFile);  // a typed name of a missing file is accepted
  setDirectory(QDir::homePath());
  setProxyModel(proxy_);
  QStringList descriptions;
  for (const FileFilter& filter : filters_) descriptions << filter.description;
  setNameFilters(descriptions);
  selectNameFilter(descriptions.at(first_filter));
  // The signal is not connected yet, so the first mask is set by hand.
  UseFilter(first_filter);
  // The dialog has just set its own filter from the shown text; ours replaces it.
  connect(this, &QFileDialog::filterSelected, this, [this] { UseFilter(CurrentFilter()); });
}

int FilteredFileDialog::CurrentFilter() const {
  const QString shown = selectedNameFilter();
  for (std::size_t index = 0; index < filters_.size(); ++index)
    if (filters_[index].description == shown) return static_cast<int>(index);
  // A text that matches no description falls back to the first filter, so callers can use the
  // result as an index.
  return 0;
}

QString FilteredFileDialog::NameForFilter(const QString& name) const {
  const auto extension_of = [](const FileFilter& filter) { return filter.mask.mid(1); };  // "*.ips" -> ".ips"
  for (const FileFilter& filter : filters_) {
    const QString extension = extension_of(filter);
    // "PARK.BPS" under the IPS filter loses its last four characters and becomes "PARK.ips".
    if (extension.startsWith(QLatin1Char('.')) && name.endsWith(extension, Qt::CaseInsensitive))
      return name.chopped(extension.size()) + extension_of(filters_.at(static_cast<std::size_t>(CurrentFilter())));
  }
  return name;
}

void FilteredFileDialog::MatchExtensionToFilter() {
  auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (name != nullptr) name->setText(NameForFilter(name->text()));
}

void FilteredFileDialog::UseFilter(int index) {
  // The file model's own filter is emptied, or the list would show only names that both it and the
  // proxy accept.
  if (auto* files = qobject_cast<QFileSystemModel*>(proxy_->sourceModel())) files->setNameFilters({});
  proxy_->SetMask(filters_.at(static_cast<std::size_t>(index)).mask);
}

std::optional<std::string> FilteredFileDialog::Choose(const QString& proposed) {
  selectFile(proposed);
  auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  // The remembered name is selected, so that typing replaces it.
  if (name != nullptr) name->selectAll();
  const int result = exec();
  // A completion list still open when the dialog closed would stay on screen
  // over the main window and swallow the next click there.
  if (name != nullptr && name->completer() != nullptr) name->completer()->popup()->hide();
  // Cancelling and an empty selection both give nothing.
  if (result != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  // The name as the file system spells it.
  return QFile::encodeName(chosen.front()).toStdString();
}

}  // namespace pkb::ui
