// Tools > Labels...: the labels window beside the main window. A value written
// there is one more edit of its pane (Undo, the edited mark, the Save
// question); the grids mark the labelled bytes and their tooltips name the
// leaf, both only while labels of the open file's kind are loaded. The last
// labels file of each kind is opened again at start.
#include <QPainter>
#include <QSettings>
#include <filesystem>

#include "app/labels_window.h"
#include "app/main_form.h"
#include "hexview/page_model.h"
#include "widgets/modal_interaction.h"
#include "widgets/placement.h"

namespace pkb::ui {

namespace {

// A bar along the bottom of a labelled byte's cell, clear of its text and of
// the cell's colour above it.
const QColor kLabelledMark(40, 90, 200);
constexpr int kLabelledMarkHeight = 2;

QString SettingOf(PackedKind kind) { return QStringLiteral("labels/") + QString::fromLatin1(KindName(kind).data()); }

QSettings ProgramSettings() { return QSettings(QStringLiteral("pkbrle"), QStringLiteral("pkbrle")); }

}  // namespace

void TMainForm::CreateLabelsWindow() {
  LabelsWindow = new TLabelsWindow(
      workspace_,
      {.show_change = [this](Pane pane,
                             const ViewChange& change) { Guarded([&] { ShowElementChange(pane, change); }); },
       .labels_changed =
           [this] {
             LeftStringGrid->update();
             RightStringGrid->update();
           },
       .remember = {}},
      this);
}

void TMainForm::LabelsItemClick() {
  ShowBeside(*LabelsWindow, *this, 0);
  LabelsWindow->activateWindow();
}

void TMainForm::LabelsBytesChanged() { LabelsWindow->BytesChanged(); }

void TMainForm::DrawLabelledMark(const StringGrid& grid, std::int64_t address, const CellRect& rect,
                                 QPainter& painter) const {
  const Pane pane = &grid == LeftStringGrid ? Pane::kLeft : Pane::kRight;
  if (address >= workspace_.Stream(pane).size() || !LabelsWindow->View().HasLabels()) return;
  if (!LabelsWindow->View().RowHolding(address)) return;
  painter.fillRect(rect.left, rect.bottom - kLabelledMarkHeight, rect.width(), kLabelledMarkHeight, kLabelledMark);
}

std::string TMainForm::LabelledTooltip(std::int64_t address) const {
  const std::string leaf = LabelsWindow->View().LeafTooltip(address);
  return leaf.empty() ? leaf : "\nLabel: " + leaf;
}

void TMainForm::StartLabels(const std::optional<std::string>& labels_file) {
  for (const PackedKind kind : {PackedKind::kSavedGame, PackedKind::kTrackDesign}) {
    const std::string last = ProgramSettings().value(SettingOf(kind)).toString().toStdString();
    if (!last.empty() && std::filesystem::is_regular_file(last)) LabelsWindow->OpenLabelsFile(last);
  }
  LabelsWindow->SetRemember([](PackedKind kind, const std::string& path) {
    ProgramSettings().setValue(SettingOf(kind), QString::fromStdString(path));
  });
  if (labels_file && !LabelsWindow->OpenLabelsFile(*labels_file)) modal_.ShowError(LabelsWindow->StatusText());
}

}  // namespace pkb::ui
