// TMapElementsWindow: the map-element table of one pane beside the main
// window, in step with its page and selected cell, with an editor for the
// fields of the selected element. The rules are the element view's; the
// window paints what it says and hands the page changes it makes to the main
// window, as the grids' own commands do.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "workspace/element_view.h"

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
  // Draws what a choice of a row or a field write changed, the selected cell
  // in the grid of `pane`.
  using ShowChangeFn = std::function<void(Pane pane, const ViewChange& change)>;

  TMapElementsWindow(Workspace& workspace, ShowChangeFn show_change, QWidget* parent);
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
  [[nodiscard]] Pane ShownPane() const { return view_.ShownPane(); }
  // The element the editor shows.
  [[nodiscard]] const std::optional<MapElementRecord>& EditedElement() const { return view_.Edited(); }
  // How often the window has read the panes afresh or followed the page.
  [[nodiscard]] int Refreshes() const { return refreshes_; }
  // The rows as records, for Copy and Export.
  [[nodiscard]] std::string RecordsText(RecordFormat format) const { return view_.RecordsText(format); }
  // Writes `value` into field `field` (a row of the editor) of the element shown.
  void WriteField(int field, int value);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Rebuild();
  // The columns as wide as their titles and texts need.
  void FitColumns();
  [[nodiscard]] ElementFilter Filter() const;
  // The table's selection and the editor as the element view has them.
  void ShowFollowed(const std::optional<std::int64_t>& row);
  void FillEditor();
  void RowChosen(int row);
  void ValueTyped(QTableWidgetItem* item);
  // Draws a change of the page made here: the main window's notices while it
  // draws it become one refresh afterwards, the rows read afresh when bytes changed.
  void Showing(const ViewChange& change, bool wrote);

  ElementView view_;
  ShowChangeFn show_change_;
  std::unique_ptr<MapElementsModel> model_;
  bool following_ = false;  // the selection is being set from the main window
  bool filling_ = false;    // the editor is being filled
  bool showing_ = false;    // a change made here is being drawn
  bool bytes_changed_ = false;
  int refreshes_ = 0;
};

}  // namespace pkb::ui
