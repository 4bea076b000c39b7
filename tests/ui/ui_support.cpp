/*
 * Runs the real main window in tests with every modal dialog replaced by a script. A test queues
 * its answers in ScriptedModal, then clicks a control by name, and the command takes the next
 * answer from the front of the matching queue. A request without an answer fails the test and is
 * treated as cancelled. What the program proposed, showed or asked is recorded for later checks.
 * Dialogs that run their own event loop are answered through a timer, which has to be set before
 * the loop starts.
 */
#include "ui_support.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace pkb::ui::testing {

namespace {

// One application object for the whole test program, made before any widget.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // QApplication keeps referring to argc and argv for as long as it lives, so they are static
    // rather than local to this call.
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    application_ = new QApplication(argc, argv);
  }
  void TearDown() override { delete application_; }

 private:
  QApplication* application_ = nullptr;
};

// Registered during static initialization, before the tests run. GoogleTest owns the environment
// and deletes it, and the variable exists only to make the call happen.
[[maybe_unused]] ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Takes answers in the order they were queued. Callers name the type explicitly, since nullopt or
// nullptr alone would not match the queue's type in deduction.
template <typename Answer>
Answer Next(std::deque<Answer>& answers, const char* what, Answer unanswered) {
  if (answers.empty()) {
    ADD_FAILURE() << "unexpected " << what;
    return unanswered;
  }
  Answer answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

std::optional<std::string> ScriptedModal::ChooseFileToOpen() {
  return Next<std::optional<std::string>>(open_answers, "open dialog", std::nullopt);
}

std::optional<std::string> ScriptedModal::ChooseFileToSave(const std::string& proposed) {
  // Recorded before an answer is looked for, so the proposal can be checked even when none was
  // queued.
  proposed_save_names.push_back(proposed);
  return Next<std::optional<std::string>>(save_answers, "save dialog", std::nullopt);
}

std::optional<ChosenFile> ScriptedModal::ChoosePatchToSave(const std::string& proposed) {
  proposed_patch_names.push_back(proposed);
  return Next<std::optional<ChosenFile>>(patch_save_answers, "patch save dialog", std::nullopt);
}

std::optional<std::string> ScriptedModal::ChoosePatchToOpen() {
  return Next<std::optional<std::string>>(patch_open_answers, "patch open dialog", std::nullopt);
}

void ScriptedModal::ShowMessage(const std::string& text) {
  messages.push_back(text);
  if (on_message) on_message(text);
}

SaveChoice ScriptedModal::AskSaveChanges(const std::string& name) {
  asked_to_save.push_back(name);
  return Next<SaveChoice>(save_choices, "question to save", SaveChoice::kCancel);
}

int ScriptedModal::ShowModal(QDialog& dialog) {
  shown_dialogs.push_back(dialog.objectName().toStdString());
  const auto answer = Next<std::function<int(QDialog&)>>(modal_answers, "modal dialog", nullptr);
  // An empty function, whether queued or returned for want of an answer, means cancel.
  return answer ? answer(dialog) : kModalResultCancel;
}

// form refers to an object held by forms, which is built with modal, so the members must be
// initialized in the order modal, forms, form.
WindowTest::WindowTest() : forms(CreateForms(modal)), form(*forms.MainForm) {}

// Buttons are tried before menu actions. Clicking a disabled button does nothing and reports
// nothing, so check IsEnabled where that matters.
void WindowTest::Click(const char* name) const {
  if (auto* button = form.findChild<QAbstractButton*>(QString::fromLatin1(name)))
    button->click();
  else if (auto* item = form.findChild<QAction*>(QString::fromLatin1(name)))
    item->trigger();
  else
    ADD_FAILURE() << "no control " << name;
}

bool WindowTest::IsEnabled(const char* name) const {
  if (const auto* widget = form.findChild<QWidget*>(QString::fromLatin1(name))) return widget->isEnabled();
  if (const auto* item = form.findChild<QAction*>(QString::fromLatin1(name))) return item->isEnabled();
  ADD_FAILURE() << "no control " << name;
  return false;
}

void WindowTest::OpenAs(Pane pane, const std::string& path) {
  modal.open_answers.emplace_back(path);
  Click(pane == Pane::kLeft ? "OpenLeftBtn" : "OpenRightBtn");
}

std::string WindowTest::OpenBytes(Pane pane, const std::string& name, const std::vector<unsigned char>& bytes) {
  const std::string path = folder.Write(name, bytes);
  OpenAs(pane, path);
  return path;
}

void WindowTest::ShowPage(std::int64_t offset) const {
  (void)Model().MoveTo(offset);
  form.RefreshPage(offset);
}

std::string WindowTest::NameBox(Pane pane) const {
  return (pane == Pane::kLeft ? form.EditLeftFileName : form.EditRightFileName)->text().toStdString();
}

std::vector<unsigned char> WindowTest::PaneBytes(Pane pane) const {
  const ByteBuffer& stream = Model().Stream(pane);
  // Copies the bytes, so the result stays as it was when the pane is edited later.
  return {stream.data(), stream.data() + stream.size()};
}

// Call this before exec(): the zero timer fires once the dialog's event loop runs. The answer is
// captured by value because this function has returned by then.
void WhenShown(const std::function<void(QDialog&)>& answer) {
  QTimer::singleShot(0, [answer] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      ADD_FAILURE() << "no modal dialog";
      return;
    }
    answer(*dialog);
  });
}

int ExecAnswering(QDialog& dialog, const std::function<void()>& answer) {
  WhenShown([&dialog, answer](QDialog&) {
    if (QTest::qWaitForWindowActive(&dialog))
      answer();
    else
      ADD_FAILURE() << "the dialog never became active";
    // An answer that leaves the dialog open would keep exec() from returning, so the dialog is
    // rejected after the failure is noted.
    if (dialog.isVisible()) {
      ADD_FAILURE() << "the dialog is still open";
      dialog.reject();
    }
  });
  return dialog.exec();
}

QColor DrawnCellColour(const QImage& grid_image, const StringGrid& grid, int column, int row) {
  // Samples one pixel inside the cell's corner, ahead of the text, so the background colour is
  // read. The border is added because the image includes the grid's frame.
  const CellRect rect = grid.CellRectOf(column, row);
  // The byte text starts two pixels into the cell.
  return grid_image.pixelColor(grid.BorderWidth() + rect.left + 1, grid.BorderWidth() + rect.top + 1);
}

std::vector<std::string> FocusChainFrom(QWidget* first) {
  std::vector<std::string> chain;
  QWidget* widget = first;
  // The focus chain is a ring, so the walk ends on coming back to its start. Disabled widgets are
  // included.
  do {
    if (widget->focusPolicy() & Qt::TabFocus) chain.push_back(widget->objectName().toStdString());
    widget = widget->nextInFocusChain();
  } while (widget != first);
  return chain;
}

}  // namespace pkb::ui::testing
