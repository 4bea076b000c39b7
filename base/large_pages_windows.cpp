#include "base/large_pages.h"

namespace pkb {

// Windows gives large pages only to a process holding the "Lock pages in
// memory" privilege, and only for memory it maps itself: none for a heap block.
void AdviseLargePages(std::uint8_t* /*block*/, std::int64_t /*bytes*/) {}

}  // namespace pkb
