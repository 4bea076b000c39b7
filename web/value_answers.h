// Find Value and the Data Inspector panel's answers to the page, read from
// and written through the workspace: one entry for all of their commands, so
// the page's binding stays one call.
#pragma once

#include <emscripten/val.h>

#include <optional>
#include <string>

#include "workspace/workspace.h"

namespace pkb::web {

// `command` with its `arguments` (an array); a form is the dialog's controls,
// {width, signed, bigEndian, float, aligned}:
//   "widths" []            -> {texts, first}            the width box's rows
//   "choices" [form]       -> {widths, width, signed}   what a float leaves to choose
//   "check" [typed, form]  -> {fault}                   "" when OK takes the text
//   "find" [typed, form]   -> {fault, messages}; the first match from the page on, framed, in `change`
//   "inspect" []           -> {address, rows: [{name, texts, differ, writable}]} at the selected cell
//   "write" [row, pane, typed] -> {refused}; the bytes written, as one edit, in `change`
[[nodiscard]] emscripten::val ValuesAnswer(Workspace& workspace, const std::string& command,
                                           const emscripten::val& arguments, std::optional<ViewChange>& change);

}  // namespace pkb::web
