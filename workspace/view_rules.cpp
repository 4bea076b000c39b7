/*
 * Picks the panes for dropped files by their count alone, and passes a search step on only once
 * the workspace has something to search for.
 */
#include "workspace/view_rules.h"

namespace pkb {

std::vector<DroppedFile> DroppedFileTargets(Pane onto, std::size_t count) {
  if (count >= 2) return {{Pane::kLeft, 0}, {Pane::kRight, 1}};
  if (count == 1) return {{onto, 0}};
  return {};
}

std::optional<ViewChange> StepSearch(Workspace& workspace, SearchStep step, const MessageFn& not_found) {
  if (!workspace.HasSearchPattern()) return std::nullopt;
  return step == SearchStep::kNext ? workspace.FindNext(not_found) : workspace.FindPrevious(not_found);
}

}  // namespace pkb
