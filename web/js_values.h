// Values for JavaScript that several of the page's answers build.
#pragma once

#include <emscripten/val.h>

#include <string>

namespace pkb::web {

// Texts as a JavaScript array of strings.
inline emscripten::val Strings(const auto& texts) {
  emscripten::val list = emscripten::val::array();
  for (const auto& text : texts) list.call<void>("push", emscripten::val(std::string(text)));
  return list;
}

}  // namespace pkb::web
