// The pane commands, Open, Save, Clear, Decode and Encode: one implementation
// each, run by the left and right handlers with their pane; the question
// before unsaved edits are lost; the guard around every handler and the
// documents' state on the controls it shows after each; files opened from
// the command line and from drops.
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <filesystem>

#include "app/main_form.h"
#include "base/errors.h"
#include "hexview/cell_tooltip.h"
#include "widgets/modal_interaction.h"
#include "workspace/pane_texts.h"

namespace pkb::ui {

namespace {

// The hourglass over the application while a command works, back to normal
// however the command ends.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// Draws the window at once, the place of a dialog that just closed included,
// before a long command keeps the event loop from running: the window system
// is first made to take the dialog away, then shown the new drawing.
void DrawOnScreenNow(QWidget& window) {
  QGuiApplication::sync();
  window.repaint();
  QGuiApplication::sync();
}

}  // namespace

TMainForm::PaneParts TMainForm::PartsOf(Pane pane) const {
  if (pane == Pane::kLeft) return {EditLeftFileName, SaveLeftBtn, SaveLeftItem, DecodeLeftBtn, EncodeLeftBtn};
  return {EditRightFileName, SaveRightBtn, SaveRightItem, DecodeRightBtn, EncodeRightBtn};
}

void TMainForm::ShowPane(Pane pane) {
  const PaneParts parts = PartsOf(pane);
  const PaneDocument& document = workspace_.Document(pane);
  // Runs after every command, scroll steps included: only what changed is touched.
  const QString name = QString::fromStdString(document.shown_name);
  if (parts.name_box->text() != name) parts.name_box->setText(name);
  const bool edited = workspace_.IsEdited(pane);
  if (parts.name_box->font().italic() != edited) {
    QFont name_font = parts.name_box->font();
    name_font.setItalic(edited);
    parts.name_box->setFont(name_font);
    parts.name_box->setToolTip(edited ? QString::fromLatin1(kEditedTooltip) : QString());
  }
  parts.save_button->setEnabled(document.save_offered);
  parts.save_item->setEnabled(document.save_offered);
  parts.decode_button->setEnabled(document.offer == CodecOffer::kPacked);
  parts.encode_button->setEnabled(document.offer == CodecOffer::kPlain);
}

void TMainForm::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception&) {
    modal_.ShowError(ErrorBoxText(std::current_exception()));
  }
  // What the command changed in the documents; a failed one may have changed some of it.
  ShowDocuments();
}

void TMainForm::ShowDocuments() {
  for (const Pane pane : kBothPanes) ShowPane(pane);
  UndoItem->setEnabled(workspace_.CanUndo());
  RedoItem->setEnabled(workspace_.CanRedo());
}

void TMainForm::SetProgress(int percent) {
  // The bar repaints itself at once when the drawn part changes, although the
  // event loop does not run until the command ends.
  ProgressBar1->setValue(percent);
}

void TMainForm::SetScrollThumb(int position) {
  // Moving the thumb from code is no scroll event.
  const QSignalBlocker quiet(HexViewScrollBar);
  HexViewScrollBar->setValue(position);
}

void TMainForm::ShowChange(const ViewChange& change) {
  if (change.refresh_page) RefreshPage(workspace_.ViewOffset());
  if (change.changed && change.changed->resized && !change.refresh_page) ShowGrownGap(*change.changed);
  if (change.replaced)
    RecomputeMarks();
  else if (change.changed)
    UpdateMarks(change.changed->first, change.changed->last());
  if (change.thumb) SetScrollThumb(workspace_.Thumb());
}

bool TMainForm::MayDiscardEdits(std::initializer_list<Pane> panes, Asking asking) {
  for (const Pane pane : panes) {
    if (!workspace_.IsEdited(pane)) continue;
    switch (modal_.AskSaveChanges(QuestionName(workspace_.Document(pane), pane, asking == Asking::kAtExit))) {
      case SaveChoice::kSave:
        SavePane(pane);
        if (workspace_.IsEdited(pane)) return false;  // the save dialog was cancelled
        break;
      case SaveChoice::kDiscard:
        break;
      case SaveChoice::kCancel:
        return false;
    }
  }
  return true;
}

void TMainForm::OpenPaneFile(Pane pane) {
  if (!MayDiscardEdits({pane})) return;
  LoadPane(pane, modal_.ChooseFileToOpen());
}

void TMainForm::OpenFileIntoPane(Pane pane, const std::string& path) {
  Guarded([this, pane, &path] {
    if (!MayDiscardEdits({pane})) return;
    // The name box's tooltip shows the full path, as for a file chosen in the dialog.
    LoadPane(pane, std::filesystem::absolute(path).lexically_normal().string());
  });
}

void TMainForm::LoadPane(Pane pane, const std::optional<std::string>& chosen) {
  ViewChange change;
  {
    const BusyCursor busy;
    // Where the dialog was is drawn again before a large file is read.
    if (chosen) DrawOnScreenNow(*this);
    change = workspace_.Open(pane, chosen);
  }
  ShowChange(change);
}

void TMainForm::SavePane(Pane pane) {
  const auto chosen = modal_.ChooseFileToSave(workspace_.Document(pane).file_name);
  if (!chosen) return;
  const BusyCursor busy;
  DrawOnScreenNow(*this);
  workspace_.Save(pane, *chosen);
}

void TMainForm::ClearPane(Pane pane) {
  if (!MayDiscardEdits({pane})) return;
  const ViewChange change = workspace_.Clear(pane);
  setWindowTitle(QStringLiteral("PKB RLE"));
  ShowChange(change);
}

void TMainForm::RunCodecCommand(Pane pane, CodecCommand command) {
  ViewChange change;
  {
    const BusyCursor busy;
    // The left Decode alone draws the whole window before the work, as it
    // always has; the right one and both Encodes do not.
    if (command == CodecCommand::kDecode && pane == Pane::kLeft) repaint();
    const auto progress = [this](int percent) { SetProgress(percent); };
    change = command == CodecCommand::kDecode ? workspace_.Decode(pane, progress) : workspace_.Encode(pane, progress);
    if (change.thumb) SetScrollThumb(workspace_.Thumb());
  }
  ShowChange(change);
}

void TMainForm::OpenLeftFileClick() { OpenPaneFile(Pane::kLeft); }
void TMainForm::OpenRightFileClick() { OpenPaneFile(Pane::kRight); }
void TMainForm::SaveLeftItemClick() { SavePane(Pane::kLeft); }
void TMainForm::SaveRightItemClick() { SavePane(Pane::kRight); }
void TMainForm::ClearLeftDataClick() { ClearPane(Pane::kLeft); }
void TMainForm::ClearRightDataClick() { ClearPane(Pane::kRight); }
void TMainForm::DecodeLeftBtnClick() { RunCodecCommand(Pane::kLeft, CodecCommand::kDecode); }
void TMainForm::DecodeRightBtnClick() { RunCodecCommand(Pane::kRight, CodecCommand::kDecode); }
void TMainForm::EncodeLeftBtnClick() { RunCodecCommand(Pane::kLeft, CodecCommand::kEncode); }
void TMainForm::EncodeRightBtnClick() { RunCodecCommand(Pane::kRight, CodecCommand::kEncode); }

std::optional<Pane> TMainForm::DropPaneAt(QPoint at) const {
  for (const Pane pane : kBothPanes)
    if (GridOf(pane)->geometry().contains(at) || PartsOf(pane).name_box->geometry().contains(at)) return pane;
  return std::nullopt;
}

bool TMainForm::TakesDropAt(QPoint at) const { return DropPaneAt(at).has_value(); }

void TMainForm::FilesDropped(QPoint at, const std::vector<std::string>& files) {
  for (const DroppedFile& dropped : DroppedFileTargets(DropPaneAt(at).value_or(Pane::kRight), files.size()))
    OpenFileIntoPane(dropped.pane, files[dropped.file]);
}

}  // namespace pkb::ui
