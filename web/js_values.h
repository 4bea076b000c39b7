// Values for JavaScript that several of the page's answers build.
#pragma once

#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "base/byte_buffer.h"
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

// A Uint8Array's bytes (`most` at most), copied into the module's memory.
inline ByteBuffer BufferOf(const emscripten::val& bytes, std::int64_t most = std::numeric_limits<std::int64_t>::max()) {
  const auto size =
      static_cast<std::int64_t>(std::min<double>(bytes["length"].as<double>(), static_cast<double>(most)));
  ByteBuffer buffer;
  std::uint8_t* data = buffer.ResizeForOverwrite(size);
  emscripten::val(emscripten::typed_memory_view(static_cast<std::size_t>(size), data))
      .call<void>("set", bytes.call<emscripten::val>("subarray", 0, static_cast<double>(size)));
  return buffer;
}

// A new Uint8Array of the module's bytes: a copy, since the module's memory may move.
inline emscripten::val ArrayOf(const std::uint8_t* data, std::int64_t size) {
  return emscripten::val::global("Uint8Array")
      .new_(emscripten::val(emscripten::typed_memory_view(static_cast<std::size_t>(size), data)));
}

}  // namespace pkb::web
