// The pane commands, Open, Save, Clear, Decode and Encode: one implementation
// each, run by the left and right handlers with their pane.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>

#include "app/main_form.h"
#include "app/modal_interaction.h"
#include "base/file_names.h"
#include "codec/codec.h"

namespace pkb::ui {

namespace {

constexpr Pane Other(Pane pane) { return pane == Pane::kLeft ? Pane::kRight : Pane::kLeft; }

// The hourglass over the application while a command works, back to normal
// however the command ends.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TMainForm::PaneParts TMainForm::PartsOf(Pane pane) {
  if (pane == Pane::kLeft)
    return {LeftStream, LeftFileName, EditLeftFileName, SaveLeftBtn, SaveLeftItem, DecodeLeftBtn, EncodeLeftBtn};
  return {RightStream, RightFileName, EditRightFileName, SaveRightBtn, SaveRightItem, DecodeRightBtn, EncodeRightBtn};
}

const ByteBuffer& TMainForm::StreamOf(Pane pane) const { return pane == Pane::kLeft ? LeftStream : RightStream; }

void TMainForm::ShowPaneName(const PaneParts& parts) {
  parts.name_box->setText(QString::fromStdString(NameWithoutFolder(parts.file_name)));
}

void TMainForm::SetSaveEnabled(const PaneParts& parts, bool enabled) {
  parts.save_button->setEnabled(enabled);
  parts.save_item->setEnabled(enabled);
}

void TMainForm::SetCodecOffer(const PaneParts& parts, CodecOffer offer) {
  parts.decode_button->setEnabled(offer == CodecOffer::kPacked);
  parts.encode_button->setEnabled(offer == CodecOffer::kPlain);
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

void TMainForm::OpenPaneFile(Pane pane) { OpenPaneFrom(pane, modal_.ChooseFileToOpen()); }

void TMainForm::OpenPaneFrom(Pane pane, const std::optional<std::string>& chosen) {
  const PaneParts parts = PartsOf(pane);
  if (chosen) {
    // Loaded before the pane changes: a file that cannot be read leaves the pane as it was.
    parts.stream.LoadFromFile(*chosen);
    parts.file_name = *chosen;
  }
  ShowPaneName(parts);
  if (!parts.file_name.empty()) SetSaveEnabled(parts, true);
  SetCodecOffer(parts, IsDecodedName(parts.file_name) ? CodecOffer::kPlain : CodecOffer::kPacked);
  ViewOffset = 0;
  RefreshPage(ViewOffset);
  RecomputeMarks();
}

void TMainForm::SavePane(Pane pane) {
  const PaneParts parts = PartsOf(pane);
  const auto chosen = modal_.ChooseFileToSave(parts.file_name);
  if (!chosen) return;
  // Written whole to a temporary file and renamed over the target; the pane
  // takes the new name only once the file is there.
  parts.stream.SaveToFile(*chosen);
  parts.file_name = *chosen;
  ShowPaneName(parts);
}

void TMainForm::ClearPane(Pane pane) {
  const PaneParts parts = PartsOf(pane);
  parts.stream.Release();
  WorkStream.Release();
  parts.file_name.clear();
  setWindowTitle(QStringLiteral("PKB RLE"));
  SetSaveEnabled(parts, false);
  SetCodecOffer(parts, CodecOffer::kNone);
  if (StreamOf(Other(pane)).empty()) ViewOffset = 0;
  RefreshPage(ViewOffset);
  RecomputeMarks();
}

void TMainForm::RunCodecCommand(Pane pane, CodecCommand command) {
  const PaneParts parts = PartsOf(pane);
  {
    const BusyCursor busy;
    if (command == CodecCommand::kDecode && pane == Pane::kLeft) repaint();
    const auto run = command == CodecCommand::kDecode ? &DecodePane : &EncodePane;
    run(parts.stream, parts.file_name, WorkStream, [this](int percent) { SetProgress(percent); });
    ViewOffset = 0;
    SetScrollThumb(0);
  }
  ShowPaneName(parts);
  SetCodecOffer(parts, command == CodecCommand::kDecode ? CodecOffer::kPlain : CodecOffer::kPacked);
  ViewOffset = 0;
  RefreshPage(ViewOffset);
  RecomputeMarks();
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

}  // namespace pkb::ui
