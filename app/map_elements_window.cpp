/*
 * Lists the map elements of one pane in a table and edits the fields of the selected one. The
 * element view supplies rows, texts and verdicts, and MapElementsModel passes them to the table on
 * demand. A filter change, a show or changed bytes lead to Rebuild, which reads the rows afresh
 * and then selects the element under the main window's cell. A row chosen or a value typed here
 * travels the other way, through Showing to the main window. Both ways raise signals that would
 * start the other one, so the flags following_, filling_ and showing_ must be set around them.
 */
#include "app/map_elements_window.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/hex_text.h"
#include "hexview/page_model.h"
#include "widgets/controls.h"

namespace pkb::ui {

namespace {

const QColor kRejected(200, 0, 0);

QString QText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The element view's rows, read only when the table asks for them, so that
// the longest list opens at once; the row drawn last is kept for its other cells.
class MapElementsModel : public QAbstractTableModel {
 public:
  explicit MapElementsModel(ElementView& view) : view_(view) {}

  // The element view's rows afresh, as `rebuild` leaves them.
  template <typename Rebuild>
  void Reset(const Rebuild& rebuild) {
    beginResetModel();
    rebuild();
    // A row number may stand for another element after the rebuild. The kept row has to go before
    // endResetModel, which can make the table ask for cells at once.
    cached_.reset();
    endResetModel();
  }

  // The table is flat: a valid parent is a row, and rows have no children.
  [[nodiscard]] int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(view_.RowCount());
  }
  [[nodiscard]] int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : kElementColumns;
  }

  // Qt asks once for each role of each cell, so the row comes from RowAt's cache. An empty
  // QVariant leaves the table's default look for that role.
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const ElementCell& cell = RowAt(index.row())[static_cast<std::size_t>(index.column())];
    switch (role) {
      case Qt::DisplayRole:
        return cell.text.empty() ? QVariant() : QVariant(QText(cell.text));
      case Qt::ForegroundRole:
        return cell.rejected ? QVariant(kRejected) : QVariant();
      case Qt::BackgroundRole:
        return cell.differing ? QVariant(kDifferingYellow) : QVariant();
      default:
        return {};
    }
  }

  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QText(view_.ColumnTitle(section));
  }

 private:
  // Keeps one row: painting row 7 builds it for its first cell and reuses it for the others, until
  // row 8 replaces it. The reference therefore holds just until another row is asked for or the
  // model is reset.
  const ElementRowCells& RowAt(int number) const {
    if (!cached_ || cached_->first != number) cached_.emplace(number, view_.Row(number));
    return cached_->second;
  }

  // Not owned. The window declares its view before the model, so the view is built first and
  // destroyed last.
  ElementView& view_;
  // The row number and its cells; mutable because data() is const. Empty until the first read and
  // after a reset.
  mutable std::optional<std::pair<int, ElementRowCells>> cached_;
};

namespace {

constexpr int kWindowWidth = 900;
constexpr int kWindowHeight = 560;

QTableView* MakeElementTable(QWidget* parent, MapElementsModel* model) {
  auto* table = Named(new QTableView(parent), "ElementTable");
  table->setModel(model);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->hide();
  // Fixed row heights: the view never measures the rows it does not show.
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Six pixels more than the font's height: a height of 16 gives rows of 22.
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

// Unlike the element table, this one keeps its edit triggers. What can be typed into is settled
// item by item, through ReadOnlyItem.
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

// The flags leave out ItemIsEditable, so the cell can be selected but not typed into.
QTableWidgetItem* ReadOnlyItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

}  // namespace

TMapElementsWindow::TMapElementsWindow(Workspace& workspace, ShowChangeFn show_change, QWidget* parent)
    : QWidget(parent, Qt::Window),
      view_(workspace),
      show_change_(std::move(show_change)),
      model_(std::make_unique<MapElementsModel>(view_)) {
  setObjectName(QStringLiteral("MapElementsWindow"));
  setWindowTitle(QStringLiteral("Map Elements"));
  resize(kWindowWidth, kWindowHeight);
  PaneBox = Named(new QComboBox(this), "PaneBox");
  PaneBox->addItems({QStringLiteral("Left pane"), QStringLiteral("Right pane")});
  KindBox = Named(new QComboBox(this), "KindBox");
  // Takes index 0, which puts kind 0 at index 1, kind 1 at index 2 and so on; Filter subtracts the
  // one again.
  KindBox->addItem(QStringLiteral("All kinds"));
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

  // Connected after the boxes have been filled, since adding the first item changes the current
  // index and would start a Rebuild of a half-built window.
  connect(PaneBox, &QComboBox::currentIndexChanged, this, [this] { Rebuild(); });
  connect(KindBox, &QComboBox::currentIndexChanged, this, [this] { Rebuild(); });
  connect(FaultyOnlyBox, &QCheckBox::toggled, this, [this] { Rebuild(); });
  connect(DifferingOnlyBox, &QCheckBox::toggled, this, [this] { Rebuild(); });
  // The selection model exists since MakeElementTable set the model; setting another model would
  // replace it and lose this connection. An invalid index means that the selection was cleared,
  // which is no choice.
  connect(ElementTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) RowChosen(current.row());
          });
  connect(FieldEditor, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { ValueTyped(item); });
}

// Defined here, where MapElementsModel is complete, because the header only declares the type that
// its unique_ptr must delete.
TMapElementsWindow::~TMapElementsWindow() = default;

// Index 0, or -1 for no choice, leaves `kind` as the filter's default has it.
ElementFilter TMapElementsWindow::Filter() const {
  ElementFilter filter;
  if (KindBox->currentIndex() > 0) filter.kind = static_cast<MapElementKind>(KindBox->currentIndex() - 1);
  filter.faulty_only = FaultyOnlyBox->isChecked();
  filter.differing_only = DifferingOnlyBox->isChecked();
  return filter;
}

// While hidden, the window ignores both changed bytes and cell moves, so it has to catch up on
// each show.
void TMapElementsWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Rebuild();
}

// A notice that comes while a change made here is being drawn is just noted, and Showing turns any
// number of them into one Rebuild. A hidden window drops it, as showEvent reads everything again.
void TMapElementsWindow::BytesChanged() {
  if (showing_) {
    bytes_changed_ = true;
    return;
  }
  if (isVisible()) Rebuild();
}

void TMapElementsWindow::Rebuild() {
  // A reset of the rows is no choice of a row.
  following_ = true;
  const Pane pane = PaneBox->currentIndex() == 1 ? Pane::kRight : Pane::kLeft;
  model_->Reset([&] { view_.Show(pane, Filter()); });
  FitColumns();
  // Must be cleared before the next call, which returns at once while the flag is set.
  following_ = false;
  FollowSelectedCell();
}

void TMapElementsWindow::FitColumns() {
  // A digit is as wide as an average letter or wider; one more makes room for the cell's margins.
  const QFontMetrics metrics = ElementTable->fontMetrics();
  // The margin at both sides of a cell's text: a style value of 2 gives 2 * (2 + 1) = 6 pixels.
  const int margins = 2 * (ElementTable->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
  // A column of 8 characters becomes nine zeros wide plus the margins. A count of 0 leaves the
  // column's width alone.
  for (int column = 0; column < kElementColumns; ++column)
    if (const int characters = view_.ColumnCharacters(column); characters > 0)
      ElementTable->setColumnWidth(column,
                                   metrics.horizontalAdvance(QString(characters + 1, QLatin1Char('0'))) + margins);
}

// Rebuild ends here too, so a rebuild of the visible window counts as one refresh. The guards keep
// out moves that the window itself is causing.
void TMapElementsWindow::FollowSelectedCell() {
  if (!isVisible() || following_ || showing_) return;
  ++refreshes_;
  ShowFollowed(view_.FollowSelectedCell());
}

// Setting the current row raises currentRowChanged; following_ makes RowChosen ignore it, so the
// main window is not sent back to where it already is.
void TMapElementsWindow::ShowFollowed(const std::optional<std::int64_t>& row) {
  following_ = true;
  if (row) {
    const QModelIndex at = model_->index(static_cast<int>(*row), 0);
    // The selection model does not know the table's SelectRows behaviour, so the Rows flag has to
    // ask for the whole row.
    ElementTable->selectionModel()->setCurrentIndex(at,
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ElementTable->scrollTo(at);
  } else {
    // Drops the current index along with the selection, so that a later click on the same row
    // still counts as a change and reaches RowChosen.
    ElementTable->selectionModel()->clear();
  }
  following_ = false;
  FillEditor();
}

void TMapElementsWindow::RowChosen(int row) {
  if (following_) return;
  // The main window's page follows; its selected cell then names this element.
  following_ = true;
  Showing(view_.ChooseRow(row), false);
  following_ = false;
  FillEditor();
}

// The callback may call back into BytesChanged and FollowSelectedCell while it runs; showing_
// holds both off. The flag is lowered before Rebuild, whose last step would otherwise do nothing.
// `wrote` forces the rebuild even if no notice arrived.
void TMapElementsWindow::Showing(const ViewChange& change, bool wrote) {
  showing_ = true;
  bytes_changed_ = false;
  if (show_change_) show_change_(view_.ShownPane(), change);
  showing_ = false;
  if (bytes_changed_ || wrote) Rebuild();
}

// Changing an item that is in the table, as setBackground does below, raises itemChanged; without
// filling_ ValueTyped would take that for typing and write the field. The table owns its items and
// deletes those that setItem replaces.
void TMapElementsWindow::FillEditor() {
  filling_ = true;
  const std::vector<FieldEditorRow> rows = view_.EditorRows();
  FieldEditor->setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const FieldEditorRow& field = rows[static_cast<std::size_t>(row)];
    FieldEditor->setItem(row, kFieldColumn, ReadOnlyItem(QText(field.title)));
    FieldEditor->setItem(row, kBitsColumn, ReadOnlyItem(QText(field.place)));
    // A plain item is editable by default, which makes this the one cell of the row that can be
    // typed into. The value is stored under the role that ValueTyped reads.
    auto* value = new QTableWidgetItem;
    value->setData(Qt::EditRole, field.value);
    auto* verdict = ReadOnlyItem(QText(field.verdict));
    if (field.rejected) {
      value->setForeground(kRejected);
      verdict->setForeground(kRejected);
    }
    FieldEditor->setItem(row, kValueColumn, value);
    FieldEditor->setItem(row, kVerdictColumn, verdict);
    // Comes after the setItem calls, as item() fetches the cells back from the table.
    if (field.differing)
      for (int column = 0; column < kEditorColumns; ++column) FieldEditor->item(row, column)->setBackground(kDifferingYellow);
  }
  filling_ = false;
  StatusLabel->setText(QText(view_.StatusText()));
}

// Row and value are copied out now, because the refill after the write deletes `item`. The timer
// is bound to the window, so a pending write is dropped if the window goes first.
void TMapElementsWindow::ValueTyped(QTableWidgetItem* item) {
  if (filling_ || item->column() != kValueColumn) return;
  const int field = item->row();
  const int value = item->data(Qt::EditRole).toInt();
  // After the item's editor has closed: the write fills the editor afresh.
  QTimer::singleShot(0, this, [this, field, value] { WriteField(field, value); });
}

// A refused value is replaced by the element's current one. The reason is set after FillEditor,
// which puts its own text into the status label. If nothing was refused or written, the window
// stays as it is.
void TMapElementsWindow::WriteField(int field, int value) {
  const FieldWrite written = view_.WriteField(field, value);
  if (!written.refused.empty()) {
    FillEditor();
    StatusLabel->setText(QText(written.refused));
    return;
  }
  if (written.written) Showing(written.change, true);
}

}  // namespace pkb::ui
