// The packed file format of track designs (TD4) and saved games (SV4): a
// stream of run-length packets followed by a 4-byte checksum trailer.
#pragma once

#include <cstdint>
#include <string>

#include "base/byte_buffer.h"
#include "base/progress.h"

namespace pkb {

enum class PackedKind { kTrackDesign, kSavedGame };

// The trailer holds the checksum of the packet stream minus this constant for
// a track design and plus it for a saved game, modulo 2^32.
constexpr std::uint32_t kTrailerAdjustment = 0x1A67C;

// Per byte: add it to the low 8 bits only (the carry is dropped), then rotate
// the 32-bit value left by 3. Empty -> 0; "abc" -> 0xDD98; FF FF -> 0x3FB8.
[[nodiscard]] std::uint32_t ComputeChecksum(const std::uint8_t* bytes, std::int64_t count);

// Track design when the three characters after the dot of the upper-cased
// extension are "TD4"; a saved game in every other case.
[[nodiscard]] PackedKind KindOfName(const std::string& name);

// The trailer a packet stream with checksum `checksum` carries for `kind`.
[[nodiscard]] std::uint32_t TrailerFor(std::uint32_t checksum, PackedKind kind);

// Decoder's renaming: a trailing ENCODED of the extension goes, DECODED is appended.
[[nodiscard]] std::string DecodedName(const std::string& name);
// Encoder's renaming: a trailing DECODED of the extension becomes ENCODED.
[[nodiscard]] std::string EncodedName(const std::string& name);

// Replaces the packed bytes of `pane` with the plain image and renames `name`.
// `work` is scratch space; its memory is kept for the next command. Progress:
// one step per packet, then back to 0. Every byte sequence decodes. On
// PlatformError (out of memory) `pane` and `name` are exactly as they were.
void DecodePane(ByteBuffer& pane, std::string& name, ByteBuffer& work, const ProgressFn& progress = {});

// Replaces the plain image in `pane` with the packed file (packets and the
// trailer for the kind `name` tells) and renames `name`. Progress: one step per
// image byte, then back to 0. On PlatformError `pane` and `name` are unchanged.
void EncodePane(ByteBuffer& pane, std::string& name, ByteBuffer& work, const ProgressFn& progress = {});

}  // namespace pkb
