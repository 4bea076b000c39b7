#include "app/forms.h"

#include <QApplication>
#include <QStyleFactory>

#include "widgets/modal_interaction.h"

namespace pkb::ui {

Forms CreateForms(ModalInteraction& modal) {
  QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  // One look on every desktop: the window is laid out to the pixel.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  Forms forms;
  forms.MainForm = std::make_unique<TMainForm>(modal);
  forms.AboutBox = std::make_unique<TAboutBox>();
  forms.SearchDlg = std::make_unique<TSearchDlg>();
  forms.MapInspectionReportDlg = std::make_unique<TMapInspectionReportDlg>();
  forms.MainForm->AttachDialogs(*forms.AboutBox, *forms.SearchDlg, *forms.MapInspectionReportDlg);
  return forms;
}

}  // namespace pkb::ui
