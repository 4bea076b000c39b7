// Copy and Export... on a list window's table, in its context menu: the
// list's records, made by the core, on the clipboard as CSV or in a file as
// CSV, JSON lines or Markdown, by the file's extension (ExportFormatOf).
#pragma once

#include <functional>
#include <string>

#include "records/record_table.h"

class QAbstractItemView;
class QAction;

namespace pkb::ui {

class ModalInteraction;

// The records of the list as they are now.
using ListRecordsFn = std::function<std::string(RecordFormat format)>;
// Runs a command so that an error it raises shows the error box.
using GuardFn = std::function<void(const std::function<void()>& command)>;

// Adds "Copy" (Ctrl+C while the table has the focus) and "Export..." to the
// table's context menu; Export proposes `proposed_name`.
void AddListExport(QAbstractItemView& table, ModalInteraction& modal, const GuardFn& guarded, ListRecordsFn records,
                   const std::string& proposed_name);

}  // namespace pkb::ui
