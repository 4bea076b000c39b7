// TMapElementsWindow: the map-element list of one pane as records of named
// fields, beside the main window and in step with its page and selected cell,
// with an editor for the fields of the selected element. It reads the panes
// from the workspace and changes nothing itself: moving the page and writing
// a field go through the main window, as the grids' own commands do.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "mapcheck/map_element_table.h"
#include "mapcheck/map_record.h"
#include "workspace/workspace.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTableView;
class QTableWidget;
class QTableWidgetItem;

namespace pkb::ui {

class MapElementsModel;

class TMapElementsWindow : public QWidget {
  Q_OBJECT

 public:
  struct Commands {
    // Moves the page to the element at `offset` of the pane and selects its byte 0.
    std::function<void(Pane pane, std::int64_t offset)> show_element;
    // Writes the element's bytes as one edit.
    std::function<void(Pane pane, std::int64_t offset, const ElementBytes& bytes)> write_element;
  };

  TMapElementsWindow(const Workspace& workspace, Commands commands, QWidget* parent);
  ~TMapElementsWindow() override;

  QComboBox* PaneBox;
  QComboBox* KindBox;
  QCheckBox* FaultyOnlyBox;
  QCheckBox* DifferingOnlyBox;
  QTableView* ElementTable;
  QTableWidget* FieldEditor;
  QLabel* StatusLabel;

  // The editor's columns; a value is typed into kValueColumn.
  enum EditorColumn { kFieldColumn, kBitsColumn, kValueColumn, kVerdictColumn, kEditorColumns };

  // A pane's bytes changed: the rows, the fields and the selection afresh.
  void BytesChanged();
  // The page or the selected cell moved: the element under the cell is selected.
  void FollowSelectedCell();
  [[nodiscard]] Pane ShownPane() const;
  // The element the editor shows.
  [[nodiscard]] const std::optional<MapElementRecord>& EditedElement() const { return edited_; }
  // Writes `value` into field `field` (a row of the editor) of the element shown.
  void WriteField(int field, int value);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Rebuild();
  [[nodiscard]] ElementFilter Filter() const;
  void ShowElement(const std::optional<std::int64_t>& index);
  void FillEditor();
  void RowChosen(int row);
  void ValueTyped(QTableWidgetItem* item);

  const Workspace& workspace_;
  Commands commands_;
  std::unique_ptr<MapElementsModel> model_;
  std::optional<MapElementRecord> edited_;
  bool following_ = false;  // the selection is being set from the main window
  bool filling_ = false;    // the editor is being filled
};

}  // namespace pkb::ui
