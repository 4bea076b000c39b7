// Every modal conversation of the program with the user: the file dialogs, the
// message box, the error box and the modal showing of a dialog. The program
// talks to the user through Qt; the window tests put a scripted fake in its place.
#pragma once

#include <optional>
#include <string>

class QDialog;

namespace pkb::ui {

// The application title: the title of the message and error boxes.
inline constexpr char kApplicationTitle[] = "PKB RLE decoder";

// The results a dialog closes with; None, set by an OK that refuses the
// input, keeps the dialog open.
inline constexpr int kModalResultNone = 0;
inline constexpr int kModalResultOk = 1;
inline constexpr int kModalResultCancel = 2;

// The answers to "Save changes to <name>?".
enum class SaveChoice { kSave, kDiscard, kCancel };

// A file chosen in a dialog that offers several kinds of file: the path and
// the index of the filter it was chosen under.
struct ChosenFile {
  std::string path;
  int filter = 0;
  friend bool operator==(const ChosenFile&, const ChosenFile&) = default;
};

class ModalInteraction {
 public:
  virtual ~ModalInteraction() = default;

  // The open dialog, shared by both panes: the chosen path, or nothing when
  // cancelled. It keeps the last chosen name and filter for its next showing.
  virtual std::optional<std::string> ChooseFileToOpen() = 0;
  // The save dialog, proposing `proposed` (may be empty): the chosen path, or
  // nothing when cancelled. An existing file is replaced without a question.
  virtual std::optional<std::string> ChooseFileToSave(const std::string& proposed) = 0;
  // The dialogs of the patch commands, apart from the panes' so that each
  // keeps its own last name and filter: the save dialog of Export Patch, one
  // filter per patch format, proposing `proposed` with the extension of its
  // current filter; the open dialog of Apply Patch. Nothing when cancelled.
  virtual std::optional<ChosenFile> ChoosePatchToSave(const std::string& proposed) = 0;
  virtual std::optional<std::string> ChoosePatchToOpen() = 0;
  // The message box: the text, no icon, one OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // The error box: an error icon, the text, one OK button.
  virtual void ShowError(const std::string& text) = 0;
  // The question before unsaved edits of a pane would be lost: "Save changes
  // to <name>?" with Save, Discard and Cancel; Escape and the close box cancel.
  virtual SaveChoice AskSaveChanges(const std::string& name) = 0;
  // Shows `dialog` modally until it closes; the result it closed with.
  virtual int ShowModal(QDialog& dialog) = 0;
};

}  // namespace pkb::ui
