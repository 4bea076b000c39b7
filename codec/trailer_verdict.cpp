/*
 * Turns a stored trailer and a computed checksum into a sentence and a flag. The overload for a
 * whole file gathers both and hands them to the other overload, which does the wording.
 * DecodeWarning reuses that verdict, but looks first at where the packets ended.
 */
#include "codec/trailer_verdict.h"

#include "base/hex_text.h"
#include "codec/codec.h"

namespace pkb {

TrailerVerdict CheckTrailer(std::optional<std::uint32_t> trailer, std::uint32_t checksum) {
  if (!trailer) return {"too short for a checksum trailer", false};
  const std::optional<PackedKind> kind = KindOfTrailer(*trailer, checksum);
  if (kind == PackedKind::kSavedGame) return {"saved game, checksum OK", true};
  if (kind == PackedKind::kTrackDesign) return {"track design, checksum OK", true};
  return {"checksum mismatch: trailer " + HexWord(*trailer) + ", saved game expects " +
              HexWord(TrailerFor(checksum, PackedKind::kSavedGame)) + ", track design expects " +
              HexWord(TrailerFor(checksum, PackedKind::kTrackDesign)),
          false};
}

TrailerVerdict CheckTrailer(const ByteBuffer& packed) {
  const std::optional<std::uint32_t> trailer = StoredTrailer(packed);
  // Returns before the subtraction below, which would give a negative length here; the 0 is never
  // read.
  if (!trailer) return CheckTrailer(trailer, 0);
  return CheckTrailer(trailer, ComputeChecksum(packed.data(), packed.size() - kTrailerSize));
}

std::optional<std::string> DecodeWarning(const PackedEnd& end) {
  // In a 10-byte file with a 4-byte trailer the packets must end at 6; ending at 7 warns even if
  // the checksum matches.
  if (end.size > kTrailerSize && end.packets_end != end.size - kTrailerSize) return "ends inside a packet";
  TrailerVerdict verdict = CheckTrailer(end.trailer, end.checksum);
  if (verdict.ok) return std::nullopt;
  return std::move(verdict.text);
}

std::string DecodeNoteText(std::string_view packed_name, std::string_view warning) {
  return std::string(packed_name) + ": " + std::string(warning);
}

}  // namespace pkb
