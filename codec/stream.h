// The codec over streams: input read and output written in blocks, in
// constant memory whatever the sizes (under 2 MiB; a large file's decode in
// windows on several processors under 24 MiB), so a small packed file that
// expands enormously just streams. The bytes written are exactly what
// DecodeImage and EncodeImage make of the whole input.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "base/progress.h"
#include "codec/codec.h"

namespace pkb {

// Reads up to `count` bytes into `into` and returns how many; 0 only at the
// end of the input. Failures are exceptions, which the stream functions pass on.
using StreamReader = std::function<std::int64_t(std::uint8_t* into, std::int64_t count)>;
// Writes all `count` bytes; failures are exceptions.
using StreamWriter = std::function<void(const std::uint8_t* bytes, std::int64_t count)>;

constexpr std::int64_t kStreamBlockBytes = std::int64_t{256} << 10;
constexpr std::int64_t kStreamWindowBytes = std::int64_t{2} << 20;

// How the decoder takes up a large file on several processors: a window of
// its input at a time, its packets counted and decoded in parts side by side
// on threads that last as long as the stream, the image handed on in order.
struct StreamParts {
  // 0: as many parts as the processors allow, for a file of two windows or
  // more without progress to report; 1: one walk a block; more: that many.
  std::size_t count = 0;
  std::int64_t window_bytes = kStreamWindowBytes;
  // The least input a stretch of a window takes up; small in tests, to split
  // small inputs.
  std::int64_t least_stretch = std::int64_t{1} << 16;
};

struct StreamOptions {
  // Progress as the window's commands report it, given the input's size when
  // it is known in advance (a file, not a pipe); without the size no value but
  // the final 0 is reported.
  ProgressFn report;
  std::int64_t input_size = 0;
  // The size of the input and output blocks, 1 or more; small blocks put many
  // block ends inside a small test input.
  std::int64_t block_bytes = kStreamBlockBytes;
  // Reads the next block on a second thread while this one is worked on. For
  // inputs whose reads end (files): a stream that stops, on an error, waits
  // for the read in flight.
  bool read_ahead = false;
  // The decoder's windows; with progress to report, one walk a block.
  StreamParts parts = {};
};

// The size of the image; the trailer is the last 4 bytes of the input, which
// are held back until the input ends.
std::int64_t DecodeStream(const StreamReader& read, const StreamWriter& write, const StreamOptions& options = {});

// DecodeStream, and what the end of the packed stream says (the trailer's
// checksum is summed on a second thread beside the packets).
struct DecodedStream {
  std::int64_t image_size = 0;
  PackedEnd end;
};
[[nodiscard]] DecodedStream DecodeStreamChecked(const StreamReader& read, const StreamWriter& write,
                                                const StreamOptions& options = {});

// The size of the packed file, trailer included. The checksum runs over the
// packets as they are written.
std::int64_t EncodeStream(const StreamReader& read, const StreamWriter& write, PackedKind kind,
                          const StreamOptions& options = {});

// What the end of a packed stream tells.
struct StreamTrailer {
  std::int64_t size = 0;
  std::uint32_t checksum = 0;            // of every byte before the last 4
  std::optional<std::uint32_t> trailer;  // the last 4 bytes; nothing when fewer than 4
};

[[nodiscard]] StreamTrailer ReadStreamTrailer(const StreamReader& read, const StreamOptions& options = {});

}  // namespace pkb
