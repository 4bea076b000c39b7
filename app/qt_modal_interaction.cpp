/*
 * Puts the program's modal questions to the user through Qt: file choosers, message boxes, the
 * question about unsaved changes and ready-made dialogs. A file dialog is built at its first use
 * and kept, so later calls work with the same object and its state. The two open commands each
 * remember their last chosen path and start from it; a cancelled choice gives nullopt and leaves
 * that path alone. Message boxes are built anew for each call, and the calls return once the user
 * has answered.
 */
#include "app/qt_modal_interaction.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "widgets/placement.h"
#include "widgets/tooltips.h"
#include "workspace/pane_texts.h"

namespace pkb::ui {

namespace {

// Qt's own placement of a box leaves it above the centre under a window
// manager, and a box of a short text would cut its own title short.
class CentredMessageBox : public QMessageBox {
 public:
  CentredMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons)
      : QMessageBox(icon, title, text, buttons) {
    WidenForTitle(*this);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);  // sizes the box to its text
    // Has to follow the base call, as the centre depends on the box's final size.
    CentreOnScreen(*this);
  }
};

void ShowBox(QMessageBox::Icon icon, const std::string& text) {
  CentredMessageBox box(icon, QString::fromLatin1(kApplicationTitle), QString::fromStdString(text), QMessageBox::Ok);
  box.exec();
}

}  // namespace

QtModalInteraction::QtModalInteraction() = default;
QtModalInteraction::~QtModalInteraction() = default;

std::optional<std::string> QtModalInteraction::ChooseFileToOpen() {
  if (!open_dialog_)
    open_dialog_ = std::make_unique<FilteredFileDialog>(QFileDialog::AcceptOpen, OpenFileFilters(), kFirstOpenFilter);
  auto chosen = open_dialog_->Choose(last_opened_);
  if (chosen) last_opened_ = QString::fromStdString(*chosen);
  return chosen;
}

// Starts from the proposed name at every call; unlike the open commands, it remembers no path
// here.
std::optional<std::string> QtModalInteraction::ChooseFileToSave(const std::string& proposed) {
  if (!save_dialog_) {
    save_dialog_ = std::make_unique<FilteredFileDialog>(
        QFileDialog::AcceptSave, std::vector<FileFilter>{{QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}},
        0);
  }
  return save_dialog_->Choose(QString::fromStdString(proposed));
}

// The filter's index goes back with the path, and the export uses it as an index into
// kPatchFormats: filter 1 means the format at 1. PatchSaveFilters must therefore keep the order of
// that list.
std::optional<ChosenFile> QtModalInteraction::ChoosePatchToSave(const std::string& proposed) {
  if (!patch_save_dialog_) {
    patch_save_dialog_ = std::make_unique<FilteredFileDialog>(QFileDialog::AcceptSave, PatchSaveFilters(), 0);
    FilteredFileDialog* dialog = patch_save_dialog_.get();
    // Connected where the dialog is made, so that repeated exports do not pile up connections and
    // run the slot several times.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog] { dialog->MatchExtensionToFilter(); });
  }
  // The proposal arrives named for the first format, while the kept dialog may stand on another
  // filter, so the name is fitted to the filter first.
  auto chosen = patch_save_dialog_->Choose(patch_save_dialog_->NameForFilter(QString::fromStdString(proposed)));
  if (!chosen) return std::nullopt;
  return ChosenFile{*chosen, patch_save_dialog_->CurrentFilter()};
}

std::optional<std::string> QtModalInteraction::ChoosePatchToOpen() {
  if (!patch_open_dialog_)
    patch_open_dialog_ = std::make_unique<FilteredFileDialog>(QFileDialog::AcceptOpen, PatchOpenFilters(), 0);
  auto chosen = patch_open_dialog_->Choose(last_patch_);
  // Kept apart from last_opened_, so opening a patch does not move the starting point for opening
  // other files.
  if (chosen) last_patch_ = QString::fromStdString(*chosen);
  return chosen;
}

void QtModalInteraction::ShowMessage(const std::string& text) { ShowBox(QMessageBox::NoIcon, text); }

void QtModalInteraction::ShowError(const std::string& text) { ShowBox(QMessageBox::Critical, text); }

SaveChoice QtModalInteraction::AskSaveChanges(const std::string& name) {
  CentredMessageBox box(QMessageBox::Warning, QString::fromLatin1(kApplicationTitle),
                        QString::fromStdString(SaveQuestionText(name)),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  // Enter saves, while Escape or closing the box cancels, so neither of them discards changes.
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  // Every answer has its access key, whatever the platform's own texts give.
  box.button(QMessageBox::Save)->setText(QStringLiteral("&Save"));
  box.button(QMessageBox::Discard)->setText(QStringLiteral("&Discard"));
  box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Cancel"));
  // An answer other than Save or Discard counts as Cancel, so changes are dropped just on an
  // explicit Discard.
  switch (box.exec()) {
    case QMessageBox::Save:
      return SaveChoice::kSave;
    case QMessageBox::Discard:
      return SaveChoice::kDiscard;
    default:
      return SaveChoice::kCancel;
  }
}

// Blocks until the dialog closes and returns its result code, which callers compare with
// kModalResultOk.
int QtModalInteraction::ShowModal(QDialog& dialog) { return dialog.exec(); }

}  // namespace pkb::ui
