// Edit > Copy As: the bytes selected in one pane (a click, then Shift+click,
// Shift+arrows or a drag) put on the clipboard as one of the core's texts;
// and Copy and Export... in the list windows, their records made by the core.
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>

#include "app/labels_window.h"
#include "app/list_export.h"
#include "app/main_form.h"
#include "app/map_elements_window.h"
#include "app/watch_tools.h"
#include "hexview/copy_as.h"
#include "hexview/string_grid.h"
#include "mapcheck/map_compare_dialog.h"
#include "mapcheck/map_compare_records.h"
#include "watch/version_records.h"

namespace pkb::ui {

namespace {

// "C Array" -> "CopyAsCArrayItem"
QString ItemName(const char* caption) {
  return QStringLiteral("CopyAs") + QString::fromLatin1(caption).remove(QLatin1Char(' ')) + QStringLiteral("Item");
}

}  // namespace

// Needs EditMenu, both grids and the list windows to exist already: it adds to the menu, hooks the
// grids and, through AddListExports, dereferences the windows.
void TMainForm::CreateCopyAs() {
  CopyAsMenu = EditMenu->addMenu(QStringLiteral("Copy As"));
  CopyAsMenu->setObjectName(QStringLiteral("CopyAsMenu"));
  CopyAsMenu->menuAction()->setObjectName(QStringLiteral("CopyAsItem"));
  CopyAsMenu->menuAction()->setStatusTip(QStringLiteral("The selected bytes as text for another program"));
  for (std::size_t kind = 0; kind < std::size(kCopyAsKinds); ++kind) {
    QAction* item = CopyAsMenu->addAction(QString::fromLatin1(kCopyAsKinds[kind].caption));
    item->setObjectName(ItemName(kCopyAsKinds[kind].caption));
    // The index is captured by value because the loop variable is gone by the time the item is
    // triggered; it picks the same table entry that gave the caption.
    connect(item, &QAction::triggered, this, [this, kind] { Guarded([this, kind] { CopySelectionAs(kind); }); });
  }
  // Nothing to copy where the selection lies past its pane's end.
  connect(EditMenu, &QMenu::aboutToShow, this, [this] {
    // Worked out afresh at each opening of the Edit menu, since the selection and the pane's
    // length can both change in between. Hooking the parent menu rather than Copy As itself lets
    // the entry be greyed before it is seen.
    const ByteSelection& selection = workspace_.Selection();
    CopyAsMenu->setEnabled(!SelectedBytes(workspace_.Stream(selection.pane), selection).empty());
  });
  AddListExports();
  for (const Pane pane : {Pane::kLeft, Pane::kRight}) {
    GridOf(pane)->SetChooseCell([this, pane](GridCell cell, bool extend) { ChooseCell(pane, cell, extend); });
  }
}

// Each list is paired with a callback that makes its records text in the format asked for. The
// callbacks run only when a command needs the text, so they read the window's state at that moment
// and not as it is here.
void TMainForm::AddListExports() {
  const GuardFn guarded = [this](const std::function<void()>& command) { Guarded(command); };
  AddListExport(
      *MapElementsWindow->ElementTable, modal_, guarded,
      [this](RecordFormat format) { return MapElementsWindow->RecordsText(format); }, kElementsExportName);
  AddListExport(
      *MapCompareDlg->ElementList, modal_, guarded,
      [this](RecordFormat format) { return MapCompareDlg->RecordsText(format); }, kElementDifferencesExportName);
  AddListExport(
      *watch_tools_->CandidateList, modal_, guarded,
      [this](RecordFormat format) { return watch_tools_->CandidatesText(format); }, "value-changes.csv");
  AddListExport(
      *watch_tools_->SnapshotList, modal_, guarded,
      [this](RecordFormat format) { return VersionsText(watch_tools_->History(), format); }, "versions.csv");
  AddListExport(
      *LabelsWindow->LabelTable, modal_, guarded,
      [this](RecordFormat format) { return LabelsWindow->View().RecordsText(format); }, kLabelsExportName);
}

void TMainForm::ChooseCell(Pane pane, GridCell cell, bool extend) {
  // The workspace must take the cell first, because ShowSelection reads the selection back from
  // it.
  workspace_.ChooseCell(pane, cell, extend);
  ShowSelection();
}

void TMainForm::ShowSelection() {
  const ByteSelection& selection = workspace_.Selection();
  // The run is worked out from the view offset, so the same selection needs a new one after the
  // page moves; RefreshPage sees to that by calling this method last.
  const CellRun run = SelectionBar(selection, workspace_.ViewOffset());
  for (const Pane pane : {Pane::kLeft, Pane::kRight}) {
    // Both grids are set every time: the pane without the selection gets a default run, so no bar
    // stays behind when the selection passes to the other pane.
    const CellRun shown = pane == selection.pane ? run : CellRun{};
    GridOf(pane)->SetSelectionBar(shown.first, shown.count);
  }
}

// The index is not checked here, so it must lie within the table, as those bound in CreateCopyAs
// do.
void TMainForm::CopySelectionAs(std::size_t kind) {
  const ByteSelection& selection = workspace_.Selection();
  const std::string text = kCopyAsKinds[kind].text(SelectedBytes(workspace_.Stream(selection.pane), selection));
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

}  // namespace pkb::ui
