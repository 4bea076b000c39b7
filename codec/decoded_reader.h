// The plain image of a packed stream, read as a stream: for the scans that
// take their input a block at a time and stop when they please.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "codec/stream.h"

namespace pkb {

// A thread decodes the packed stream (as DecodeStream does) into a queue of a
// few blocks, and Read takes from its front: constant memory whatever the
// image's size. An error of the decoder (a read error of the packed input)
// comes out of Read, in order, after the bytes decoded before it.
class DecodedReader {
 public:
  // `packed` must outlive the reader. Throws OutOfMemory when no thread can be had.
  explicit DecodedReader(StreamReader packed, const StreamOptions& options = {});
  DecodedReader(const DecodedReader&) = delete;
  DecodedReader& operator=(const DecodedReader&) = delete;
  // Stops the decoder wherever it is.
  ~DecodedReader();

  // Up to `count` image bytes; 0 only at the end of the image.
  std::int64_t Read(std::uint8_t* into, std::int64_t count);

 private:
  void Decode();
  void Hand(const std::uint8_t* bytes, std::int64_t count);

  StreamReader packed_;
  StreamOptions options_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<std::uint8_t>> blocks_;
  std::size_t front_used_ = 0;  // bytes of blocks_.front() already read
  bool finished_ = false;
  bool stopping_ = false;
  std::exception_ptr error_;
  std::thread decoder_;  // last: it starts once the rest is there
};

}  // namespace pkb
