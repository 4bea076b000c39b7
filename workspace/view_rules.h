// Rules of the views' input that are no command of their own: where dropped
// files open, and Find Next or Find Previous before any Find. The window and
// the page both ask these.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "base/pane.h"
#include "workspace/workspace.h"

namespace pkb {

// One dropped file and the pane it opens into.
struct DroppedFile {
  Pane pane = Pane::kLeft;
  std::size_t file = 0;  // its place among the files dropped
  friend bool operator==(const DroppedFile&, const DroppedFile&) = default;
};

// `count` files dropped onto the grid or name box of `onto`: one opens there;
// of two or more, the first opens left and the second right, in that order,
// and the rest are left out.
[[nodiscard]] std::vector<DroppedFile> DroppedFileTargets(Pane onto, std::size_t count);

enum class SearchStep { kNext, kPrevious };

// Find Next or Find Previous through the workspace; nothing, and no search,
// before any Find has searched: the view then runs Find instead.
[[nodiscard]] std::optional<ViewChange> StepSearch(Workspace& workspace, SearchStep step, const MessageFn& not_found);

}  // namespace pkb
