// The pattern search of the command line over a stream read in blocks: a
// file or pipe of any size costs a block and the pattern's length of memory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "codec/stream.h"

namespace pkb {

// One step of a search window over a stream: keeps the window's bytes from
// stream offset `keep_from` on (moved to its front), fills the rest from
// `read` and returns how many bytes were read (0 at the stream's end).
std::int64_t SlideWindow(const StreamReader& read, std::vector<std::uint8_t>& window, std::int64_t& window_offset,
                         std::int64_t& filled, std::int64_t keep_from);

// The offsets at which `pattern` (1 or more bytes) lies wholly inside the
// stream, from `from` on, in increasing order: each Next is the lowest after
// the one before, as FirstMatchInPane gives them on the whole stream.
class StreamMatches {
 public:
  StreamMatches(const StreamReader& read, std::span<const std::uint8_t> pattern, std::int64_t from,
                std::int64_t block_bytes = kStreamBlockBytes);

  // The next match; nothing once the stream holds no more.
  [[nodiscard]] std::optional<std::int64_t> Next();
  // Reads the rest of the stream, so that a read error there still counts.
  void Drain();

 private:
  bool ReadMore();

  const StreamReader& read_;
  std::vector<std::uint8_t> pattern_;
  std::vector<std::uint8_t> window_;  // a block and the pattern's length
  std::int64_t window_offset_ = 0;    // the stream offset of window_[0]
  std::int64_t filled_ = 0;
  std::int64_t search_from_;  // the lowest offset the next match may have
  bool ended_ = false;
};

}  // namespace pkb
