/*
 * Takes over and closes Windows handles; Release empties handle_ first, preventing a second close.
 */
#include <windows.h>

#include "base/descriptor.h"

namespace pkb {

Descriptor::Descriptor(Handle handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}

bool Descriptor::Close() { return handle_ == nullptr || ::CloseHandle(Release()) != 0; }

}  // namespace pkb
