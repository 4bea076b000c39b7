// Values for JavaScript that several of the page's answers build.
#pragma once

#include <emscripten/val.h>

#include <string>

#include "base/pane.h"

namespace pkb::web {

// The page names the panes 0 (left) and 1 (right).
inline Pane PaneOf(int pane) { return pane == 0 ? Pane::kLeft : Pane::kRight; }

// Texts as a JavaScript array of strings.
inline emscripten::val Strings(const auto& texts) {
  emscripten::val list = emscripten::val::array();
  for (const auto& text : texts) list.call<void>("push", emscripten::val(std::string(text)));
  return list;
}

}  // namespace pkb::web
