// Tools > Labels...: the labels window beside the main window. A value written
// there is one more edit of its pane (Undo, the edited mark, the Save
// question); the grids mark the labelled bytes and their tooltips name the
// leaf, both only while labels of the open file's kind are loaded. The last
// labels file of each kind is opened again at start.
#include <QAction>
#include <QPainter>
#include <QSettings>
#include <QTreeView>
#include <QTreeWidget>
#include <filesystem>

#include "app/labels_window.h"
#include "app/main_form.h"
#include "app/watch_tools.h"
#include "hexview/page_model.h"
#include "mapcheck/map_compare_dialog.h"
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

void TMainForm::OfferLabelFrom(QWidget& list, const std::function<std::optional<LabelDraft>()>& draft) {
  auto* item = new QAction(QStringLiteral("Add Label..."), &list);
  item->setObjectName(QStringLiteral("AddLabelItem"));
  list.setContextMenuPolicy(Qt::ActionsContextMenu);
  list.addAction(item);
  connect(item, &QAction::triggered, this, [this, draft] {
    const std::optional<LabelDraft> label = draft();
    if (!label) return;
    LabelsItemClick();
    LabelsWindow->FillForm(*label);
  });
}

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
  // A Value Changes candidate or a Compare Map Elements row, named through the labels window's form.
  QTreeWidget& candidates = *watch_tools_->CandidateList;
  OfferLabelFrom(candidates, [this, &candidates]() -> std::optional<LabelDraft> {
    const QTreeWidgetItem* item = candidates.currentItem();
    if (!item) return std::nullopt;
    return LabelsView::DraftFromCandidate(item->data(0, Qt::UserRole).toLongLong(), watch_tools_->Search().type());
  });
  OfferLabelFrom(*MapCompareDlg->ElementList, [this]() -> std::optional<LabelDraft> {
    const ElementDifference* element = MapCompareDlg->ElementOfRow(MapCompareDlg->ElementList->currentIndex().row());
    if (!element) return std::nullopt;
    return LabelsView::DraftFromElement(*element);
  });
}

void TMainForm::LabelsItemClick() {
  ShowBeside(*LabelsWindow, *this);
  LabelsWindow->activateWindow();
}

void TMainForm::LabelsBytesChanged() { LabelsWindow->BytesChanged(); }

void TMainForm::DrawLabelledMark(const StringGrid& grid, std::int64_t address, const CellRect& rect,
                                 QPainter& painter) const {
  const Pane pane = &grid == LeftStringGrid ? Pane::kLeft : Pane::kRight;
  if (address >= workspace_.Stream(pane).size() || !LabelsWindow->View().RowHolding(address)) return;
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
