#include "workspace/edit_history.h"

#include <cassert>

namespace pkb {

void EditHistory::Record(const ByteEdit& edit, std::uint64_t stamp) {
  // Saved state beyond this point can no longer be reached by undo or redo.
  if (saved_depth_ != kUnreachable && saved_depth_ > undo_.size()) saved_depth_ = kUnreachable;
  undo_.push_back({edit, stamp});
  redo_.clear();
}

ByteEdit EditHistory::TakeUndo() {
  assert(CanUndo());
  redo_.push_back(undo_.back());
  undo_.pop_back();
  return redo_.back().edit;
}

ByteEdit EditHistory::TakeRedo() {
  assert(CanRedo());
  undo_.push_back(redo_.back());
  redo_.pop_back();
  return undo_.back().edit;
}

void EditHistory::Restart(bool still_edited) {
  undo_.clear();
  redo_.clear();
  saved_depth_ = still_edited ? kUnreachable : 0;
}

void EditHistory::MarkSaved() { saved_depth_ = undo_.size(); }

}  // namespace pkb
