// Bytes as a stream that hands out at most `most` bytes a read, so that short
// reads fall everywhere. The bytes must outlive the reader.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "codec/stream.h"
#include "support/bytes.h"

namespace pkb::testing {

inline StreamReader ReaderOf(const Bytes& bytes, std::int64_t most) {
  return [&bytes, most, at = std::size_t{0}](std::uint8_t* into, std::int64_t count) mutable {
    const std::size_t n =
        std::min({bytes.size() - at, static_cast<std::size_t>(count), static_cast<std::size_t>(most)});
    if (n > 0) std::memcpy(into, bytes.data() + at, n);  // an empty vector may have no data
    at += n;
    return static_cast<std::int64_t>(n);
  };
}

}  // namespace pkb::testing
