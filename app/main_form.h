// TMainForm: the main window with every control and menu item, the working
// state of the program (both panes, the codec's scratch buffer, the shared
// view offset, the selected cell) and the handler each control runs.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_buffer.h"
#include "hexview/difference_marks.h"
#include "hexview/scroll_code_bar.h"
#include "hexview/string_grid.h"
#include "search/find_step.h"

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
class TGoToDlg;
class TMapInspectionReportDlg;
class TSearchDlg;

enum class Pane { kLeft, kRight };

// Which of a pane's two codec buttons is enabled.
enum class CodecOffer {
  kNone,    // neither: at start and after Clear
  kPacked,  // Decode
  kPlain,   // Encode
};

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the window and runs FormCreate.
  explicit TMainForm(ModalInteraction& modal);
  ~TMainForm() override;

  // The dialogs are made after the main window; start-up hands them over.
  void AttachDialogs(TAboutBox& about_box, TSearchDlg& search_dlg, TMapInspectionReportDlg& map_report_dlg);

  // Working state, from FormCreate to the end of the program.
  ByteBuffer LeftStream;
  ByteBuffer RightStream;
  ByteBuffer WorkStream;
  std::string LeftFileName;
  std::string RightFileName;
  std::int64_t ViewOffset = 0;
  int SelectedRow = 0;
  int SelectedCol = 0;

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

  // The main menu.
  QMenu* FileMenu;
  QAction* OpenLeftItem;
  QAction* SaveLeftItem;
  QAction* ClearLeftItem;
  QAction* N1;
  QAction* OpenRightItem;
  QAction* SaveRightItem;
  QAction* ClearRightItem;
  QAction* N2;
  QAction* ExitItem;
  QMenu* ToolsItem;
  QAction* FindItem;
  QAction* GoToItem;
  QAction* FindNextItem;
  QAction* FindPreviousItem;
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

  // The search and the map inspection (main_form_search.cpp).
  void SpeedButton1Click();
  void FindItemClick();
  void InspectMapBtnClick();

  // Go To Offset, Find Next and Find Previous (main_form_tools.cpp).
  void GoToItemClick();
  void FindNextItemClick();
  void FindPreviousItemClick();
  // Opens a named file into a pane as a confirmed Open does: the command
  // line and dropped files. An error shows the error box; the program goes on.
  void OpenFileIntoPane(Pane pane, const std::string& path);
  // Files dropped at `at` (client coordinates): onto a pane's grid or name box
  // one file opens into that pane, two or more open left then right.
  // Whether the place takes files.
  [[nodiscard]] bool TakesDropAt(QPoint at) const;
  void FilesDropped(QPoint at, const std::vector<std::string>& files);
  // Compares the panes afresh for the scroll bar's difference marks.
  void RecomputeMarks();
  [[nodiscard]] const DifferenceMarks& Marks() const { return marks_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A pane's buffer, name and the controls bound to it.
  struct PaneParts {
    ByteBuffer& stream;
    std::string& file_name;
    QLineEdit* name_box;
    QToolButton* save_button;
    QAction* save_item;
    QPushButton* decode_button;
    QPushButton* encode_button;
  };
  enum class CodecCommand { kDecode, kEncode };

  [[nodiscard]] PaneParts PartsOf(Pane pane);
  [[nodiscard]] const ByteBuffer& StreamOf(Pane pane) const;

  // Pane commands: one implementation for both panes.
  void OpenPaneFile(Pane pane);
  void OpenPaneFrom(Pane pane, const std::optional<std::string>& chosen);
  void SavePane(Pane pane);
  void ClearPane(Pane pane);
  void RunCodecCommand(Pane pane, CodecCommand command);
  void ShowPaneName(const PaneParts& parts);
  void SetSaveEnabled(const PaneParts& parts, bool enabled);
  void SetCodecOffer(const PaneParts& parts, CodecOffer offer);
  void SetProgress(int percent);
  void SetScrollThumb(int position);
  // Scrolling and editing: one implementation for both grids (main_form_view.cpp).
  void MovePage(std::int64_t view_offset);
  [[nodiscard]] int ShowScrollOutcome(const ScrollOutcome& outcome);
  [[nodiscard]] StringGrid* GridOf(Pane pane) const;
  bool SelectCell(int column, int row);
  void StringGridKeyPress(Pane pane, QChar& key);
  // Tools (main_form_tools.cpp).
  void ShowFoundMatch(const PaneMatch& match);
  void ShowFindStep(const std::optional<PaneMatch>& match);
  void ClearMatchFrame();
  void StepPage(PageStep step);
  [[nodiscard]] QString CellTooltip(int column, int row) const;
  [[nodiscard]] QString NameBoxTooltip(Pane pane);
  void BindTools();
  // A column-number or address cell: a raised frame around `text`.
  void DrawRaisedCell(const CellRect& rect, const std::string& text, QPainter& canvas) const;

  // Building the window.
  void CreateControls(QWidget* client);
  void CreateGrids(QWidget* client);
  void CreateMenu();
  void BindHandlers();
  void SetFocusOrder();
  template <typename Sender, typename Signal>
  void Bind(Sender* sender, Signal signal, void (TMainForm::*handler)());

  ModalInteraction& modal_;
  TAboutBox* AboutBox = nullptr;
  TSearchDlg* SearchDlg = nullptr;
  TMapInspectionReportDlg* MapInspectionReportDlg = nullptr;
  std::unique_ptr<TGoToDlg> GoToDlg;
  DifferenceMarks marks_;
  std::vector<std::uint8_t> last_pattern_;  // of the last Find that searched
  std::optional<std::int64_t> last_match_;  // shown last by Find, Find Next or Find Previous
  bool placed_ = false;
};

}  // namespace pkb::ui
