// The packed file format of track designs (TD4) and saved games (SV4): a
// stream of run-length packets followed by a 4-byte checksum trailer.
//
// Packets: a control byte c. 0x00..0x7F: a literal, the next c + 1 bytes are
// image bytes. 0x80..0xFF: a repeat, the next byte is an image byte 257 - c
// times (2 for 0xFF up to 129 for 0x80). The encoder writes literals of 1 to
// 125 bytes and repeats of 2 to 125 copies only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/byte_buffer.h"
#include "base/progress.h"

namespace pkb {

enum class PackedKind { kTrackDesign, kSavedGame };

// The kind's word: "td4", "sv4".
[[nodiscard]] constexpr std::string_view KindName(PackedKind kind) {
  return kind == PackedKind::kTrackDesign ? "td4" : "sv4";
}

// The trailer holds the checksum of the packet stream minus this constant for
// a track design and plus it for a saved game, modulo 2^32.
constexpr std::uint32_t kTrailerAdjustment = 0x1A67C;
constexpr std::int64_t kTrailerSize = 4;

// Per byte: add it to the low 8 bits only (the carry is dropped), then rotate
// the 32-bit value left by 3. Empty -> 0; "abc" -> 0xDD98; FF FF -> 0x3FB8.
[[nodiscard]] std::uint32_t ComputeChecksum(const std::uint8_t* bytes, std::int64_t count);
// The checksum of bytes already summed to `checksum` followed by `bytes`.
[[nodiscard]] std::uint32_t ContinueChecksum(std::uint32_t checksum, const std::uint8_t* bytes, std::int64_t count);

// The checksum of a stream without its last `count` bytes, `last_bytes`,
// from the checksum with them: each step taken back.
[[nodiscard]] std::uint32_t ChecksumWithout(std::uint32_t checksum, const std::uint8_t* last_bytes, std::int64_t count);

// What a decode met at the end of a packed file, for the warning it gives
// (DecodeWarning in codec/trailer_verdict.h).
struct PackedEnd {
  std::int64_t size = 0;
  std::int64_t packets_end = 0;          // the read offset after the last packet, `size` at most
  std::uint32_t checksum = 0;            // of every byte before the last 4
  std::optional<std::uint32_t> trailer;  // the last 4 bytes; nothing when fewer

  friend bool operator==(const PackedEnd&, const PackedEnd&) = default;
};

// Track design when the three characters after the dot of the upper-cased
// extension are "TD4"; a saved game in every other case.
[[nodiscard]] PackedKind KindOfName(const std::string& name);

// The trailer a packet stream with checksum `checksum` carries for `kind`.
[[nodiscard]] std::uint32_t TrailerFor(std::uint32_t checksum, PackedKind kind);

// The trailer in the kTrailerSize bytes at `bytes`, least significant first,
// and the bytes of `trailer` written there.
[[nodiscard]] std::uint32_t LoadTrailer(const std::uint8_t* bytes);
void StoreTrailer(std::uint32_t trailer, std::uint8_t* bytes);

// The last four bytes of a packed file, least significant first; nothing when
// the file is shorter than that.
[[nodiscard]] std::optional<std::uint32_t> StoredTrailer(const ByteBuffer& packed);

// The kind whose trailer rule gives `trailer` for a stream with `checksum`;
// nothing when neither does.
[[nodiscard]] std::optional<PackedKind> KindOfTrailer(std::uint32_t trailer, std::uint32_t checksum);

// Decoder's renaming: a trailing ENCODED of the extension goes, DECODED is appended.
[[nodiscard]] std::string DecodedName(const std::string& name);
// Encoder's renaming: a trailing DECODED of the extension becomes ENCODED.
[[nodiscard]] std::string EncodedName(const std::string& name);

// The plain image of the `size` packed bytes at `packed`, by the rules of
// DecodeImage, in `image`, whose memory is used when it is large enough.
// Throws OutOfMemory. Returns the read offset after the last packet: size - 4
// when the packets end where the trailer starts, more when the last one runs
// into the trailer, and `size` when it runs past the end.
std::int64_t DecodeInto(const std::uint8_t* packed, std::int64_t size, ByteBuffer& image,
                        const ProgressFn& progress = {});

// DecodeInto for memory the caller owns: `allocate(room)` is called once,
// before any byte is written, for at least `room` bytes (the image's size and
// a few bytes the packet loop may write past its end); the image is written
// there and its size returned. Nothing is allocated when `allocate` throws.
[[nodiscard]] std::int64_t DecodeIntoMemory(const std::uint8_t* packed, std::int64_t size,
                                            const std::function<std::uint8_t*(std::int64_t room)>& allocate);
// Replaces the packed bytes in `packed` with the plain image. Every byte
// sequence decodes: packets are read while the read offset is below size - 4,
// the bytes behind the last packet (the trailer) are skipped unchecked, and a
// literal that runs past the end of the buffer is completed with copies of the
// buffer's last byte.
// `work` is scratch space: the image is built there and handed over, and
// `work` keeps the old memory (empty) for the next command, unless it is
// 64 MiB or more: that goes back to the system, and a new block that large
// is cut to the image's size, so a pane costs about its own size. Progress: one step
// per packet at the read offset after it, then back to 0. Throws OutOfMemory
// with `packed` exactly as it was.
void DecodeImage(ByteBuffer& packed, ByteBuffer& work, const ProgressFn& progress = {});

// The packed file of the `size` image bytes at `image`, by the rules of
// EncodeImage, in `packed`, whose memory is used when it is large enough.
// Throws OutOfMemory.
void EncodeInto(const std::uint8_t* image, std::int64_t size, PackedKind kind, ByteBuffer& packed,
                const ProgressFn& progress = {});

// EncodeInto for memory the caller owns: `allocate(room)` is called once,
// before any byte is written, for at least `room` bytes (the most the image
// can pack to); the packed file is written there and its size returned.
[[nodiscard]] std::int64_t EncodeIntoMemory(const std::uint8_t* image, std::int64_t size, PackedKind kind,
                                            const std::function<std::uint8_t*(std::int64_t room)>& allocate,
                                            const ProgressFn& progress = {});
// Replaces the plain image in `image` with the packed file: packets, then the
// trailer for `kind`. `work` as for DecodeImage. Progress: one step per image
// byte, then back to 0. Throws OutOfMemory with `image` exactly as it was.
void EncodeImage(ByteBuffer& image, PackedKind kind, ByteBuffer& work, const ProgressFn& progress = {});

// DecodeImage on a pane, renamed by DecodedName, with what the packed file's
// end said; its checksum is summed on a second thread beside the decode. On
// OutOfMemory `pane` and `name` are exactly as they were.
PackedEnd DecodePane(ByteBuffer& pane, std::string& name, ByteBuffer& work, const ProgressFn& progress = {});

// EncodeImage on a pane, of the kind its name tells before it is renamed by
// EncodedName. On OutOfMemory `pane` and `name` are exactly as they were.
void EncodePane(ByteBuffer& pane, std::string& name, ByteBuffer& work, const ProgressFn& progress = {});

}  // namespace pkb
