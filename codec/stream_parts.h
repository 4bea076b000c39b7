// The stream decoder on several processors: the input a window of a few MiB
// at a time, each window's packets counted and decoded in parts side by side
// as the whole-buffer decode takes up its input, the image handed on in order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codec/codec.h"
#include "codec/stream.h"

namespace pkb::stream_parts {

// How many parts DecodeStream takes `options`' input up in: 1 for one walk a
// block (progress to report, which follows the packets in order; an input of
// unknown size, such as a pipe, or of less than two windows; one processor).
[[nodiscard]] std::size_t PartsOf(const StreamOptions& options);

// DecodeStream in windows, each in `parts` parts, and with an `end` what the
// end of the packed stream says; the bytes, the writes' order and the end are
// those of one walk a block. A window's image is written in writes of at
// most options.block_bytes.
std::int64_t DecodeInWindows(const StreamReader& read, const StreamWriter& write, const StreamOptions& options,
                             std::size_t parts, PackedEnd* end);

}  // namespace pkb::stream_parts
