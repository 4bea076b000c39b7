/*
 * Builds the main window at fixed pixel places, connects its controls to handler methods and
 * decides whether it may close. The constructor first makes the controls and grids, then the
 * menus, then the tool windows, and binds handlers after that, because later steps use pointers
 * the earlier ones set. The form and its tool windows share one workspace: a command changes or
 * moves it, gets a description of what changed, and the form paints that. AttachDialogs has to
 * supply the remaining dialogs before a command shows one of them.
 */
#include "app/main_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QToolButton>
#include <QUrl>
#include <new>

#include "app/about_box.h"
#include "app/bevel.h"
#include "app/data_inspector_window.h"
#include "app/glyphs.h"
#include "app/map_elements_window.h"
#include "app/watch_tools.h"
#include "base/errors.h"
#include "hexview/go_to_dialog.h"
#include "hexview/scroll_code_bar.h"
#include "hexview/scrolling.h"
#include "mapcheck/map_compare_dialog.h"
#include "search/value_find_dialog.h"
#include "widgets/controls.h"
#include "widgets/fonts.h"
#include "widgets/modal_interaction.h"
#include "widgets/placement.h"
#include "widgets/tooltips.h"
#include "workspace/pane_texts.h"

namespace pkb::ui {

namespace {

// The size the fixed places below are laid out for. The progress bar's top is 474 - 16 = 458,
// clear of the Skip button, which ends at 432 + 17 = 449.
constexpr int kClientWidth = 783;
constexpr int kClientHeight = 474;
constexpr int kProgressHeight = 16;
constexpr int kScrollLargeStep = 16;
constexpr int kProgressMaximum = 100;
const QColor kNameBoxText(72, 72, 72);

// The part of a hint before the vertical bar is the tooltip.
QString TooltipOfHint(const char* hint) { return QString::fromLatin1(hint).section(QLatin1Char('|'), 0, 0); }

QToolButton* GlyphButton(QWidget* client, const char* name, const QRect& place, Glyph glyph, const char* hint) {
  auto* button = Placed(new QToolButton(client), name, place);
  button->setIcon(GlyphIcon(glyph));
  button->setIconSize(QSize(16, 16));
  button->setFocusPolicy(Qt::NoFocus);  // glyph buttons take no focus
  // A hint such as "Save|" gives the tooltip "Save", and one without a bar, such as "Inspect Map
  // Layout", is used whole. A null hint leaves the button without a tooltip.
  if (hint != nullptr) button->setToolTip(TooltipOfHint(hint));
  return button;
}

QLineEdit* NameBox(QWidget* client, const char* name, const QRect& place) {
  auto* box = Placed(new QLineEdit(client), name, place);
  box->setEnabled(false);  // it only shows the name
  // The style's disabled text is too faint for the one thing the box is for.
  QPalette colours = box->palette();
  // Only the disabled colour group is changed, and on a copy of the palette, so the box has to be
  // given the copy back.
  colours.setColor(QPalette::Disabled, QPalette::Text, kNameBoxText);
  box->setPalette(colours);
  return box;
}

// What a menu item may have besides its name and caption.
struct ItemExtras {
  const char* hint = nullptr;  // the window has no status line
  QList<QKeySequence> shortcuts = {};
  bool enabled = true;
};

// Every item of the menu bar is made here, at the end of its menu.
QAction* MenuItem(QMenu* menu, const char* name, const char* caption, const ItemExtras& extras = {}) {
  QAction* item = menu->addAction(QString::fromLatin1(caption));
  item->setObjectName(QString::fromLatin1(name));
  // Unlike a button's tooltip, the hint is kept whole here, with no cut at a vertical bar.
  if (extras.hint != nullptr) item->setStatusTip(QString::fromLatin1(extras.hint));
  // An empty list leaves the item without a key. Shortcuts keep Qt's default context, so they work
  // wherever the focus is in the main window, a grid included.
  item->setShortcuts(extras.shortcuts);
  item->setEnabled(extras.enabled);
  return item;
}

QAction* Separator(QMenu* menu, const char* name) {
  QAction* separator = menu->addSeparator();
  separator->setObjectName(QString::fromLatin1(name));
  return separator;
}

// The local files a drag carries, each name the bytes it has on disk: the
// percent-encoded form keeps bytes that are not UTF-8, which text would lose.
std::vector<std::string> LocalFiles(const QMimeData* data) {
  // The result is empty for null data and for a drag that carries only links to other places, and
  // callers take an empty list to mean there is nothing to open.
  std::vector<std::string> files;
  if (data == nullptr) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and decoding then yields
    // raw bytes: "a%20b" becomes "a b", and "%E9" becomes the single byte E9, which is not valid
    // UTF-8 by itself.
    files.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
  }
  return files;
}

// The client area: the progress bar stays docked to its bottom edge, and files
// dropped on a pane's grid or name box go to the owner. The grids and name
// boxes take no drops themselves, so a drop over them lands here.
class ClientArea : public QWidget {
 public:
  explicit ClientArea(QWidget* parent) : QWidget(parent) { setAcceptDrops(true); }
  // Null until the form has made the bar; resizeEvent checks for that, as the area can be resized
  // earlier.
  QProgressBar* docked = nullptr;
  // Both callbacks have to be set before a drag arrives, since calling an empty std::function
  // throws. The constructor of the form sets them as soon as the controls and grids exist.
  std::function<bool(QPoint)> takes_drop_at;
  std::function<void(QPoint, const std::vector<std::string>&)> dropped;

 protected:
  void resizeEvent(QResizeEvent*) override {
    // Keeps the bar at full width and 16 pixels high at any size. At a height of 474 its top is
    // 458, the same place CreateControls gives it.
    if (docked != nullptr) docked->setGeometry(0, height() - kProgressHeight, width(), kProgressHeight);
  }
  void dragEnterEvent(QDragEnterEvent* event) override { Consider(*event); }
  // The question is asked again at each move, because the answer depends on the position: a drag
  // may pass from a grid to an empty part of the area and back.
  void dragMoveEvent(QDragMoveEvent* event) override { Consider(*event); }
  void dropEvent(QDropEvent* event) override {
    // The drop is judged once more at its final position, and the files are handed on only if it
    // is accepted there.
    if (Consider(*event)) dropped(event->position().toPoint(), LocalFiles(event->mimeData()));
  }

 private:
  // Accepts or ignores the drag or drop; whether it was accepted.
  bool Consider(QDropEvent& event) {
    // The enter and move events derive from QDropEvent, so one check serves all three. The files
    // are tested first, so a drag without local files never gets as far as the position callback.
    const bool takes = !LocalFiles(event.mimeData()).empty() && takes_drop_at(event.position().toPoint());
    if (takes)
      event.acceptProposedAction();
    else
      event.ignore();
    return takes;
  }
};

}  // namespace

TMainForm::TMainForm(ModalInteraction& modal) : modal_(modal) {
  setObjectName(QStringLiteral("MainForm"));
  setFont(SystemFont());
  setWindowIcon(GlyphIcon(Glyph::kWindowIcon));
  auto* client = new ClientArea(this);
  // This minimum feeds the window's minimumSizeHint, which the constructor and resizeEvent use as
  // the window's one normal size. The hint covers the menu bar too, so the constructor resizes
  // only after CreateMenu.
  client->setMinimumSize(kClientWidth, kClientHeight);
  setCentralWidget(client);
  CreateControls(client);
  CreateGrids(client);
  // Has to follow CreateControls, which makes the progress bar.
  client->docked = ProgressBar1;
  client->takes_drop_at = [this](QPoint at) { return TakesDropAt(at); };
  client->dropped = [this](QPoint at, const std::vector<std::string>& files) { FilesDropped(at, files); };
  GoToDlg = std::make_unique<TGoToDlg>();
  CreateMenu();
  // Needs the menu made before it: the watch tools are handed three of its items.
  CreateToolWindows();
  BindHandlers();
  CreateCopyAs();
  SetFocusOrder();
  LetClicksThroughTooltips(*this);
  // Resizable for the window manager's maximize button; a dragged border is
  // undone in resizeEvent.
  resize(minimumSizeHint());
  // Comes last because it paints the first page, for which the grids and their draw handlers have
  // to be in place.
  FormCreate();
}

// Defaulted here, where the dialogs' headers are included, because a unique_ptr needs the complete
// type to delete what it holds.
TMainForm::~TMainForm() = default;

// Only the addresses are kept, so the caller goes on owning the dialogs and has to keep them alive
// as long as the form can show them.
void TMainForm::AttachDialogs(TAboutBox& about_box, TSearchDlg& search_dlg, TMapInspectionReportDlg& map_report_dlg) {
  AboutBox = &about_box;
  SearchDlg = &search_dlg;
  MapInspectionReportDlg = &map_report_dlg;
}

// Places are pixels within the client area. The right pane's name box and buttons are the left
// pane's moved by 352: Open goes from 112 to 464 and Encode from 296 to 648. Moving one side means
// moving the other to keep them matched.
void TMainForm::CreateControls(QWidget* client) {
  Bevel1 = Placed(new Bevel(client), "Bevel1", {0, 0, 785, 9});
  SpeedButton3 = GlyphButton(client, "SpeedButton3", {24, 24, 25, 25}, Glyph::kDoor, "Exit|");
  EditLeftFileName = NameBox(client, "EditLeftFileName", {112, 8, 257, 24});
  EditRightFileName = NameBox(client, "EditRightFileName", {464, 8, 257, 24});
  OpenLeftBtn = GlyphButton(client, "OpenLeftBtn", {112, 40, 25, 25}, Glyph::kOpenFolder, "Open|");
  SaveLeftBtn = GlyphButton(client, "SaveLeftBtn", {152, 40, 25, 25}, Glyph::kDiskette, "Save|");
  DecodeLeftBtn = PushButton(client, "DecodeLeftBtn", {200, 40, 75, 25}, "Decode");
  EncodeLeftBtn = PushButton(client, "EncodeLeftBtn", {296, 40, 75, 25}, "Encode");
  SpeedButton1 = GlyphButton(client, "SpeedButton1", {415, 39, 24, 25}, Glyph::kSearch, "Search|");
  OpenRightBtn = GlyphButton(client, "OpenRightBtn", {464, 40, 25, 25}, Glyph::kOpenFolder, "Open|");
  SaveRightBtn = GlyphButton(client, "SaveRightBtn", {504, 40, 25, 25}, Glyph::kDiskette, "Save|");
  DecodeRightBtn = PushButton(client, "DecodeRightBtn", {552, 40, 75, 25}, "Decode");
  EncodeRightBtn = PushButton(client, "EncodeRightBtn", {648, 40, 75, 25}, "Encode");
  // The scrolling column is stacked from here down: Scan Up covers 72 to 96, the arrow 96 to 120,
  // the bar 120 to 395, the lower arrow 394 to 418 and Scan Down 418 to 443. Changing one height
  // shifts everything under it.
  ScanUpBtn = GlyphButton(client, "ScanUpBtn", {417, 72, 20, 24}, Glyph::kScanUp, "Scan Up|");
  SpeedButton4 = GlyphButton(client, "SpeedButton4", {417, 96, 20, 24}, Glyph::kArrowUp, nullptr);
  HexViewScrollBar = Placed(new ScrollCodeBar(client), "HexViewScrollBar", {417, 120, 20, 275});
  HexViewScrollBar->setRange(0, kThumbMax);
  HexViewScrollBar->setPageStep(kScrollLargeStep);
  // The bar takes focus by click and by Tab, unlike the glyph buttons around it, and SetFocusOrder
  // gives it a place between the two grids.
  HexViewScrollBar->setFocusPolicy(Qt::StrongFocus);
  SpeedButton5 = GlyphButton(client, "SpeedButton5", {417, 394, 20, 24}, Glyph::kArrowDown, nullptr);
  ScanDownBtn = GlyphButton(client, "ScanDownBtn", {417, 418, 20, 25}, Glyph::kScanDown, "Scan Down|");
  InspectMapBtn = GlyphButton(client, "InspectMapBtn", {3, 144, 25, 25}, Glyph::kInspectMap, "Inspect Map Layout");
  SkipBtn = PushButton(client, "SkipBtn", {512, 432, 120, 17}, "Skip Over Zero's");
  ProgressBar1 = Placed(new QProgressBar(client), "ProgressBar1",
                        {0, kClientHeight - kProgressHeight, kClientWidth, kProgressHeight});
  ProgressBar1->setRange(0, kProgressMaximum);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  // The casts give the list a single element type, as tool buttons and push buttons would not
  // deduce to one. The Save items of the File menu start disabled too, in CreateMenu, so a button
  // and its item agree from the start.
  for (QWidget* disabled : {static_cast<QWidget*>(SaveLeftBtn), static_cast<QWidget*>(SaveRightBtn),
                            static_cast<QWidget*>(DecodeLeftBtn), static_cast<QWidget*>(EncodeLeftBtn),
                            static_cast<QWidget*>(DecodeRightBtn), static_cast<QWidget*>(EncodeRightBtn)})
    disabled->setEnabled(false);
}

void TMainForm::CreateGrids(QWidget* client) {
  // The heading cells are 21 wide with no line between them, and the page cells 20 wide with a
  // line of 1, so sixteen columns take 16 * 21 = 336 pixels in both and the headings stay above
  // their columns. Changing one cell width or line needs the same change in the other.
  const GridGeometry strip{16, 1, 21, 22, 0, GridBorder::kFlat};
  LeftColumnsStringGrid = new StringGrid(QStringLiteral("LeftColumnsStringGrid"), strip, client);
  LeftColumnsStringGrid->setGeometry(79, 72, 338, 24);
  LeftColumnsStringGrid->setEnabled(false);  // takes no clicks
  RightColumnsStringGrid = new StringGrid(QStringLiteral("RightColumnsStringGrid"), strip, client);
  RightColumnsStringGrid->setGeometry(439, 72, 338, 24);
  RowAddressStringGrid =
      new StringGrid(QStringLiteral("RowAddressStringGrid"), {1, 16, 46, 20, 1, GridBorder::kSunken}, client);
  // The top of 93 and the height of 337 are those of the two panes, and the cells have the same
  // height and line, so each address stands beside its row.
  RowAddressStringGrid->setGeometry(32, 93, 50, 337);
  // Both panes share this shape, sixteen by sixteen, which makes 256 cells a page.
  const GridGeometry page{16, 16, 20, 20, 1, GridBorder::kSunken};
  LeftStringGrid = new StringGrid(QStringLiteral("LeftStringGrid"), page, client);
  LeftStringGrid->setGeometry(78, 93, 338, 337);
  RightStringGrid = new StringGrid(QStringLiteral("RightStringGrid"), page, client);
  RightStringGrid->setGeometry(438, 93, 341, 337);

  const QColor button_face = palette().color(QPalette::Button);
  for (StringGrid* grid : {LeftColumnsStringGrid, RightColumnsStringGrid, RowAddressStringGrid}) {
    grid->setFont(FixedsysFont());
    grid->SetBackground(button_face);
  }
  LeftStringGrid->setFont(SystemFont(FontWeight::kBold));
  for (StringGrid* grid : {LeftStringGrid, RightStringGrid}) {
    // Only the two panes can be edited and show a focus frame; the headings and addresses are just
    // painted.
    grid->SetEditingEnabled(true);
    grid->SetFocusFrameShown(true);
  }
}

void TMainForm::CreateMenu() {
  menuBar()->setObjectName(QStringLiteral("MainMenu"));
  FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
  FileMenu->setObjectName(QStringLiteral("FileMenu"));
  // The Left items have mnemonic letters and their Right counterparts have none, as a letter used
  // twice in one menu would be ambiguous.
  OpenLeftItem = MenuItem(FileMenu, "OpenLeftItem", "Left &Open...", {.hint = "Open a file"});
  SaveLeftItem = MenuItem(FileMenu, "SaveLeftItem", "Left &Save...", {.hint = "Save current file", .enabled = false});
  ClearLeftItem = MenuItem(FileMenu, "ClearLeftItem", "Left &Clear");
  N1 = Separator(FileMenu, "N1");
  OpenRightItem = MenuItem(FileMenu, "OpenRightItem", "Right Open...");
  SaveRightItem = MenuItem(FileMenu, "SaveRightItem", "Right Save...", {.enabled = false});
  ClearRightItem = MenuItem(FileMenu, "ClearRightItem", "Right Clear");
  N3 = Separator(FileMenu, "N3");
  WatchFileItem = MenuItem(FileMenu, "WatchFileItem", "Watch File...");
  StopWatchingItem = MenuItem(FileMenu, "StopWatchingItem", "Stop Watching", {.enabled = false});
  N4 = Separator(FileMenu, "N4");
  ExportPatchItem = MenuItem(FileMenu, "ExportPatchItem", "Export Patch...",
                             {.hint = "Save the differences from the left pane to the right one as a patch"});
  ApplyPatchLeftItem = MenuItem(FileMenu, "ApplyPatchLeftItem", "Left Apply Patch...");
  ApplyPatchRightItem = MenuItem(FileMenu, "ApplyPatchRightItem", "Right Apply Patch...");
  N2 = Separator(FileMenu, "N2");
  ExitItem = MenuItem(FileMenu, "ExitItem", "E&xit",
                      {.hint = "Exit application", .shortcuts = {QKeySequence(Qt::ALT | Qt::Key_X)}});
  EditMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
  EditMenu->setObjectName(QStringLiteral("EditMenu"));
  // Undo takes whatever keys the platform has for it, which may be more than one.
  UndoItem = MenuItem(EditMenu, "UndoItem", "Undo",
                      {.hint = "Take back the last byte edit",
                       .shortcuts = QKeySequence::keyBindings(QKeySequence::Undo),
                       .enabled = false});
  // Redo's two keys are named outright, so both work whatever the platform's own list holds.
  RedoItem =
      MenuItem(EditMenu, "RedoItem", "Redo",
               {.hint = "Make the last undone byte edit again",
                .shortcuts = {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                .enabled = false});
  ToolsItem = menuBar()->addMenu(QStringLiteral("&Tools"));
  ToolsItem->setObjectName(QStringLiteral("ToolsItem"));
  FindItem = MenuItem(ToolsItem, "FindItem", "Find...");
  CompareMapElementsItem = MenuItem(ToolsItem, "CompareMapElementsItem", "Compare Map Elements...",
                                    {.hint = "Which map elements differ between the two saved games"});
  GoToItem = MenuItem(ToolsItem, "GoToItem", "Go To Offset...", {.shortcuts = {QKeySequence(Qt::CTRL | Qt::Key_G)}});
  FindNextItem = MenuItem(ToolsItem, "FindNextItem", "Find Next", {.shortcuts = {QKeySequence(Qt::Key_F3)}});
  FindPreviousItem =
      MenuItem(ToolsItem, "FindPreviousItem", "Find Previous", {.shortcuts = {QKeySequence(Qt::SHIFT | Qt::Key_F3)}});
  MapElementsItem = MenuItem(ToolsItem, "MapElementsItem", "Map Elements...",
                             {.hint = "The map elements of a pane as named fields, to read and edit"});
  ValueChangesItem = MenuItem(ToolsItem, "ValueChangesItem", "Value Changes...");
  FindValueItem = MenuItem(ToolsItem, "FindValueItem", "Find Value...",
                           {.hint = "Where either pane holds a number, or one of a range of numbers"});
  DataInspectorItem = MenuItem(ToolsItem, "DataInspectorItem", "Data Inspector...",
                               {.hint = "The selected cell read as every kind of number, in both panes"});
  LabelsItem = MenuItem(ToolsItem, "LabelsItem", "Labels...", {.hint = "Names, types and values of the bytes"});
  Help1 = menuBar()->addMenu(QStringLiteral("&Help"));
  Help1->setObjectName(QStringLiteral("Help1"));
  About1 = MenuItem(Help1, "About1", "&About...");
}

// The callbacks given out here capture the form, and the windows made with it as parent are
// deleted along with it. Commands that may raise an error run inside Guarded, so that it does not
// escape into Qt's event loop.
void TMainForm::CreateToolWindows() {
  MapCompareDlg = new TMapCompareDlg(this);
  MapCompareDlg->on_element_chosen = [this](const ElementDifference& difference) {
    Guarded([&] { ShowChange(workspace_.ShowMapElement(difference)); });
  };
  // A chosen run moves the view to its first address.
  MapCompareDlg->on_run_chosen = [this](const ByteRun& run) {
    Guarded([&] { ShowChange(workspace_.MoveTo(run.first)); });
  };
  // This window changes the workspace itself and passes on the resulting change, so the callback
  // only has to paint it for the pane concerned.
  MapElementsWindow = new TMapElementsWindow(
      workspace_, [this](Pane pane, const ViewChange& change) { Guarded([&] { ShowElementChange(pane, change); }); },
      this);
  // The watch tools reach the form only through what is listed here. The question about discarding
  // edits covers both panes, and the last callback puts the right grid's current cell where the
  // workspace has its selection.
  watch_tools_ = new WatchTools(
      workspace_, {.form = this,
                   .modal = &modal_,
                   .watch_file_item = WatchFileItem,
                   .stop_watching_item = StopWatchingItem,
                   .value_changes_item = ValueChangesItem,
                   .guarded = [this](const std::function<void()>& handler) { Guarded(handler); },
                   .may_discard_edits = [this] { return MayDiscardEdits({Pane::kLeft, Pane::kRight}); },
                   .show = [this](const ViewChange& change) { ShowChange(change); },
                   .select_right_cell = [this] { RightStringGrid->SetCurrentCell(workspace_.SelectedCell()); }});
  // The dialog has both a Qt parent and an owning pointer. That does not delete it twice: the
  // form's members are destroyed before QWidget deletes its children, and a destroyed child takes
  // itself off the parent's list.
  FindValueDlg = std::make_unique<TFindValueDlg>(this);
  // Unlike the map elements window, the inspector hands over the address and the new bytes, and
  // the form does the replacing as well as the painting.
  DataInspectorWindow = new TDataInspectorWindow(
      workspace_,
      [this](Pane pane, std::int64_t address, const std::vector<std::uint8_t>& bytes) {
        Guarded([&] { ShowChange(workspace_.ReplaceBytes(pane, address, bytes)); });
      },
      this);
  CreateLabelsWindow();
}

void TMainForm::BindHandlers() {
  Bind(SpeedButton3, &QToolButton::clicked, &TMainForm::SpeedButton3Click);
  Bind(ExitItem, &QAction::triggered, &TMainForm::ExitItemClick);
  Bind(About1, &QAction::triggered, &TMainForm::About1Click);
  // A button and its menu item lead to the same handler, so a change to the command reaches both.
  Bind(OpenLeftBtn, &QToolButton::clicked, &TMainForm::OpenLeftFileClick);
  Bind(OpenLeftItem, &QAction::triggered, &TMainForm::OpenLeftFileClick);
  Bind(OpenRightBtn, &QToolButton::clicked, &TMainForm::OpenRightFileClick);
  Bind(OpenRightItem, &QAction::triggered, &TMainForm::OpenRightFileClick);
  Bind(SaveLeftBtn, &QToolButton::clicked, &TMainForm::SaveLeftItemClick);
  Bind(SaveLeftItem, &QAction::triggered, &TMainForm::SaveLeftItemClick);
  Bind(SaveRightBtn, &QToolButton::clicked, &TMainForm::SaveRightItemClick);
  Bind(SaveRightItem, &QAction::triggered, &TMainForm::SaveRightItemClick);
  Bind(ClearLeftItem, &QAction::triggered, &TMainForm::ClearLeftDataClick);
  Bind(ClearRightItem, &QAction::triggered, &TMainForm::ClearRightDataClick);
  Bind(DecodeLeftBtn, &QPushButton::clicked, &TMainForm::DecodeLeftBtnClick);
  Bind(DecodeRightBtn, &QPushButton::clicked, &TMainForm::DecodeRightBtnClick);
  Bind(EncodeLeftBtn, &QPushButton::clicked, &TMainForm::EncodeLeftBtnClick);
  Bind(EncodeRightBtn, &QPushButton::clicked, &TMainForm::EncodeRightBtnClick);
  Bind(SpeedButton1, &QToolButton::clicked, &TMainForm::SpeedButton1Click);
  Bind(FindItem, &QAction::triggered, &TMainForm::FindItemClick);
  Bind(InspectMapBtn, &QToolButton::clicked, &TMainForm::InspectMapBtnClick);
  Bind(CompareMapElementsItem, &QAction::triggered, &TMainForm::CompareMapElementsItemClick);
  Bind(SpeedButton4, &QToolButton::clicked, &TMainForm::SpeedButton4Click);
  Bind(SpeedButton5, &QToolButton::clicked, &TMainForm::SpeedButton5Click);
  Bind(ScanUpBtn, &QToolButton::clicked, &TMainForm::ScanUpBtnClick);
  Bind(ScanDownBtn, &QToolButton::clicked, &TMainForm::ScanDownBtnClick);
  Bind(SkipBtn, &QPushButton::clicked, &TMainForm::SkipBtnClick);
  Bind(UndoItem, &QAction::triggered, &TMainForm::UndoItemClick);
  Bind(RedoItem, &QAction::triggered, &TMainForm::RedoItemClick);
  Bind(GoToItem, &QAction::triggered, &TMainForm::GoToItemClick);
  Bind(ExportPatchItem, &QAction::triggered, &TMainForm::ExportPatchItemClick);
  Bind(ApplyPatchLeftItem, &QAction::triggered, &TMainForm::ApplyPatchLeftItemClick);
  Bind(ApplyPatchRightItem, &QAction::triggered, &TMainForm::ApplyPatchRightItemClick);
  Bind(FindNextItem, &QAction::triggered, &TMainForm::FindNextItemClick);
  Bind(FindPreviousItem, &QAction::triggered, &TMainForm::FindPreviousItemClick);
  Bind(FindValueItem, &QAction::triggered, &TMainForm::FindValueItemClick);
  Bind(DataInspectorItem, &QAction::triggered, &TMainForm::DataInspectorItemClick);
  for (StringGrid* grid : {LeftStringGrid, RightStringGrid}) {
    grid->SetPageStep([this](PageStep step) { Guarded([this, step] { StepPage(step); }); });
    // The wheel over either pane is passed to the scroll bar, so there is one place that turns
    // wheel movement into scrolling. The event is captured by reference, which relies on Guarded
    // running the command before it returns.
    grid->SetWheel([this](QWheelEvent& event) { Guarded([this, &event] { HexViewScrollBar->Wheel(event); }); });
    // The tooltip callback is the same for both grids and gets only the column and row, not the
    // pane.
    grid->SetCellTooltip([this](int column, int row) { return CellTooltip(column, row); });
  }
  // As a filter the form sees the name boxes' events before the boxes do.
  EditLeftFileName->installEventFilter(this);
  EditRightFileName->installEventFilter(this);
  HexViewScrollBar->SetMarks(&marks_);
  Bind(MapElementsItem, &QAction::triggered, &TMainForm::MapElementsItemClick);
  Bind(LabelsItem, &QAction::triggered, &TMainForm::LabelsItemClick);

  // Turns a member function into a grid's draw callback. The handler is captured by value because
  // the callback lives on in the grid after this helper has returned.
  const auto draw = [this](StringGrid* grid, auto handler) {
    grid->SetDrawCell([this, handler](int column, int row, const CellRect& rect, QPainter& canvas) {
      (this->*handler)(column, row, rect, canvas);
    });
  };
  draw(LeftStringGrid, &TMainForm::LeftStringGridDrawCell);
  draw(RightStringGrid, &TMainForm::RightStringGridDrawCell);
  draw(LeftColumnsStringGrid, &TMainForm::LeftColumnsStringGridDrawCell);
  draw(RightColumnsStringGrid, &TMainForm::RightColumnsStringGridDrawCell);
  draw(RowAddressStringGrid, &TMainForm::RowAddressStringGridDrawCell);
  // The selection and edit mask callbacks have to return an answer to the grid and are called
  // directly, while the key presses below return nothing and go through Guarded.
  LeftStringGrid->SetSelectCell([this](int column, int row) { return LeftStringGridSelectCell(column, row); });
  RightStringGrid->SetSelectCell([this](int column, int row) { return RightStringGridSelectCell(column, row); });
  LeftStringGrid->SetGetEditMask([this](int column, int row) { return LeftStringGridGetEditMask(column, row); });
  RightStringGrid->SetGetEditMask([this](int column, int row) { return RightStringGridGetEditMask(column, row); });
  // The key is captured by reference, since a copy would keep a handler's change to it from
  // reaching the grid.
  LeftStringGrid->SetKeyPress([this](QChar& key) { Guarded([this, &key] { LeftStringGridKeyPress(key); }); });
  RightStringGrid->SetKeyPress([this](QChar& key) { Guarded([this, &key] { RightStringGridKeyPress(key); }); });
  // The position is passed by reference for the same reason: the scroll handler can correct it and
  // the bar sees the new value.
  HexViewScrollBar->SetScroll([this](ScrollCode code, int& position) {
    Guarded([this, code, &position] { HexViewScrollBarScroll(code, position); });
  });
}

void TMainForm::SetFocusOrder() {
  // Tab goes through the left pane's buttons and grid, the bar, then the right grid and its
  // buttons. Qt passes over disabled widgets, so the name boxes are skipped although they are
  // listed. The glyph buttons are left out because they take no focus.
  SetTabOrder({DecodeLeftBtn, EncodeLeftBtn, LeftStringGrid, HexViewScrollBar, RightStringGrid, DecodeRightBtn,
               EncodeRightBtn, EditLeftFileName, EditRightFileName, LeftColumnsStringGrid, RightColumnsStringGrid,
               RowAddressStringGrid, SkipBtn});
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A spontaneous event comes from the window system, as when a minimized window is restored, and
  // does not count as the first showing. Once placed_ is set, hiding and showing the form again
  // leaves it where the user moved it.
  if (placed_ || event->spontaneous()) return;
  placed_ = true;  // the centre of the screen at the first showing only
  CentreOnScreen(*this);
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Only maximizing changes the size; a dragged border goes back.
  if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
  // This resize brings a second resize event, which ends the matter because the size then equals
  // the hint. Without the comparison each event would ask for another resize.
  if (size() != minimumSizeHint()) resize(minimumSizeHint());
}

// Closing from the title bar, the Exit item and the door button all arrive here, so the question
// about unsaved edits is asked in this one place.
void TMainForm::closeEvent(QCloseEvent* event) {
  // Starts as false so that an error raised while asking, or while saving on the way, leaves the
  // window open with its edits.
  bool may_close = false;
  Guarded([this, &may_close] { may_close = MayDiscardEdits({Pane::kLeft, Pane::kRight}, Asking::kAtExit); });
  if (may_close)
    event->accept();
  else
    event->ignore();
}

void TMainForm::FormCreate() {
  setWindowTitle(QStringLiteral("PKB RLE"));
  // Moving to address 0 yields the change that paints the first page, so the start goes through
  // the same path as any later move.
  ShowChange(workspace_.MoveTo(0));
}

// close() sends a close event, so closeEvent can still refuse the exit.
void TMainForm::ExitItemClick() { close(); }

void TMainForm::SpeedButton3Click() { ExitItemClick(); }

// AboutBox is dereferenced here, so AttachDialogs has to have run first.
void TMainForm::About1Click() { modal_.ShowModal(*AboutBox); }

}  // namespace pkb::ui
