// pkbrle: the window program. It keeps one setting, the labels file last
// opened or saved for each kind of file; the command line names the files to
// open into the left and right pane, and a labels file.
#include <QApplication>
#include <iostream>

#include "app/command_line.h"
#include "app/forms.h"
#include "app/qt_modal_interaction.h"

namespace {

constexpr int kUsageFailure = 2;

// --help and --version answer before the toolkit starts, so they need no display.
bool AnsweredWithoutWindow(const pkb::ui::CommandLine& parsed) {
  if (parsed.action == pkb::ui::CommandLine::Action::kHelp) std::cout << pkb::ui::CommandLineHelp();
  if (parsed.action == pkb::ui::CommandLine::Action::kVersion) std::cout << "pkbrle " PKBRLE_VERSION "\n";
  return parsed.action == pkb::ui::CommandLine::Action::kHelp ||
         parsed.action == pkb::ui::CommandLine::Action::kVersion;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnsweredWithoutWindow(pkb::ui::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc)))) return 0;
  QApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("pkbrle"));
  // The toolkit has taken its own options out of argv by now. The names stay
  // the bytes they were: one that is not valid UTF-8 would not survive text.
  const pkb::ui::CommandLine parsed = pkb::ui::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.action == pkb::ui::CommandLine::Action::kUsageError) {
    std::cerr << "pkbrle: " << parsed.error << '\n';
    return kUsageFailure;
  }
  pkb::ui::QtModalInteraction modal;
  const pkb::ui::Forms forms = pkb::ui::CreateForms(modal);
  forms.MainForm->show();
  forms.MainForm->StartLabels(parsed.labels_file);
  for (std::size_t index = 0; index < parsed.files.size(); ++index)
    forms.MainForm->OpenFileIntoPane(pkb::kBothPanes[index], parsed.files[index]);
  return QApplication::exec();
}
