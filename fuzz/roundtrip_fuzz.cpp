// Any image encodes to what the three-state table gives, with the trailer of
// its kind, and decodes back to itself; the stream encoder and decoder give the
// same bytes whatever their blocks. The first byte picks the kind.
#include <string>

#include "codec/codec.h"
#include "fuzz/require.h"
#include "fuzz/stream_support.h"
#include "support/codec_reference.h"

using pkb::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool track_design = (data[0] & 1) != 0;
  const std::uint8_t* image = data + 1;
  const auto image_size = static_cast<std::int64_t>(size - 1);

  pkb::ByteBuffer pane(image, image_size);
  std::string name = track_design ? "FUZZ.TD4DECODED" : "FUZZ.SV4DECODED";
  pkb::ByteBuffer work;
  pkb::EncodePane(pane, name, work);
  const pkb::testing::Bytes expected = pkb::testing::ReferenceEncode(image, size - 1, track_design);
  Require(pane == pkb::ByteBuffer(expected.data(), std::ssize(expected)), "packets differ from the reference");
  const std::uint32_t checksum =
      pkb::testing::ReferenceChecksum(pane.data(), static_cast<std::size_t>(pane.size() - 4));
  Require(pkb::StoredTrailer(pane) == checksum + (track_design ? -pkb::kTrailerAdjustment : pkb::kTrailerAdjustment),
          "wrong trailer");

  pkb::fuzz::StreamRun encoded{image, image_size, pkb::fuzz::SmallPiece(size)};
  pkb::EncodeStream(encoded.Reader(), encoded.Writer(),
                    track_design ? pkb::PackedKind::kTrackDesign : pkb::PackedKind::kSavedGame,
                    pkb::fuzz::SmallBlocks(size));
  Require(encoded.output == expected, "stream packets differ");
  pkb::fuzz::StreamRun decoded{expected.data(), std::ssize(expected), pkb::fuzz::SmallPiece(size + 1)};
  pkb::DecodeStream(decoded.Reader(), decoded.Writer(), pkb::fuzz::SmallBlocks(size + 1));
  Require(decoded.output == pkb::testing::Bytes(image, image + image_size), "stream image differs");

  pkb::DecodePane(pane, name, work);
  Require(pane == pkb::ByteBuffer(image, image_size), "decoded image differs");
  return 0;
}
