#include <bit>
#include <initializer_list>
#include <iterator>
#include <utility>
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

// The chain without a rotation per byte, where no single instruction adds
// into the low byte (WebAssembly): the sum is held rotated left by 24, so the
// first byte's field lies at bits 24 to 31 and each next byte's 3 bits lower,
// down to bits 0 to 7 for the ninth; a byte is added into its field with the
// carry out of the field dropped, and one rotation per nine bytes sets the
// sum back to the first field's place. Three steps a byte on the chain
// instead of four: 64 MiB summed in 45 ms instead of 75 under Node.
constexpr int kFramedBytes = 9;
constexpr int kFirstField = 24;
static_assert(kFirstField == kChecksumRotation * (kFramedBytes - 1));

template <int kAt>
[[gnu::always_inline]] constexpr std::uint32_t AddIntoField(std::uint32_t sum, std::uint8_t byte) {
  constexpr std::uint32_t kField = kLowByte << kAt;
  return (sum & ~kField) | ((sum + (std::uint32_t{byte} << kAt)) & kField);
}

template <std::size_t... kByte>
[[gnu::always_inline]] constexpr std::uint32_t AddFramed(std::uint32_t sum, const std::uint8_t* bytes,
                                                         std::index_sequence<kByte...>) {
  ((sum = AddIntoField<kFirstField - kChecksumRotation * static_cast<int>(kByte)>(sum, bytes[kByte])), ...);
  return sum;
}

constexpr std::uint32_t ContinueChecksumFramed(std::uint32_t checksum, const std::uint8_t* bytes, std::int64_t count) {
  std::int64_t i = 0;
  if (count >= kFramedBytes) {
    std::uint32_t sum = std::rotl(checksum, kFirstField);
    for (; i + kFramedBytes <= count; i += kFramedBytes)
      sum = std::rotl(AddFramed(sum, bytes + i, std::make_index_sequence<kFramedBytes>{}),
                      kFirstField + kChecksumRotation);
    checksum = std::rotr(sum, kFirstField);
  }
  for (; i < count; ++i) checksum = ChecksumStep(checksum, bytes[i]);
  return checksum;
}

// The framed chain gives the step's sums, for every count up to four frames
// and every carry, on every platform.
constexpr bool FramedAgreesWithSteps() {
  std::uint8_t bytes[4 * kFramedBytes + 1] = {};
  for (std::size_t i = 0; i < std::size(bytes); ++i) bytes[i] = static_cast<std::uint8_t>(0xF7 - 37 * i);
  for (std::int64_t count = 0; count <= static_cast<std::int64_t>(std::size(bytes)); ++count) {
    std::uint32_t stepped = 0xFFFFFF80U;
    for (std::int64_t i = 0; i < count; ++i) stepped = ChecksumStep(stepped, bytes[i]);
    if (ContinueChecksumFramed(0xFFFFFF80U, bytes, count) != stepped) return false;
  }
  return true;
}
static_assert(FramedAgreesWithSteps());

}  // namespace

std::uint32_t ComputeChecksum(const std::uint8_t* bytes, std::int64_t count) {
  return ContinueChecksum(0, bytes, count);
}

std::uint32_t ContinueChecksum(std::uint32_t checksum, const std::uint8_t* bytes, std::int64_t count) {
#if defined(__x86_64__)
  for (std::int64_t i = 0; i < count; ++i) {
    // An add into the low byte register is the add without the carry: two
    // instructions per byte in the chain, half what compilers make of
    // ChecksumStep.
    asm("addb %b1, %b0\n\troll %2, %0" : "+r"(checksum) : "r"(bytes[i]), "I"(kChecksumRotation) : "cc");
  }
  return checksum;
#else
  return ContinueChecksumFramed(checksum, bytes, count);
#endif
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
