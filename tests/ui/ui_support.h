// What the window tests share: the scripted fake of the modal dialogs, a
// fixture holding the real forms, and ways to read what the window shows.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/forms.h"
#include "support/temp_folder.h"
#include "widgets/modal_interaction.h"

namespace pkb::ui::testing {

// Answers the dialogs from scripts, in order, and records what was shown.
// A dialog with no answer left fails the test and counts as cancelled.
// Counts the events of one type that reach the objects it is installed on.
class EventCounter : public QObject {
 public:
  explicit EventCounter(QEvent::Type type) : type_(type) {}
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) ++count;
    return false;
  }

 private:
  QEvent::Type type_;
};

class ScriptedModal : public ModalInteraction {
 public:
  std::deque<std::optional<std::string>> open_answers;
  std::deque<std::optional<std::string>> save_answers;
  std::deque<std::function<int(QDialog&)>> modal_answers;
  std::deque<SaveChoice> save_choices;
  std::deque<std::optional<ChosenFile>> patch_save_answers;
  std::deque<std::optional<std::string>> patch_open_answers;

  std::vector<std::string> proposed_save_names;
  std::vector<std::string> proposed_patch_names;
  std::vector<std::string> messages;
  std::vector<std::string> errors;
  std::vector<std::string> shown_dialogs;  // object names
  std::vector<std::string> asked_to_save;  // the names "Save changes to" asked about
  // Runs as each message box is shown, to see the window as the user does then.
  std::function<void(const std::string&)> on_message;

  std::optional<std::string> ChooseFileToOpen() override;
  std::optional<std::string> ChooseFileToSave(const std::string& proposed) override;
  std::optional<ChosenFile> ChoosePatchToSave(const std::string& proposed) override;
  std::optional<std::string> ChoosePatchToOpen() override;
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override { errors.push_back(text); }
  SaveChoice AskSaveChanges(const std::string& name) override;
  int ShowModal(QDialog& dialog) override;
};

class WindowTest : public ::testing::Test {
 protected:
  WindowTest();

  // A control or menu item by its name; fails the test when there is none.
  template <typename Control>
  Control* Find(const char* name) const {
    auto* control = form.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  // Clicks a button or chooses a menu item, as a user would: nothing happens when it is disabled.
  void Click(const char* name) const;
  [[nodiscard]] bool IsEnabled(const char* name) const;

  // Open a file into a pane through the dialog, answering it with `path`.
  void OpenAs(Pane pane, const std::string& path);
  // A file of `bytes` in the test's folder, opened into the pane.
  std::string OpenBytes(Pane pane, const std::string& name, const std::vector<unsigned char>& bytes);

  // The window's workspace, to read its state and to put panes in place.
  [[nodiscard]] Workspace& Model() const { return form.workspace_; }
  // Moves the page to `offset` and shows it, as a command would.
  void ShowPage(std::int64_t offset) const;

  [[nodiscard]] std::string NameBox(Pane pane) const;
  [[nodiscard]] std::vector<unsigned char> PaneBytes(Pane pane) const;

  ScriptedModal modal;
  Forms forms;
  TMainForm& form;
  pkb::testing::TempFolder folder;
};

// Runs `answer` on the modal dialog once its event loop is up.
void WhenShown(const std::function<void(QDialog&)>& answer);

// Shows `dialog` modally and, once it is active, runs `answer`, which works it
// as a person would and should close it; one left open fails the test and is
// cancelled. The result the dialog closed with.
int ExecAnswering(QDialog& dialog, const std::function<void()>& answer);

// The colour of a data cell as the grid draws it (a pixel no text reaches).
[[nodiscard]] QColor DrawnCellColour(const QImage& grid_image, const StringGrid& grid, int column, int row);

// The object names of the controls that Tab can reach, in focus order from `first`.
[[nodiscard]] std::vector<std::string> FocusChainFrom(QWidget* first);

}  // namespace pkb::ui::testing
