// pkbrle: the window program. It takes no command line and keeps no settings.
#include <QApplication>

#include "app/forms.h"
#include "app/qt_modal_interaction.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("pkbrle"));
  pkb::ui::QtModalInteraction modal;
  const pkb::ui::Forms forms = pkb::ui::CreateForms(modal);
  forms.MainForm->show();
  return QApplication::exec();
}
