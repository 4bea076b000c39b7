// TMainForm: the main window with every control and menu item and the handler
// each runs. The working state (both panes, the codec's scratch buffer, the
// shared view offset, the selected cell, the edit histories) is its Workspace;
// a handler forwards to it and draws what it says.
#pragma once

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hexview/difference_marks.h"
#include "hexview/scroll_code_bar.h"
#include "hexview/string_grid.h"
#include "workspace/labels_view.h"
#include "workspace/view_rules.h"
#include "workspace/workspace.h"

class QAction;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace pkb::ui {

class Bevel;
class ModalInteraction;
class TAboutBox;
class TDataInspectorWindow;
class TFindValueDlg;
class TMapCompareDlg;
class TMapElementsWindow;
class TGoToDlg;
class TLabelsWindow;
class TMapInspectionReportDlg;
class TSearchDlg;
class WatchTools;
namespace testing {
class WindowTest;
}

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the window and runs FormCreate.
  explicit TMainForm(ModalInteraction& modal);
  ~TMainForm() override;

  // The dialogs are made after the main window; start-up hands them over.
  void AttachDialogs(TAboutBox& about_box, TSearchDlg& search_dlg, TMapInspectionReportDlg& map_report_dlg);

  // Controls, from top left to bottom right.
  Bevel* Bevel1;
  QToolButton* SpeedButton3;
  QLineEdit* EditLeftFileName;
  QLineEdit* EditRightFileName;
  QToolButton* OpenLeftBtn;
  QToolButton* SaveLeftBtn;
  QPushButton* DecodeLeftBtn;
  QPushButton* EncodeLeftBtn;
  QToolButton* SpeedButton1;
  QToolButton* OpenRightBtn;
  QToolButton* SaveRightBtn;
  QPushButton* DecodeRightBtn;
  QPushButton* EncodeRightBtn;
  StringGrid* LeftColumnsStringGrid;
  QToolButton* ScanUpBtn;
  StringGrid* RightColumnsStringGrid;
  StringGrid* RowAddressStringGrid;
  StringGrid* LeftStringGrid;
  QToolButton* SpeedButton4;
  ScrollCodeBar* HexViewScrollBar;
  QToolButton* SpeedButton5;
  QToolButton* ScanDownBtn;
  StringGrid* RightStringGrid;
  QToolButton* InspectMapBtn;
  QPushButton* SkipBtn;
  QProgressBar* ProgressBar1;

  // The main menu, all of it made by CreateMenu.
  QMenu* FileMenu;
  QAction* OpenLeftItem;
  QAction* SaveLeftItem;
  QAction* ClearLeftItem;
  QAction* N1;
  QAction* OpenRightItem;
  QAction* SaveRightItem;
  QAction* ClearRightItem;
  QAction* N3;
  QAction* WatchFileItem;
  QAction* StopWatchingItem;
  QAction* N4;
  QAction* ExportPatchItem;
  QAction* ApplyPatchLeftItem;
  QAction* ApplyPatchRightItem;
  QAction* N2;
  QAction* ExitItem;
  QMenu* EditMenu;
  QMenu* CopyAsMenu = nullptr;
  QAction* UndoItem;
  QAction* RedoItem;
  QMenu* ToolsItem;
  QAction* FindItem;
  QAction* CompareMapElementsItem;
  QAction* GoToItem;
  QAction* FindNextItem;
  QAction* FindPreviousItem;
  QAction* MapElementsItem;
  QAction* ValueChangesItem;
  QAction* FindValueItem;
  QAction* DataInspectorItem;
  QAction* LabelsItem;
  QMenu* Help1;
  QAction* About1;

  // Shows the page of `offset` in both data grids and the address column.
  void RefreshPage(std::int64_t offset);
  // Draws one cell of either data grid, yellow where the two grids differ.
  void DrawByteCell(const StringGrid& grid, int column, int row, const CellRect& rect, QPainter& canvas) const;
  // Draws one cell of a column-number strip with a raised look.
  void DrawHeaderCell(int column, const CellRect& rect, QPainter& canvas) const;

  // Runs a handler; a platform error it raises ends it and shows the error box.
  void Guarded(const std::function<void()>& handler);

  // Handlers of the controls and menu items.
  void FormCreate();
  void ExitItemClick();
  void SpeedButton3Click();
  void About1Click();
  void OpenLeftFileClick();
  void OpenRightFileClick();
  void SaveLeftItemClick();
  void SaveRightItemClick();
  void ClearLeftDataClick();
  void ClearRightDataClick();
  void DecodeLeftBtnClick();
  void DecodeRightBtnClick();
  void EncodeLeftBtnClick();
  void EncodeRightBtnClick();
  void UndoItemClick();
  void RedoItemClick();
  void LeftStringGridDrawCell(int column, int row, const CellRect& rect, QPainter& canvas) const;
  void RightStringGridDrawCell(int column, int row, const CellRect& rect, QPainter& canvas) const;
  void LeftColumnsStringGridDrawCell(int column, int row, const CellRect& rect, QPainter& canvas) const;
  void RightColumnsStringGridDrawCell(int column, int row, const CellRect& rect, QPainter& canvas) const;
  void RowAddressStringGridDrawCell(int column, int row, const CellRect& rect, QPainter& canvas) const;

  // Scrolling, the jumps, the scans, the zero skip and cell editing (main_form_view.cpp).
  // `position`: the position the bar proposes in, the thumb it is to take out.
  void HexViewScrollBarScroll(ScrollCode code, int& position);
  void SpeedButton4Click();
  void SpeedButton5Click();
  void ScanUpBtnClick();
  void ScanDownBtnClick();
  void SkipBtnClick();
  [[nodiscard]] QString LeftStringGridGetEditMask(int column, int row);
  [[nodiscard]] QString RightStringGridGetEditMask(int column, int row);
  void LeftStringGridKeyPress(QChar& key);
  void RightStringGridKeyPress(QChar& key);
  // Whether the cell may become the current one.
  [[nodiscard]] bool LeftStringGridSelectCell(int column, int row);
  [[nodiscard]] bool RightStringGridSelectCell(int column, int row);

  // The search, Go To Offset and the map inspection (main_form_search.cpp).
  void SpeedButton1Click();
  void FindItemClick();
  void FindNextItemClick();
  void FindPreviousItemClick();
  void GoToItemClick();
  void InspectMapBtnClick();
  // Which map elements differ between the panes, in a report whose rows move the page.
  void CompareMapElementsItemClick();
  // Tools > Find Value... and Tools > Data Inspector... (main_form_values.cpp).
  void FindValueItemClick();
  void DataInspectorItemClick();

  // File > Export Patch... and Left/Right Apply Patch... (main_form_patches.cpp):
  // the patch from the left pane to the right one, in the format of the save
  // dialog's filter; a patch applied to a pane as one edit.
  void ExportPatchItemClick();
  void ApplyPatchLeftItemClick();
  void ApplyPatchRightItemClick();

  // Files from the command line and from drops (main_form_panes.cpp).
  // Opens a named file into a pane as a confirmed Open does: the command
  // line and dropped files. An error shows the error box; the program goes on.
  void OpenFileIntoPane(Pane pane, const std::string& path);
  // Files dropped at `at` (client coordinates): onto a pane's grid or name box
  // one file opens into that pane, two or more open left then right.
  // Whether the place takes files.
  [[nodiscard]] bool TakesDropAt(QPoint at) const;
  void FilesDropped(QPoint at, const std::vector<std::string>& files);
  // The labels at start (main_form_labels.cpp): the last file of each kind,
  // then `labels_file` (an error box when it cannot be read); from then on
  // each file opened or saved is the one to open next time.
  void StartLabels(const std::optional<std::string>& labels_file);
  // Compares the panes afresh for the scroll bar's difference marks.
  void RecomputeMarks();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Exit, Alt+X and the close box: edited panes are offered for saving first.
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class testing::WindowTest;

  // The controls bound to a pane.
  struct PaneParts {
    QLineEdit* name_box;
    QToolButton* save_button;
    QAction* save_item;
    QPushButton* decode_button;
    QPushButton* encode_button;
  };
  enum class CodecCommand { kDecode, kEncode };

  [[nodiscard]] PaneParts PartsOf(Pane pane) const;

  // Pane commands: one implementation for both panes.
  void OpenPaneFile(Pane pane);
  // Open's end, once any question and the dialog are answered (nothing when cancelled).
  void LoadPane(Pane pane, const std::optional<std::string>& chosen);
  void SavePane(Pane pane);
  void ClearPane(Pane pane);
  void RunCodecCommand(Pane pane, CodecCommand command);
  void ApplyPatchFile(Pane pane);
  // Whether the panes' unsaved edits may go: each edited one is offered for
  // saving first; false when the user cancels (or a save does not happen).
  // At exit both panes may hold the same name, so the question names the pane too.
  enum class Asking { kForPane, kAtExit };
  [[nodiscard]] bool MayDiscardEdits(std::initializer_list<Pane> panes, Asking asking = Asking::kForPane);
  // The name boxes, Save commands, codec buttons, edited marks and Undo/Redo
  // as the workspace has them now.
  void ShowDocuments();
  void ShowPane(Pane pane);
  void SetProgress(int percent);
  void SetScrollThumb(int position);
  // Redraws what a command says: the page, the difference marks (compared
  // afresh for a replaced pane, again where bytes changed) and the thumb.
  void ShowChange(const ViewChange& change);
  // Scrolling and editing: one implementation for both grids (main_form_view.cpp).
  [[nodiscard]] StringGrid* GridOf(Pane pane) const;
  bool SelectCell(int column, int row);
  void StringGridKeyPress(Pane pane, QChar& key);
  // The search (main_form_search.cpp).
  // Find Next or Find Previous, or Find when no Find has searched yet.
  void StepFind(SearchStep step);
  void ShowFindStep(const ViewChange& change);
  // Frames the match shown last in the grid of its pane.
  void ShowMatchFrame();
  void ClearMatchFrame();
  // A commit past the end grew the pane: the cells of the gap on the page
  // show their bytes at once; the committed cell keeps its typed text.
  void ShowGrownGap(const ChangedBytes& changed);
  // After bytes from `first` to `last` changed (a commit, an undo or redo).
  void UpdateMarks(std::int64_t first, std::int64_t last);
  // The page keys and the tooltips (main_form_view.cpp).
  void StepPage(PageStep step);
  [[nodiscard]] QString CellTooltip(int column, int row) const;
  // The pane whose grid or name box is at `at` (client coordinates), if any (main_form_panes.cpp).
  [[nodiscard]] std::optional<Pane> DropPaneAt(QPoint at) const;
  // Tools > Map Elements... (main_form_elements.cpp): the window of element
  // records, told when the page, the selected cell or the bytes change.
  void MapElementsItemClick();
  // A row chosen or a field written there: the page, the marks, the grid's selected cell.
  void ShowElementChange(Pane pane, const ViewChange& change);
  void FollowMapElements();
  // Edit > Copy As and the selection it copies (main_form_copy.cpp).
  void CreateCopyAs();
  // The selection bar in the grid of the selection's pane, when it holds more than one byte.
  void ShowSelection();
  void ChooseCell(Pane pane, GridCell cell, bool extend);
  void CopySelectionAs(std::size_t kind);
  // Copy and Export... in the list windows' tables.
  void AddListExports();
  void MapElementBytesChanged();
  // Tools > Labels... (main_form_labels.cpp): the labels window, told when bytes change.
  void CreateLabelsWindow();
  // The "Add Label..." item of a list's context menu: the form filled with `draft`'s label.
  void OfferLabelFrom(QWidget& list, const std::function<std::optional<LabelDraft>()>& draft);
  void LabelsItemClick();
  void LabelsBytesChanged();
  // The mark of a labelled byte in a data cell, and the tooltip's line naming its leaf.
  void DrawLabelledMark(const StringGrid& grid, std::int64_t address, const CellRect& rect, QPainter& painter) const;
  [[nodiscard]] std::string LabelledTooltip(std::int64_t address) const;
  // A column-number or address cell: a raised frame around `text`.
  void DrawRaisedCell(const CellRect& rect, const std::string& text, const QFont& number_font, QPainter& canvas) const;
  // The one size of a column's numbers: the one the widest of `texts` needs.
  [[nodiscard]] QFont NumberFont(const CellRect& rect, const std::vector<std::string>& texts) const;

  // Building the window.
  void CreateControls(QWidget* client);
  void CreateGrids(QWidget* client);
  void CreateMenu();
  void CreateToolWindows();
  void BindHandlers();
  void SetFocusOrder();
  // A control's signal runs `handler` guarded: an error it raises shows the error box.
  template <typename Sender, typename Signal>
  void Bind(Sender* sender, Signal signal, void (TMainForm::*handler)()) {
    connect(sender, signal, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  }

  Workspace workspace_;
  ModalInteraction& modal_;
  TAboutBox* AboutBox = nullptr;
  TSearchDlg* SearchDlg = nullptr;
  TMapInspectionReportDlg* MapInspectionReportDlg = nullptr;
  // The modal dialogs are windows of their own, held for the program's life
  // (About, Search and the map report by Forms, Go To here). The tool
  // windows are children of this window, made with it and hidden until their
  // item is chosen, when they open beside it (ShowBeside).
  std::unique_ptr<TGoToDlg> GoToDlg;
  TMapCompareDlg* MapCompareDlg = nullptr;
  TMapElementsWindow* MapElementsWindow = nullptr;
  TLabelsWindow* LabelsWindow = nullptr;
  WatchTools* watch_tools_ = nullptr;  // File > Watch File...: the Snapshots and Value Changes windows
  std::unique_ptr<TFindValueDlg> FindValueDlg;
  TDataInspectorWindow* DataInspectorWindow = nullptr;
  DifferenceMarks marks_;
  bool placed_ = false;
};

}  // namespace pkb::ui
