// Files that commands change as plain images: a packed file is worked on as
// its image and written back packed with its own kind of trailer, checked by
// a decode of the result before it replaces anything.
#pragma once

#include <optional>

#include "base/byte_buffer.h"
#include "codec/codec.h"

namespace pkb {

struct OpenedImage {
  ByteBuffer image;
  std::optional<PackedKind> packed_as;  // the trailer's kind, for a file that was packed
};

// A file whose trailer checks for a saved game or a track design, decoded and
// its kind kept; any other file, or any file when `plain`, is its own image.
// Throws OutOfMemory.
[[nodiscard]] OpenedImage ImageOf(ByteBuffer file, bool plain = false);

// The packed file of `image` with the trailer for `kind`, decoded once more and
// compared with `image`: nothing when the two differ, so that no unchecked
// packed file is ever written. Throws OutOfMemory.
[[nodiscard]] std::optional<ByteBuffer> PackChecked(const ByteBuffer& image, PackedKind kind);

}  // namespace pkb
