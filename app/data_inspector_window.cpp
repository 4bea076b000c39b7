#include "app/data_inspector_window.h"

#include <QBrush>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/hex_text.h"
#include "hexview/data_inspector.h"
#include "hexview/page_model.h"

namespace pkb::ui {

namespace {

constexpr int kWindowWidth = 560;
constexpr int kWindowHeight = 480;
const QColor kDiffering(255, 255, 0);  // the yellow of differing cells in the grids

QTableWidgetItem* ReadingItem(const std::optional<std::string>& text, bool differ) {
  auto* item = new QTableWidgetItem(text ? QString::fromStdString(*text) : QString());
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (differ) item->setBackground(QBrush(kDiffering));
  return item;
}

}  // namespace

TDataInspectorWindow::TDataInspectorWindow(const Workspace& workspace, QWidget* parent)
    : QWidget(parent, Qt::Window), workspace_(workspace) {
  setObjectName(QStringLiteral("DataInspectorWindow"));
  setWindowTitle(QStringLiteral("Data Inspector"));
  resize(kWindowWidth, kWindowHeight);
  AddressLabel = new QLabel(this);
  AddressLabel->setObjectName(QStringLiteral("AddressLabel"));
  InspectorTable = new QTableWidget(0, 2, this);
  InspectorTable->setObjectName(QStringLiteral("InspectorTable"));
  InspectorTable->setHorizontalHeaderLabels({QStringLiteral("Left"), QStringLiteral("Right")});
  InspectorTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  InspectorTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  InspectorTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  InspectorTable->setWordWrap(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AddressLabel);
  layout->addWidget(InspectorTable);
}

void TDataInspectorWindow::FollowSelectedCell() {
  if (!isVisible()) return;
  const std::int64_t address = CellAddress(workspace_.ViewOffset(), workspace_.SelectedCell());
  AddressLabel->setText(QStringLiteral("Offset %1").arg(QString::fromStdString(HexOffset(address))));
  const std::vector<InspectorRow> rows =
      InspectorRows(workspace_.Stream(Pane::kLeft), workspace_.Stream(Pane::kRight), address);
  InspectorTable->setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const InspectorRow& reading = rows[static_cast<std::size_t>(row)];
    InspectorTable->setVerticalHeaderItem(row, new QTableWidgetItem(QString::fromStdString(reading.name)));
    for (int pane = 0; pane < 2; ++pane)
      InspectorTable->setItem(row, pane, ReadingItem(reading.texts[static_cast<std::size_t>(pane)], reading.differ));
  }
}

void TDataInspectorWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FollowSelectedCell();
}

}  // namespace pkb::ui
