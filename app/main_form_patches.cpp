// File > Export Patch... and Left/Right Apply Patch...: the window's side of
// the patch commands, which the workspace's pane patches carry out.
#include "app/file_dialogs.h"
#include "app/main_form.h"
#include "widgets/modal_interaction.h"
#include "workspace/pane_patches.h"

namespace pkb::ui {

namespace {

// What the BPS metadata names as the patch's maker.
const std::string kTool = "pkbrle " PKBRLE_VERSION;

}  // namespace

void TMainForm::ExportPatchItemClick() {
  const std::optional<ChosenFile> chosen =
      modal_.ChoosePatchToSave(ProposedPatchName(workspace_, kPatchFormats.front()));
  if (!chosen) return;
  repaint();  // where the dialog was, before the patch is made
  ExportPatch(workspace_, kPatchFormats.at(static_cast<std::size_t>(chosen->filter)), kTool, chosen->path);
}

void TMainForm::ApplyPatchFile(Pane pane) {
  const std::optional<std::string> chosen = modal_.ChoosePatchToOpen();
  if (!chosen) return;
  repaint();
  ByteBuffer patch;
  patch.LoadFromFile(*chosen);
  ShowChange(ApplyPatchToPane(workspace_, pane, patch, [this](const std::string& text) { modal_.ShowMessage(text); }));
}

void TMainForm::ApplyPatchLeftItemClick() { ApplyPatchFile(Pane::kLeft); }
void TMainForm::ApplyPatchRightItemClick() { ApplyPatchFile(Pane::kRight); }

}  // namespace pkb::ui
