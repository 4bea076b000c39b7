// Tools > Map Elements...: the window of element records beside the main
// window. It moves the page and writes fields through the main window, so a
// field edit is one more edit of the pane: Undo, the edited mark, the Save
// question.
#include "app/main_form.h"
#include "app/map_elements_window.h"
#include "hexview/page_model.h"
#include "widgets/placement.h"

namespace pkb::ui {

void TMainForm::MapElementsItemClick() {
  ShowBeside(*MapElementsWindow, *this);
  MapElementsWindow->activateWindow();
}

void TMainForm::SelectElementByte(Pane pane, std::int64_t offset) {
  if (const std::optional<GridCell> cell = CellOfAddress(workspace_.ViewOffset(), offset))
    workspace_.SelectCell(*cell);
  else
    ShowChange(workspace_.GoTo(offset));
  GridOf(pane)->SetCurrentCell(workspace_.SelectedCell());
}

void TMainForm::WriteMapElement(Pane pane, std::int64_t offset, const std::array<std::uint8_t, 8>& bytes) {
  ShowChange(workspace_.ReplaceBytes(pane, offset, bytes));
  SelectElementByte(pane, offset);
}

void TMainForm::FollowMapElements() { MapElementsWindow->FollowSelectedCell(); }

void TMainForm::MapElementBytesChanged() { MapElementsWindow->BytesChanged(); }

}  // namespace pkb::ui
