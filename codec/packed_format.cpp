#include <bit>
#include <initializer_list>
#include <string_view>

#include "base/file_names.h"
#include "codec/codec.h"

namespace pkb {

namespace {

constexpr std::string_view kDecodedSuffix = "DECODED";
constexpr std::string_view kEncodedSuffix = "ENCODED";
constexpr std::string_view kTrackDesignExtension = "TD4";
constexpr std::uint32_t kLowByte = 0xFF;
constexpr int kChecksumRotation = 3;

constexpr std::uint32_t ChecksumStep(std::uint32_t checksum, std::uint8_t byte) {
  checksum = (checksum & ~kLowByte) | ((checksum + byte) & kLowByte);
  return std::rotl(checksum, kChecksumRotation);
}

// The step is compiled on every platform and checked here, even where the
// loop does without it.
constexpr std::uint32_t ChecksumOf(std::initializer_list<std::uint8_t> bytes) {
  std::uint32_t checksum = 0;
  for (const std::uint8_t byte : bytes) checksum = ChecksumStep(checksum, byte);
  return checksum;
}
static_assert(ChecksumOf({0x61, 0x62, 0x63}) == 0xDD98);
static_assert(ChecksumOf({0xFF, 0xFF}) == 0x3FB8);

// The step backwards: the rotation undone, then the byte taken off the low 8 bits.
constexpr std::uint32_t ChecksumStepBack(std::uint32_t checksum, std::uint8_t byte) {
  checksum = std::rotr(checksum, kChecksumRotation);
  return (checksum & ~kLowByte) | ((checksum - byte) & kLowByte);
}
static_assert(ChecksumStepBack(ChecksumStep(0x89ABCDEF, 0xFE), 0xFE) == 0x89ABCDEF);
static_assert(ChecksumStepBack(ChecksumOf({0xFF, 0xFF}), 0xFF) == ChecksumOf({0xFF}));

}  // namespace

std::uint32_t ComputeChecksum(const std::uint8_t* bytes, std::int64_t count) {
  return ContinueChecksum(0, bytes, count);
}

std::uint32_t ContinueChecksum(std::uint32_t checksum, const std::uint8_t* bytes, std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) {
#if defined(__x86_64__)
    // An add into the low byte register is the add without the carry: two
    // instructions per byte in the chain, half what compilers make of
    // ChecksumStep.
    asm("addb %b1, %b0\n\troll %2, %0" : "+r"(checksum) : "r"(bytes[i]), "I"(kChecksumRotation) : "cc");
#else
    checksum = ChecksumStep(checksum, bytes[i]);
#endif
  }
  return checksum;
}

std::uint32_t ChecksumWithout(std::uint32_t checksum, const std::uint8_t* last_bytes, std::int64_t count) {
  for (std::int64_t i = count - 1; i >= 0; --i) checksum = ChecksumStepBack(checksum, last_bytes[i]);
  return checksum;
}

PackedKind KindOfName(const std::string& name) {
  // The three characters right after the dot; "X.TD" is too short to be one.
  const std::string extension = UpperCase(Extension(name));
  const bool track_design = extension.size() > kTrackDesignExtension.size() &&
                            extension.compare(1, kTrackDesignExtension.size(), kTrackDesignExtension) == 0;
  return track_design ? PackedKind::kTrackDesign : PackedKind::kSavedGame;
}

std::uint32_t TrailerFor(std::uint32_t checksum, PackedKind kind) {
  return kind == PackedKind::kTrackDesign ? checksum - kTrailerAdjustment : checksum + kTrailerAdjustment;
}

std::uint32_t LoadTrailer(const std::uint8_t* bytes) {
  std::uint32_t trailer = 0;
  for (std::int64_t i = kTrailerSize - 1; i >= 0; --i) trailer = trailer << 8 | bytes[i];
  return trailer;
}

void StoreTrailer(std::uint32_t trailer, std::uint8_t* bytes) {
  for (std::int64_t i = 0; i < kTrailerSize; ++i, trailer >>= 8) bytes[i] = static_cast<std::uint8_t>(trailer);
}

std::optional<std::uint32_t> StoredTrailer(const ByteBuffer& packed) {
  if (packed.size() < kTrailerSize) return std::nullopt;
  return LoadTrailer(packed.data() + packed.size() - kTrailerSize);
}

std::optional<PackedKind> KindOfTrailer(std::uint32_t trailer, std::uint32_t checksum) {
  for (const PackedKind kind : {PackedKind::kSavedGame, PackedKind::kTrackDesign})
    if (TrailerFor(checksum, kind) == trailer) return kind;
  return std::nullopt;
}

std::string DecodedName(const std::string& name) {
  std::string decoded = name;
  if (ExtensionEndsWith(name, kEncodedSuffix)) decoded.resize(decoded.size() - kEncodedSuffix.size());
  return decoded.append(kDecodedSuffix);
}

std::string EncodedName(const std::string& name) {
  if (!ExtensionEndsWith(name, kDecodedSuffix)) return name;
  return name.substr(0, name.size() - kDecodedSuffix.size()).append(kEncodedSuffix);
}

}  // namespace pkb
