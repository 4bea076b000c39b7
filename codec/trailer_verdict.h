// What the checksum trailer of a packed file says about it, in the words
// pkbrle-cli verify prints and the window shows on a pane's name box.
#pragma once

#include <optional>
#include <string>

#include "base/byte_buffer.h"

namespace pkb {

struct TrailerVerdict {
  std::string text;  // "saved game, checksum OK", "checksum mismatch: trailer ...", ...
  bool ok = false;
};

// From the stored trailer (nothing for a file shorter than four bytes) and
// the checksum of the packet stream before it.
[[nodiscard]] TrailerVerdict CheckTrailer(std::optional<std::uint32_t> trailer, std::uint32_t checksum);
// Of a whole packed file.
[[nodiscard]] TrailerVerdict CheckTrailer(const ByteBuffer& packed);

}  // namespace pkb
