/*
 * Puts two actions in a table's context menu. Each one asks the records function for its text only
 * when triggered, so the clipboard or the file gets the list as it stands at that moment.
 */
#include "app/list_export.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

#include "base/byte_buffer.h"
#include "widgets/modal_interaction.h"

namespace pkb::ui {

namespace {

QAction* ContextItem(QAbstractItemView& table, const char* name, const char* caption) {
  auto* item = new QAction(QString::fromLatin1(caption), &table);
  item->setObjectName(QString::fromLatin1(name));
  // The table is the item's parent and deletes it; adding it here is what puts it in the menu and
  // makes its shortcut live.
  table.addAction(item);
  return item;
}

}  // namespace

void AddListExport(QAbstractItemView& table, ModalInteraction& modal, const GuardFn& guarded, ListRecordsFn records,
                   const std::string& proposed_name) {
  table.setContextMenuPolicy(Qt::ActionsContextMenu);
  QAction* copy = ContextItem(table, "CopyListItem", "Copy");
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WidgetShortcut);
  QObject::connect(copy, &QAction::triggered, &table, [guarded, records] {
    guarded([&] { QGuiApplication::clipboard()->setText(QString::fromStdString(records(RecordFormat::kCsv))); });
  });
  QAction* save = ContextItem(table, "ExportListItem", "Export...");
  QObject::connect(save, &QAction::triggered, &table, [guarded, records, &modal, proposed_name] {
    guarded([&] {
      const std::optional<std::string> path = modal.ChooseFileToSave(proposed_name);
      // A cancelled dialog ends the command before any records are made.
      if (!path) return;
      const std::string text = records(ExportFormatOf(*path));
      ByteBuffer(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::int64_t>(text.size()))
          .SaveToFile(*path);
    });
  });
}

}  // namespace pkb::ui
