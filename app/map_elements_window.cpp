/*
 * Lists the map elements of one pane in a filtered table and edits the fields of the element in
 * view. Rebuild reads the workspace's streams into the model, then FollowSelectedCell finds the
 * element under the main window's cell and ShowElement copies it into edited_, from which the
 * editor is filled. Choices and typed values leave through commands_, and a write comes back as
 * BytesChanged. The flags following_ and filling_ keep signals raised by the window's own updates
 * from being taken for the user's. The workspace must outlive the window.
 */
#include "app/map_elements_window.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/hex_text.h"
#include "hexview/page_model.h"

namespace pkb::ui {

namespace {

const QColor kYellow(255, 255, 0);  // as the grids mark differing bytes
// A text colour, so a cell can be rejected and differ from the other pane at once, red on yellow.
const QColor kRejected(200, 0, 0);

// The checked fields of a kind: at most six (a fence/wall's).
constexpr int kFieldColumns = 6;
// The field columns are a range rather than names: the first is 3, so with six of them the verdict
// is column 9 and kColumns is 10.
enum Column {
  kIndexColumn,
  kOffsetColumn,
  kKindColumn,
  kFirstFieldColumn,
  kVerdictColumn = kFirstFieldColumn + kFieldColumns
};
constexpr int kColumns = kVerdictColumn + 1;

QString QText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The rows, read from the pane only when the view asks for them, so that the
// longest list opens at once; the row drawn last is kept for its other cells.
class MapElementsModel : public QAbstractTableModel {
 public:
  // Keeps the addresses of both buffers, which must stay alive until the next call, because rows
  // are read from them later. The begin and end calls have to enclose the whole change so that the
  // view drops its old indexes.
  void Rebuild(const ByteBuffer& shown, const ByteBuffer& other, ComparedSide side, const ElementFilter& filter) {
    beginResetModel();
    shown_ = &shown;
    other_ = &other;
    table_.Rebuild(shown, other, side, filter);
    // RowAt compares row numbers alone, so a kept row would go on showing the old bytes or an
    // element of the old filter.
    cached_.reset();
    endResetModel();
  }
  [[nodiscard]] const MapElementTable& Table() const { return table_; }

  [[nodiscard]] int rowCount(const QModelIndex& parent) const override {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(table_.RowCount());
  }
  [[nodiscard]] int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kColumns; }

  // First finds the field behind the column, then answers the role from it. The kind column stands
  // for field 0, so a rejected or differing kind is coloured like the numbered fields; the index,
  // offset and verdict columns have no field.
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const Row& row = RowAt(index.row());
    const int column = index.column();
    const MapField* field = nullptr;
    std::size_t field_number = 0;
    if (column == kKindColumn) {
      field = &row.record.fields.front();
    } else if (column >= kFirstFieldColumn && column < kVerdictColumn) {
      const std::size_t nth = static_cast<std::size_t>(column - kFirstFieldColumn);
      // Kinds differ in how many fields are checked. With four of them, column 8 asks for number 5
      // and stays empty.
      if (nth >= row.checked.size()) return {};
      field_number = row.checked[nth];
      field = &row.record.fields[field_number];
    }
    switch (role) {
      case Qt::DisplayRole:
        return Text(row.record, column, field);
      case Qt::ForegroundRole:
        if ((field && field->Rejected()) || (column == kVerdictColumn && row.record.Faulty())) return kRejected;
        return {};
      case Qt::BackgroundRole:
        // Bit n of `differing` belongs to field n, and the shift binds tighter than the mask. With
        // differing = 20, field 4 gives 20 >> 4 = 1 and turns yellow, while field 1 gives 10,
        // whose lowest bit is 0.
        if (field && (row.differing >> field_number & 1)) return kYellow;
        return {};
      default:
        return {};
    }
  }

  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Columns 3 to 8 become Field 1 to Field 6. The title table below covers columns 0 to 2, so
    // the verdict has to be told apart before it is indexed.
    if (section >= kFirstFieldColumn && section < kVerdictColumn)
      return QStringLiteral("Field %1").arg(section - kFirstFieldColumn + 1);
    static const char* const kTitles[] = {"#", "Offset", "Kind"};
    return section == kVerdictColumn ? QStringLiteral("Verdict") : QString::fromLatin1(kTitles[section]);
  }

 private:
  // One table row as read from the panes. `checked` maps the field columns to places in
  // record.fields, and `differing` is numbered by those places, not by columns.
  struct Row {
    int number = -1;
    MapElementRecord record;
    std::vector<std::size_t> checked;  // the numbers of the checked fields
    std::uint64_t differing = 0;
  };

  // A view asks for many cells and roles of one row in turn, so the row is read once and kept. The
  // reference points into that cache and holds until another row is asked for or the model is
  // rebuilt.
  const Row& RowAt(int number) const {
    if (!cached_ || cached_->number != number) {
      Row row;
      row.number = number;
      // Under a filter the row number is not the element's index, so the table translates it.
      row.record = ReadMapElementRecord(*shown_, table_.IndexOfRow(number));
      row.checked = CheckedFieldNumbers(row.record);
      row.differing = table_.DifferingFieldsOf(row.record, *other_);
      cached_ = std::move(row);
    }
    return *cached_;
  }

  // `field` may be null for the named columns; the default branch dereferences it, which holds
  // because data() has by then returned or set it for a field column.
  static QVariant Text(const MapElementRecord& record, int column, const MapField* field) {
    switch (column) {
      case kIndexColumn:
        return QString::number(record.index);
      case kOffsetColumn:
        return QString::fromStdString(HexOffset(record.offset));
      case kKindColumn:
        return QString::fromStdString(MapElementKindWord(record.kind));
      case kVerdictColumn:
        return QText(ElementVerdictText(record));
      default:
        return QText(FieldCellText(*field));
    }
  }

  // Borrowed by Rebuild, not owned, and null until its first call.
  const ByteBuffer* shown_ = nullptr;
  const ByteBuffer* other_ = nullptr;
  MapElementTable table_;
  // Mutable because data() is const and fills it through RowAt.
  mutable std::optional<Row> cached_;
};

namespace {

constexpr int kWindowWidth = 900;
constexpr int kWindowHeight = 560;
// In the order of Column. A missing entry would still compile and leave its column with width 0.
constexpr int kColumnWidths[kColumns] = {50, 60, 120, 65, 125, 90, 130, 75, 75, 260};

template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// The view does not take ownership of the model, which stays with the window. Setting the model
// also creates the selection model that the window connects to afterwards.
QTableView* MakeElementTable(QWidget* parent, MapElementsModel* model) {
  auto* table = Named(new QTableView(parent), "ElementTable");
  table->setModel(model);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->hide();
  // Fixed row heights: the view never measures the rows it does not show.
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  for (int column = 0; column < kColumns; ++column) table->setColumnWidth(column, kColumnWidths[column]);
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

// Starts without rows, since their number depends on the element shown. The edit triggers stay at
// their defaults so that values can be typed; the other columns are locked item by item.
QTableWidget* MakeFieldEditor(QWidget* parent) {
  auto* editor = Named(new QTableWidget(0, TMapElementsWindow::kEditorColumns, parent), "FieldEditor");
  editor->setHorizontalHeaderLabels(
      {QStringLiteral("Field"), QStringLiteral("Bits"), QStringLiteral("Value"), QStringLiteral("Verdict")});
  editor->verticalHeader()->hide();
  editor->setSelectionBehavior(QAbstractItemView::SelectItems);
  editor->setColumnWidth(TMapElementsWindow::kFieldColumn, 200);
  editor->setColumnWidth(TMapElementsWindow::kBitsColumn, 330);
  editor->setColumnWidth(TMapElementsWindow::kValueColumn, 80);
  editor->horizontalHeader()->setStretchLastSection(true);
  return editor;
}

// Leaving out the editable flag locks the cell. The item belongs to the table once it is set
// there.
QTableWidgetItem* ReadOnlyItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

}  // namespace

TMapElementsWindow::TMapElementsWindow(const Workspace& workspace, Commands commands, QWidget* parent)
    : QWidget(parent, Qt::Window),
      workspace_(workspace),
      commands_(std::move(commands)),
      model_(std::make_unique<MapElementsModel>()) {
  setObjectName(QStringLiteral("MapElementsWindow"));
  setWindowTitle(QStringLiteral("Map Elements"));
  resize(kWindowWidth, kWindowHeight);
  PaneBox = Named(new QComboBox(this), "PaneBox");
  PaneBox->addItems({QStringLiteral("Left pane"), QStringLiteral("Right pane")});
  KindBox = Named(new QComboBox(this), "KindBox");
  KindBox->addItem(QStringLiteral("All kinds"));
  // Kinds follow the entry for all kinds, so kind 0 sits at index 1 and Filter subtracts 1 again.
  for (std::size_t kind = 0; kind < kMapElementKinds; ++kind)
    KindBox->addItem(QString::fromStdString(MapElementKindWord(static_cast<MapElementKind>(kind))));
  FaultyOnlyBox = Named(new QCheckBox(QStringLiteral("&Faulty only"), this), "FaultyOnlyBox");
  DifferingOnlyBox =
      Named(new QCheckBox(QStringLiteral("&Differs from the other pane only"), this), "DifferingOnlyBox");
  ElementTable = MakeElementTable(this, model_.get());
  FieldEditor = MakeFieldEditor(this);
  StatusLabel = Named(new QLabel(this), "StatusLabel");
  StatusLabel->setWordWrap(true);

  auto* filters = new QHBoxLayout;
  filters->addWidget(PaneBox);
  filters->addWidget(KindBox);
  filters->addWidget(FaultyOnlyBox);
  filters->addWidget(DifferingOnlyBox);
  filters->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filters);
  layout->addWidget(ElementTable, 3);
  layout->addWidget(FieldEditor, 2);
  layout->addWidget(StatusLabel);

  // Connected after the boxes are filled: adding the first entry changes the current index and
  // would already call Rebuild.
  connect(PaneBox, &QComboBox::currentIndexChanged, this, [this] { Rebuild(); });
  connect(KindBox, &QComboBox::currentIndexChanged, this, [this] { Rebuild(); });
  connect(FaultyOnlyBox, &QCheckBox::toggled, this, [this] { Rebuild(); });
  connect(DifferingOnlyBox, &QCheckBox::toggled, this, [this] { Rebuild(); });
  // Bound to the selection model made by setModel; another setModel call would replace it and lose
  // this connection. Clearing the selection gives an invalid index, which is no choice.
  connect(ElementTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) RowChosen(current.row());
          });
  connect(FieldEditor, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { ValueTyped(item); });
}

// Defined here, where MapElementsModel is complete, because the header only declares it and
// unique_ptr needs the full type to delete it.
TMapElementsWindow::~TMapElementsWindow() = default;

Pane TMapElementsWindow::ShownPane() const { return PaneBox->currentIndex() == 1 ? Pane::kRight : Pane::kLeft; }

// The kind stays unset for the first entry, meaning no limit; index 3 selects kind 2.
ElementFilter TMapElementsWindow::Filter() const {
  ElementFilter filter;
  if (KindBox->currentIndex() > 0) filter.kind = static_cast<MapElementKind>(KindBox->currentIndex() - 1);
  filter.faulty_only = FaultyOnlyBox->isChecked();
  filter.differing_only = DifferingOnlyBox->isChecked();
  return filter;
}

// BytesChanged skips a hidden window, so the rows may be out of date by the time it is shown.
void TMapElementsWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Rebuild();
}

void TMapElementsWindow::BytesChanged() {
  if (isVisible()) Rebuild();
}

void TMapElementsWindow::Rebuild() {
  const Pane shown = ShownPane();
  const Pane other = shown == Pane::kLeft ? Pane::kRight : Pane::kLeft;
  // A reset of the rows is no choice of a row.
  following_ = true;
  model_->Rebuild(workspace_.Stream(shown), workspace_.Stream(other),
                  shown == Pane::kLeft ? ComparedSide::kLeft : ComparedSide::kRight, Filter());
  // Cleared before the next call, which returns at once while the flag is set.
  following_ = false;
  FollowSelectedCell();
}

// Goes from the selected cell to its address, its element and then the element's row. An element
// hidden by the filter has no row, so the selection is cleared but the editor still shows it; an
// address outside the list empties the editor too.
void TMapElementsWindow::FollowSelectedCell() {
  if (!isVisible() || following_) return;
  const std::int64_t address = CellAddress(workspace_.ViewOffset(), workspace_.SelectedCell());
  const std::optional<std::int64_t> index = MapElementHolding(address, model_->Table().ElementCount());
  const std::optional<std::int64_t> row = index ? model_->Table().RowOfIndex(*index) : std::nullopt;
  // Setting the current row raises the same signal as a click. Without the flag RowChosen would
  // move the main window's page in answer.
  following_ = true;
  if (row) {
    const QModelIndex at = model_->index(static_cast<int>(*row), 0);
    ElementTable->selectionModel()->setCurrentIndex(at,
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ElementTable->scrollTo(at);
  } else {
    ElementTable->selectionModel()->clear();
  }
  following_ = false;
  ShowElement(index);
}

void TMapElementsWindow::RowChosen(int row) {
  if (following_) return;
  const std::int64_t index = model_->Table().IndexOfRow(row);
  // The main window's page follows; its selected cell then names this element.
  following_ = true;
  if (commands_.show_element) commands_.show_element(ShownPane(), MapElementOffset(index));
  following_ = false;
  ShowElement(index);
}

// edited_ is a copy of the element, not a view of the stream, so it has to be read again after its
// bytes change.
void TMapElementsWindow::ShowElement(const std::optional<std::int64_t>& index) {
  if (index)
    edited_ = ReadMapElementRecord(workspace_.Stream(ShownPane()), *index);
  else
    edited_.reset();
  FillEditor();
}

void TMapElementsWindow::FillEditor() {
  // Setting items raises itemChanged, which ValueTyped would otherwise take for typing. Editor row
  // n is field n, and ValueTyped relies on that.
  filling_ = true;
  const int rows = edited_ ? static_cast<int>(edited_->fields.size()) : 0;
  FieldEditor->setRowCount(rows);
  for (int row = 0; row < rows; ++row) {
    const MapField& field = edited_->fields[static_cast<std::size_t>(row)];
    FieldEditor->setItem(row, kFieldColumn, ReadOnlyItem(QText(FieldTitleText(field))));
    FieldEditor->setItem(row, kBitsColumn, ReadOnlyItem(QText(FieldPlaceText(field))));
    auto* value = new QTableWidgetItem;
    value->setData(Qt::EditRole, field.value);
    auto* verdict = ReadOnlyItem(QText(FieldVerdictText(field)));
    if (field.Rejected()) {
      value->setForeground(kRejected);
      verdict->setForeground(kRejected);
    }
    FieldEditor->setItem(row, kValueColumn, value);
    FieldEditor->setItem(row, kVerdictColumn, verdict);
  }
  filling_ = false;
  StatusLabel->setText(edited_ ? QText(ElementStatusText(*edited_)) : QString::fromLatin1(kNoElementText));
}

void TMapElementsWindow::ValueTyped(QTableWidgetItem* item) {
  if (filling_ || item->column() != kValueColumn) return;
  const int field = item->row();
  // Row and value are copied out because the item may have been replaced by the time the timer
  // fires. Input that is no number reads as 0.
  const int value = item->data(Qt::EditRole).toInt();
  // After the item's editor has closed: the write fills the editor afresh.
  QTimer::singleShot(0, this, [this, field, value] { WriteField(field, value); });
}

void TMapElementsWindow::WriteField(int field, int value) {
  // The call can come from a timer, when the element shown may have gone or have fewer fields than
  // the typed row.
  if (!edited_ || field < 0 || field >= static_cast<int>(edited_->fields.size())) return;
  const MapField& target = edited_->fields[static_cast<std::size_t>(field)];
  const std::optional<ElementBytes> bytes = WithFieldValue(edited_->bytes, target, value);
  if (!bytes) {
    // Puts the old value back in the cell. It also sets the status line, so the range text has to
    // follow it.
    FillEditor();
    StatusLabel->setText(QText(FieldRangeText(target)));
    return;
  }
  // Typing the value already there makes no edit.
  if (*bytes == edited_->bytes) return;
  // The editor is not refreshed here; that follows when the change is reported through
  // BytesChanged. This may replace edited_, so neither it nor `target` should be used after the
  // call.
  if (commands_.write_element) commands_.write_element(ShownPane(), edited_->offset, *bytes);
}

}  // namespace pkb::ui
