// Whether two open files are one file on disk, whatever names they were opened
// by: a second hard link, a symbolic link, "./" in front. The file layer's
// question before a write that goes straight into its target.
#pragma once

#include <utility>

#include "base/descriptor.h"

namespace pkb {

// What the file layer holds an open file by: a descriptor, or a Windows handle.
using FileHandle = decltype(std::declval<const Descriptor&>().get());

// True when both descriptors refer to the same regular file or block device,
// where bytes written are bytes a reader meets later. Streams (FIFOs,
// sockets, terminals, character devices) are never the same file here: a
// terminal is both standard input and output without harm.
[[nodiscard]] bool IsSameStoredFile(FileHandle first, FileHandle second);

}  // namespace pkb
