// The undo and redo history of one pane's edits, one entry per command, and
// whether the pane's bytes still match what was last opened or saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hexview/byte_editing.h"

namespace pkb {

class EditHistory {
 public:
  // A new commit; its `stamp` orders it against the other pane's commits.
  // Everything that could be redone is dropped.
  void Record(ByteEdit edit, std::uint64_t stamp);

  [[nodiscard]] bool CanUndo() const { return !undo_.empty(); }
  [[nodiscard]] bool CanRedo() const { return !redo_.empty(); }
  // The stamp of the commit that undo or redo would take next.
  [[nodiscard]] std::uint64_t UndoStamp() const { return undo_.back().stamp; }
  [[nodiscard]] std::uint64_t RedoStamp() const { return redo_.back().stamp; }
  // The commit that undo or redo would take next; CanUndo() or CanRedo() must hold.
  [[nodiscard]] const ByteEdit& UndoEdit() const { return undo_.back().edit; }
  [[nodiscard]] const ByteEdit& RedoEdit() const { return redo_.back().edit; }
  // Moves the newest commit to the redo side; CanUndo() must hold.
  void TakeUndo();
  // Moves the newest undone commit back; CanRedo() must hold.
  void TakeRedo();

  // Open, Clear, Decode and Encode: no history. A pane that keeps unsaved
  // edits (`still_edited`) stays edited until it is saved.
  void Restart(bool still_edited);
  // The bytes are now on disk.
  void MarkSaved();
  // The bytes differ from the last Open or Save by the commits in between.
  [[nodiscard]] bool IsEdited() const { return saved_depth_ != undo_.size(); }

 private:
  struct Entry {
    ByteEdit edit;
    std::uint64_t stamp = 0;
  };
  // No depth matches once the saved state has been undone and edited over.
  static constexpr std::size_t kUnreachable = static_cast<std::size_t>(-1);

  std::vector<Entry> undo_;
  std::vector<Entry> redo_;
  std::size_t saved_depth_ = 0;  // the number of commits that were on disk
};

}  // namespace pkb
