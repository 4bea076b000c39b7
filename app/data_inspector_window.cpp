/*
 * Shows what the bytes at the selected cell read as in both panes, and turns a typed reading back
 * into bytes. FollowSelectedCell rebuilds the table from the workspace; ReadingTyped goes the
 * other way, through InspectorBytesOf to write_, which does the writing. Filling the table raises
 * the same itemChanged signal as typing does, so filling_ tells the two apart. The workspace is
 * held by reference and must outlive the window.
 */
#include "app/data_inspector_window.h"

#include <QBrush>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/hex_text.h"
#include "hexview/data_inspector.h"
#include "hexview/page_model.h"
#include "widgets/controls.h"

namespace pkb::ui {

namespace {

constexpr int kWindowWidth = 560;
constexpr int kWindowHeight = 480;

// A reading there is can be typed over, but for the text.
QTableWidgetItem* ReadingItem(const std::optional<std::string>& text, bool differ, bool typed_into) {
  // A missing reading leaves an empty cell that cannot be edited, even in a row that is otherwise
  // writable.
  auto* item = new QTableWidgetItem(text ? QString::fromStdString(*text) : QString());
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                 (text && typed_into ? Qt::ItemIsEditable : Qt::NoItemFlags));
  if (differ) item->setBackground(QBrush(kDifferingYellow));
  return item;
}

}  // namespace

TDataInspectorWindow::TDataInspectorWindow(const Workspace& workspace, WriteBytes write, QWidget* parent)
    : QWidget(parent, Qt::Window), workspace_(workspace), write_(std::move(write)) {
  setObjectName(QStringLiteral("DataInspectorWindow"));
  setWindowTitle(QStringLiteral("Data Inspector"));
  resize(kWindowWidth, kWindowHeight);
  AddressLabel = new QLabel(this);
  AddressLabel->setObjectName(QStringLiteral("AddressLabel"));
  // No rows yet: showEvent fills the table at the first showing.
  InspectorTable = new QTableWidget(0, 2, this);
  InspectorTable->setObjectName(QStringLiteral("InspectorTable"));
  InspectorTable->setHorizontalHeaderLabels({QStringLiteral("Left"), QStringLiteral("Right")});
  InspectorTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  InspectorTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  InspectorTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
  InspectorTable->setWordWrap(false);
  ReasonLabel = new QLabel(this);
  ReasonLabel->setObjectName(QStringLiteral("ReasonLabel"));
  ReasonLabel->setStyleSheet(QStringLiteral("color: #C00000"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AddressLabel);
  layout->addWidget(InspectorTable);
  layout->addWidget(ReasonLabel);
  connect(InspectorTable, &QTableWidget::itemChanged, this, &TDataInspectorWindow::ReadingTyped);
}

void TDataInspectorWindow::ReadingTyped(QTableWidgetItem* item) {
  if (filling_) return;
  const Pane pane = item->column() == 0 ? Pane::kLeft : Pane::kRight;
  const auto row = static_cast<std::size_t>(item->row());
  // Pane, row and text are copied for the queued call; the item itself may be gone by then, since
  // a refill replaces the items.
  const std::string text = item->text().trimmed().toStdString();
  // Once the table is done with the item: the readings are made afresh after it.
  QMetaObject::invokeMethod(
      this,
      [this, pane, row, text] {
        const std::int64_t address = CellAddress(workspace_.ViewOffset(), workspace_.SelectedCell());
        const InspectorWrite write = InspectorBytesOf(row, text, address, workspace_.Stream(pane).size());
        // An empty fault clears the reason left by an earlier attempt.
        ReasonLabel->setText(QString::fromStdString(write.fault));
        if (write.fault.empty())
          write_(pane, address, write.bytes);  // the main window's redraw reads the cell afresh
        else
          FollowSelectedCell();  // the reading as it is
      },
      Qt::QueuedConnection);
}

void TDataInspectorWindow::FollowSelectedCell() {
  // A hidden window does no work here; showEvent calls again when it comes up.
  if (!isVisible()) return;
  const std::int64_t address = CellAddress(workspace_.ViewOffset(), workspace_.SelectedCell());
  AddressLabel->setText(QStringLiteral("Offset %1").arg(QString::fromStdString(HexOffset(address))));
  const std::vector<InspectorRow> rows =
      InspectorRows(workspace_.Stream(Pane::kLeft), workspace_.Stream(Pane::kRight), address);
  // Without this, each setItem below would come back through ReadingTyped as a typed value and be
  // queued for writing.
  filling_ = true;
  InspectorTable->setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const InspectorRow& reading = rows[static_cast<std::size_t>(row)];
    const QString name = QString::fromStdString(reading.name);
    InspectorTable->setVerticalHeaderItem(row, new QTableWidgetItem(name));
    // Pane 0 is the Left column and the first text, pane 1 the Right column and the second;
    // ReadingTyped maps the column back the same way.
    for (int pane = 0; pane < 2; ++pane)
      InspectorTable->setItem(
          row, pane, ReadingItem(reading.texts[static_cast<std::size_t>(pane)], reading.differ, reading.writable));
  }
  filling_ = false;
}

void TDataInspectorWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FollowSelectedCell();
}

}  // namespace pkb::ui
