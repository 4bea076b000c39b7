// The modal conversations of the program, through Qt's dialogs and boxes.
#pragma once

#include <memory>

#include "app/file_dialogs.h"
#include "widgets/modal_interaction.h"

namespace pkb::ui {

class QtModalInteraction : public ModalInteraction {
 public:
  QtModalInteraction();
  ~QtModalInteraction() override;

  std::optional<std::string> ChooseFileToOpen() override;
  std::optional<std::string> ChooseFileToSave(const std::string& proposed) override;
  std::optional<ChosenFile> ChoosePatchToSave(const std::string& proposed) override;
  std::optional<std::string> ChoosePatchToOpen() override;
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  SaveChoice AskSaveChanges(const std::string& name) override;
  int ShowModal(QDialog& dialog) override;

 private:
  // Made at first use: building a file dialog takes longer than the whole start.
  std::unique_ptr<FilteredFileDialog> open_dialog_;
  std::unique_ptr<FilteredFileDialog> save_dialog_;
  QString last_opened_;
  std::unique_ptr<FilteredFileDialog> patch_save_dialog_;
  std::unique_ptr<FilteredFileDialog> patch_open_dialog_;
  QString last_patch_;
};

}  // namespace pkb::ui
