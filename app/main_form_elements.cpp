// Tools > Map Elements...: the window of element records beside the main
// window. Its element view writes a field as one more edit of the pane (Undo,
// the edited mark, the Save question); the main window draws what it changed.
#include "app/data_inspector_window.h"
#include "app/main_form.h"
#include "app/map_elements_window.h"
#include "widgets/placement.h"

namespace pkb::ui {

void TMainForm::MapElementsItemClick() {
  ShowBeside(*MapElementsWindow, *this);
  MapElementsWindow->activateWindow();
}

void TMainForm::ShowElementChange(Pane pane, const ViewChange& change) {
  ShowChange(change);
  GridOf(pane)->SetCurrentCell(workspace_.SelectedCell());
}

// The Data Inspector follows the selected cell beside the element window.
void TMainForm::FollowMapElements() {
  MapElementsWindow->FollowSelectedCell();
  DataInspectorWindow->FollowSelectedCell();
}

void TMainForm::MapElementBytesChanged() {
  MapElementsWindow->BytesChanged();
  DataInspectorWindow->FollowSelectedCell();
}

}  // namespace pkb::ui
