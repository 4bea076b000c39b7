// After a command has replaced a pane's content, the memory it no longer needs.
#pragma once

#include <cstdint>

#include "base/byte_buffer.h"

namespace pkb {

// From this size on, memory is given back to the system rather than kept for
// the next command: a pane should cost about its own size.
constexpr std::int64_t kLargeMemory = std::int64_t{64} << 20;

// `work` holds the pane's old memory, `pane` its new content: a large old
// block goes back to the system, a small one is kept (empty) for the next
// command, and a large new block is cut to the pane's size.
inline void ReleaseReplacedMemory(ByteBuffer& pane, ByteBuffer& work) {
  if (work.capacity() >= kLargeMemory)
    work.Release();
  else
    work.Clear();
  if (pane.capacity() >= kLargeMemory) pane.ShrinkToFit();
}

}  // namespace pkb
