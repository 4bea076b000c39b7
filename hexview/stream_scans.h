// The command line's scans over streams: the files are read in blocks, so a
// pipe or a file of any size costs a few blocks of memory.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "codec/stream.h"
#include "hexview/scans.h"

namespace pkb {

// A stream's bytes a block at a time: what has been read and not yet used.
class PulledStream {
 public:
  PulledStream(const StreamReader& read, std::int64_t block_bytes = kStreamBlockBytes);

  [[nodiscard]] const std::uint8_t* data() const { return block_.data() + used_; }
  [[nodiscard]] std::int64_t available() const { return filled_ - used_; }
  // Bytes used so far: the offset of data()[0] in the stream.
  [[nodiscard]] std::int64_t offset() const { return offset_; }
  void Use(std::int64_t count);
  // Reads the next block once everything available has been used; false at
  // the end of the stream.
  bool Fill();
  // Passes over up to `count` bytes; how many there were.
  std::int64_t Skip(std::int64_t count);
  // Reads the rest; the stream's length.
  std::int64_t Drain();

 private:
  const StreamReader& read_;
  std::vector<std::uint8_t> block_;
  std::int64_t filled_ = 0;
  std::int64_t used_ = 0;
  std::int64_t offset_ = 0;
};

struct StreamLengths {
  std::int64_t first = 0;
  std::int64_t second = 0;
};

// Compares two streams from where each stands on, and hands each run of
// positions where they differ to `handler` (both ends included, counted from
// there) in order, over the length both have, until the handler returns
// false. Both streams are then read to their ends (unless the handler
// stopped), and their lengths are returned.
StreamLengths ForEachDifferingRunOfStreams(PulledStream& first, PulledStream& second,
                                           const std::function<bool(const ByteRun&)>& handler);

}  // namespace pkb
