// Any bytes decode, to what the byte-by-byte decoder loop gives, whatever
// memory the work buffer brings along, and the stream decoder gives the same
// whatever its blocks, and taken up in stretches, and in windows in parts.
#include <string>

#include "codec/codec.h"
#include "codec/decode_core.h"
#include "fuzz/require.h"
#include "fuzz/stream_support.h"
#include "support/codec_reference.h"

using pkb::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const pkb::testing::Bytes expected = pkb::testing::ReferenceDecode(data, size);
  pkb::ByteBuffer pane(data, static_cast<std::int64_t>(size));
  std::string name = "FUZZ.SV4";
  pkb::ByteBuffer work;
  const pkb::PackedEnd pane_end = pkb::DecodePane(pane, name, work);
  Require(pane == pkb::ByteBuffer(expected.data(), std::ssize(expected)), "image differs from the reference");
  Require(name == "FUZZ.SV4DECODED", "wrong name");

  // Again, with the first image's memory as work space.
  pkb::ByteBuffer again(data, static_cast<std::int64_t>(size));
  pane.Swap(work);
  pkb::DecodeImage(again, work);
  Require(again == pkb::ByteBuffer(expected.data(), std::ssize(expected)), "image differs with reused memory");

  // Taken up in stretches as large inputs are, but small ones, and in parts.
  pkb::ByteBuffer stretched;
  pkb::decode_core::DecodeInStretches(data, static_cast<std::int64_t>(size), stretched,
                                      1 + static_cast<std::int64_t>(size % 97), 1 + size % 3);
  Require(stretched == pkb::ByteBuffer(expected.data(), std::ssize(expected)), "image differs in stretches");

  pkb::fuzz::StreamRun stream{data, static_cast<std::int64_t>(size), pkb::fuzz::SmallPiece(size)};
  pkb::DecodeStream(stream.Reader(), stream.Writer(), pkb::fuzz::SmallBlocks(size));
  Require(stream.output == expected, "stream image differs");

  // In windows, counted and decoded in parts on threads, windows, stretches
  // and parts picked by the input's size.
  pkb::fuzz::StreamRun windowed{data, static_cast<std::int64_t>(size), pkb::fuzz::SmallPiece(size)};
  const pkb::DecodedStream checked =
      pkb::DecodeStreamChecked(windowed.Reader(), windowed.Writer(), pkb::fuzz::SmallWindows(size));
  Require(windowed.output == expected, "stream image in windows differs");
  Require(checked.end == pane_end, "stream end in windows differs");
  return 0;
}
