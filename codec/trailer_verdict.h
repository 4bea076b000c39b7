// What the checksum trailer of a packed file says about it, in the words
// pkbrle-cli verify prints and the window shows on a pane's name box.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/byte_buffer.h"
#include "codec/codec.h"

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

// What a decode, which writes its image whatever the file holds, says about
// the packed file it read: "ends inside a packet" when its last packet runs
// into the trailer or past the end (a file cut short), otherwise the trailer
// verdict's text when the trailer does not check; nothing for a sound file.
[[nodiscard]] std::optional<std::string> DecodeWarning(const PackedEnd& end);
// The warning as every view says it, after the packed file's name:
// "PARK.SV4: ends inside a packet".
[[nodiscard]] std::string DecodeNoteText(std::string_view packed_name, std::string_view warning);

}  // namespace pkb
