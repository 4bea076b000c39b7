// Watching a file: two of its kept versions side by side.
#include "workspace/workspace.h"

namespace pkb {

ViewChange Workspace::ShowVersions(const std::string& path, const Snapshot& before, const Snapshot& after) {
  // Copied first: memory that runs out leaves both panes as they were.
  ByteBuffer older = before.image;
  ByteBuffer newer = after.image;
  PutBytes(Pane::kLeft, std::move(older), VersionFileName(path, before));
  PutBytes(Pane::kRight, std::move(newer), VersionFileName(path, after));
  const std::optional<std::int64_t> first_change = FirstChange(before, after);
  ViewChange change = first_change ? GoTo(*first_change) : MoveTo(0);
  change.replaced = true;
  return change;
}

}  // namespace pkb
