/*
 * Turns a packed file into its image and back, with the trailer's checksum deciding both times
 * whether the bytes count as packed.
 */
#include "codec/repack.h"

#include "codec/trailer_verdict.h"

namespace pkb {

OpenedImage ImageOf(ByteBuffer file, bool plain) {
  if (plain) return {std::move(file), std::nullopt};
  const std::optional<std::uint32_t> trailer = StoredTrailer(file);
  // Past this check the file holds at least kTrailerSize bytes, so the size passed on below cannot
  // be negative.
  if (!trailer) return {std::move(file), std::nullopt};
  const std::optional<PackedKind> kind =
      KindOfTrailer(*trailer, ComputeChecksum(file.data(), file.size() - kTrailerSize));
  if (!kind) return {std::move(file), std::nullopt};
  OpenedImage opened{{}, kind};
  DecodeInto(file.data(), file.size(), opened.image);
  return opened;
}

std::optional<ByteBuffer> PackChecked(const ByteBuffer& image, PackedKind kind) {
  ByteBuffer packed;
  EncodeInto(image.data(), image.size(), kind, packed);
  ByteBuffer decoded;
  DecodeInto(packed.data(), packed.size(), decoded);
  const std::optional<std::uint32_t> trailer = StoredTrailer(packed);
  // The kind must match as well as the sum, and kSavedGame is tried first.
  const bool checks =
      trailer && KindOfTrailer(*trailer, ComputeChecksum(packed.data(), packed.size() - kTrailerSize)) == kind;
  if (!checks || !(decoded == image)) return std::nullopt;
  return packed;
}

}  // namespace pkb
