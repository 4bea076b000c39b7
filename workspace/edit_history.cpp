#include "workspace/edit_history.h"

#include <cassert>
#include <utility>

namespace pkb {

void EditHistory::Record(ByteEdit edit, std::uint64_t stamp) {
  // Saved state beyond this point can no longer be reached by undo or redo.
  if (saved_depth_ != kUnreachable && saved_depth_ > undo_.size()) saved_depth_ = kUnreachable;
  undo_.push_back({std::move(edit), stamp});
  redo_.clear();
}

void EditHistory::TakeUndo() {
  assert(CanUndo());
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
}

void EditHistory::TakeRedo() {
  assert(CanRedo());
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
}

void EditHistory::Restart(bool still_edited) {
  undo_.clear();
  redo_.clear();
  saved_depth_ = still_edited ? kUnreachable : 0;
}

void EditHistory::MarkSaved() { saved_depth_ = undo_.size(); }

}  // namespace pkb
