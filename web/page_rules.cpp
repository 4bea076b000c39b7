// The page's answers that need no workspace: the About box's texts, the
// kinds' words, and the key, drop, pattern and offset rules the window keeps.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <vector>

#include "hexview/go_to_offset.h"
#include "hexview/grid_input.h"
#include "mapcheck/map_compare.h"
#include "mapcheck/map_element.h"
#include "search/pattern.h"
#include "watch/file_watch.h"
#include "web/js_values.h"
#include "workspace/about_text.h"
#include "workspace/view_rules.h"

namespace pkb::web {

using emscripten::val;

// Each lambda captures nothing, which optional_override needs to bind it as a plain function. The
// quoted names are what the page's script calls, so renaming one breaks its callers.
EMSCRIPTEN_BINDINGS(pkbrle_page_rules) {
  emscripten::function("AboutTexts", emscripten::optional_override([] {
                         val texts = val::object();
                         texts.set("product", val(std::string(kAboutProductName)));
                         texts.set("version", val(std::string(kAboutVersion)));
                         texts.set("notice", Strings(kAboutNoticeLines));
                         return texts;
                       }));
  emscripten::function("MapElementKindWords", emscripten::optional_override([] {
                         std::vector<std::string> words;
                         // A word's index in the array is its kind's numeric value, so kind 2's
                         // word is at index 2. The cast relies on the kinds running from 0 without
                         // gaps.
                         for (std::size_t kind = 0; kind < kMapElementKinds; ++kind)
                           words.emplace_back(MapElementKindWord(static_cast<MapElementKind>(kind)));
                         return Strings(words);
                       }));
  emscripten::function("WatchDeletedText", emscripten::optional_override([](const std::string& name) {
                         return WatchDeletedText(name);
                       }));
  // The page step of a grid key (GridKey's order) in `row`, or -1.
  emscripten::function("PageStepOfKey", emscripten::optional_override([](int key, bool control, int row) {
                         // The cast is unchecked, so the page must number its keys exactly as
                         // GridKey does; reordering that enum changes what a key means here.
                         const auto step = PageStepOfKey(static_cast<GridKey>(key), control, row);
                         return step ? static_cast<int>(*step) : -1;
                       }));
  // Where each of `count` files dropped onto `pane` opens: [{pane, file}].
  emscripten::function("DroppedFileTargets", emscripten::optional_override([](int pane, int count) {
                         val targets = val::array();
                         // The count must not be negative: as a size_t, -1 would become the
                         // largest possible number of files.
                         const auto files = static_cast<std::size_t>(count);
                         for (const DroppedFile& dropped : DroppedFileTargets(PaneOf(pane), files)) {
                           val target = val::object();
                           // Panes go back as plain numbers, 0 for the left one and 1 for the
                           // other.
                           target.set("pane", dropped.pane == Pane::kLeft ? 0 : 1);
                           target.set("file", static_cast<int>(dropped.file));
                           targets.call<void>("push", target);
                         }
                         return targets;
                       }));
  // The text is really parsed and the pattern dropped, so the same text can be valid as text and
  // refused as hex.
  emscripten::function("IsValidPattern", emscripten::optional_override([](const std::string& typed, bool hex) {
                         return SearchPatternOf(typed, hex ? PatternMode::kHex : PatternMode::kText).has_value();
                       }));
  // Tests whether an offset was read, not its value, so one that parses to 0 still counts as
  // valid.
  emscripten::function("IsValidOffset", emscripten::optional_override([](const std::string& typed) {
                         return ParseGoToOffset(typed).has_value();
                       }));
}

}  // namespace pkb::web
