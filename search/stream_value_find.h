// The value search of the command line over a stream read in blocks: a file
// or pipe of any size costs a block and a value's width of memory.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "codec/stream.h"
#include "search/value_find.h"

namespace pkb {

// The offsets from `from` on at which the stream holds a value in the
// query's range, in increasing order, as ValueMatches gives them on the
// whole stream.
class StreamValueMatches {
 public:
  StreamValueMatches(const StreamReader& read, const ValueQuery& query, std::int64_t from,
                     std::int64_t block_bytes = kStreamBlockBytes);
  StreamValueMatches(const StreamValueMatches&) = delete;
  StreamValueMatches& operator=(const StreamValueMatches&) = delete;

  // The next match; nothing once the stream holds no more.
  [[nodiscard]] std::optional<std::int64_t> Next();
  // Reads the rest of the stream, so that a read error there still counts.
  void Drain();

 private:
  bool ReadMore();

  const StreamReader& read_;
  ValueQuery query_;
  std::vector<std::uint8_t> window_;  // a block and a value's width
  std::int64_t window_offset_ = 0;    // the stream offset of window_[0]
  std::int64_t filled_ = 0;
  std::int64_t search_from_;  // the lowest offset the window's matches have not reached
  std::optional<ValueMatches> matches_;
  bool ended_ = false;
};

}  // namespace pkb
