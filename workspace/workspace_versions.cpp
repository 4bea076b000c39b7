// Watching a file: two of its kept versions side by side.
#include "workspace/workspace.h"

namespace pkb {

ViewChange Workspace::ShowVersions(const std::string& path, const Snapshot& before, const Snapshot& after) {
  // Copied before any pane changes: memory that runs out leaves both as they were.
  ByteBuffer newer = after.image;
  // The version before is most often the one the right pane shows already: it moves over instead.
  ByteBuffer older;
  if (Stream(Pane::kRight) == before.image)
    older.Swap(Doc(Pane::kRight).stream);
  else
    older = before.image;
  PutBytes(Pane::kLeft, std::move(older), VersionFileName(path, before));
  PutBytes(Pane::kRight, std::move(newer), VersionFileName(path, after));
  const std::optional<std::int64_t> first_change = FirstChange(before, after);
  ViewChange change = first_change ? GoTo(*first_change) : MoveTo(0);
  change.replaced = true;
  return change;
}

}  // namespace pkb
