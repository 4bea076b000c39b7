#include "mapcheck/map_report_dialog.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "widgets/controls.h"
#include "widgets/modal_interaction.h"
#include "widgets/placement.h"

namespace pkb::ui {

namespace {

constexpr int kClientWidth = 313;
constexpr int kClientHeight = 295;

}  // namespace

TMapInspectionReportDlg::TMapInspectionReportDlg(QWidget* parent) : QDialog(parent) {
  SetUpDialog(*this, "MapInspectionReportDlg", "Map Inspection Report", {kClientWidth, kClientHeight});
  OKBtn = DefaultOkButton(*this, "OKBtn", {119, 260, 75, 25});
  Memo1 = Placed(new QPlainTextEdit(QStringLiteral("Memo1"), this), "Memo1", {8, 24, 297, 225});
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setTabChangesFocus(true);  // Tab leaves the memo for OK, as it does everywhere else
  setTabOrder(OKBtn, Memo1);
}

void TMapInspectionReportDlg::SetReportLines(const QStringList& lines) {
  Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

void TMapInspectionReportDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(*this);  // every time, wherever the user left it
}

// The close box (and Esc).
void TMapInspectionReportDlg::reject() { done(kModalResultCancel); }

}  // namespace pkb::ui
