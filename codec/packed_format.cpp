#include <bit>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <type_traits>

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
// The second byte meets 0x7F8: 0xF8 + 0xFF is 0x1F7, the carry is dropped to leave 0x7F7, and
// rotating gives 0x3FB8.
static_assert(ChecksumOf({0xFF, 0xFF}) == 0x3FB8);

// The step backwards: the rotation undone, then the byte taken off the low 8 bits.
constexpr std::uint32_t ChecksumStepBack(std::uint32_t checksum, std::uint8_t byte) {
  checksum = std::rotr(checksum, kChecksumRotation);
  return (checksum & ~kLowByte) | ((checksum - byte) & kLowByte);
}
static_assert(ChecksumStepBack(ChecksumStep(0x89ABCDEF, 0xFE), 0xFE) == 0x89ABCDEF);
static_assert(ChecksumStepBack(ChecksumOf({0xFF, 0xFF}), 0xFF) == ChecksumOf({0xFF}));

// The chain with one add a byte on its path, where the add into the low byte
// and the rotation are two on x86 and four in WebAssembly, which has no add
// into a low byte (64 MiB summed in 19 ms there instead of 45). Each byte is added into the sum's low byte,
// its field; call f[t] byte t's field after the add. Before it, the field's
// bits 3 to 7 are f[t - 1]'s bits 0 to 4, rotated up by 3, and its bits 0 to
// 2 are f[t - 9]'s bits 5 to 7, which no byte in between wrote, so
//   f[t] = 8 * f[t - 1] + (f[t - 9] >> 5) + byte[t]   (mod 256),
// an add and a shifted add (one lea) on the chain, the rest beside it.
// The sum itself is f[t] at bits 3 to 10 and the top three bits of
// f[t - 1] to f[t - 8] at the places above, three bits apart, wrapping round
// to bits 0 to 2. The fields are kept with whatever lies above their low 8
// bits, which no low bit depends on.
constexpr int kLaggedBytes = 9;

[[gnu::always_inline]] constexpr std::uint32_t NextField(std::uint32_t last, std::uint32_t ninth_last,
                                                         std::uint8_t byte) {
  std::uint32_t beside = ((ninth_last >> 5) & 7) + byte;
  // Summed before it meets the chain: the compiler would otherwise add the
  // byte to 8 * last first and put two adds a byte on the chain again.
#if defined(__x86_64__)
  if (!std::is_constant_evaluated()) asm("" : "+r"(beside));
#endif
  return 8 * last + beside;
}

// Where the top three bits of the field written k bytes before the last go.
constexpr int TopBitsPlace(int k) { return (kChecksumRotation * k + 8) % 32; }

constexpr std::uint32_t ContinueChecksumLagged(std::uint32_t checksum, const std::uint8_t* bytes,
                                               std::int64_t count) {
  std::int64_t i = 0;
  if (count >= kLaggedBytes) {
    // f0 to f8: the fields of the nine bytes before the next, the oldest
    // first; of all but the last only the top three bits count.
    const auto top_bits = [checksum](int k) { return ((checksum >> TopBitsPlace(k)) & 7) << 5; };
    std::uint32_t f0 = top_bits(8), f1 = top_bits(7), f2 = top_bits(6), f3 = top_bits(5), f4 = top_bits(4);
    std::uint32_t f5 = top_bits(3), f6 = top_bits(2), f7 = top_bits(1), f8 = checksum >> 3;
    for (; i + kLaggedBytes <= count; i += kLaggedBytes) {
      f0 = NextField(f8, f0, bytes[i]);
      f1 = NextField(f0, f1, bytes[i + 1]);
      f2 = NextField(f1, f2, bytes[i + 2]);
      f3 = NextField(f2, f3, bytes[i + 3]);
      f4 = NextField(f3, f4, bytes[i + 4]);
      f5 = NextField(f4, f5, bytes[i + 5]);
      f6 = NextField(f5, f6, bytes[i + 6]);
      f7 = NextField(f6, f7, bytes[i + 7]);
      f8 = NextField(f7, f8, bytes[i + 8]);
    }
    const std::uint32_t older[] = {f7, f6, f5, f4, f3, f2, f1, f0};
    checksum = (f8 & kLowByte) << 3;
    for (int k = 1; k <= 8; ++k) checksum |= ((older[k - 1] >> 5) & 7) << TopBitsPlace(k);
  }
  for (; i < count; ++i) checksum = ChecksumStep(checksum, bytes[i]);
  return checksum;
}

// The lagged chain gives the step's sums, for every count up to four rounds
// of nine and from sums with every bit set and cleared.
constexpr bool LaggedAgreesWithSteps() {
  std::uint8_t bytes[4 * kLaggedBytes + 1] = {};
  for (std::size_t i = 0; i < std::size(bytes); ++i) bytes[i] = static_cast<std::uint8_t>(0xF7 - 37 * i);
  for (const std::uint32_t start : {0U, 0xFFFFFFFFU, 0x89ABCDEFU, 0x76543210U})
    for (std::int64_t count = 0; count <= static_cast<std::int64_t>(std::size(bytes)); ++count) {
      std::uint32_t stepped = start;
      for (std::int64_t i = 0; i < count; ++i) stepped = ChecksumStep(stepped, bytes[i]);
      if (ContinueChecksumLagged(start, bytes, count) != stepped) return false;
    }
  return true;
}
static_assert(LaggedAgreesWithSteps());

}  // namespace

std::uint32_t ComputeChecksum(const std::uint8_t* bytes, std::int64_t count) {
  return ContinueChecksum(0, bytes, count);
}

std::uint32_t ContinueChecksum(std::uint32_t checksum, const std::uint8_t* bytes, std::int64_t count) {
  return ContinueChecksumLagged(checksum, bytes, count);
}

std::uint32_t ChecksumWithout(std::uint32_t checksum, const std::uint8_t* last_bytes, std::int64_t count) {
  for (std::int64_t i = count - 1; i >= 0; --i) checksum = ChecksumStepBack(checksum, last_bytes[i]);
  return checksum;
}

PackedKind KindOfName(const std::string& name) {
  // The three characters right after the dot; "X.TD" is too short to be one.
  const std::string extension = UpperCase(Extension(name));
  // The strict comparison leaves room for the dot. Characters after the three are ignored, so
  // ".TD4DECODED" still counts as a track design.
  const bool track_design = extension.size() > kTrackDesignExtension.size() &&
                            extension.compare(1, kTrackDesignExtension.size(), kTrackDesignExtension) == 0;
  return track_design ? PackedKind::kTrackDesign : PackedKind::kSavedGame;
}

std::uint32_t TrailerFor(std::uint32_t checksum, PackedKind kind) {
  return kind == PackedKind::kTrackDesign ? checksum - kTrailerAdjustment : checksum + kTrailerAdjustment;
}

std::uint32_t LoadTrailer(const std::uint8_t* bytes) {
  std::uint32_t trailer = 0;
  // Goes from the last byte down, so the first byte ends up lowest: 98 DD and then zeros load as
  // 0xDD98 on any host.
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

// Empty when the trailer fits neither kind.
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

// A name without the decoded suffix stays as it is, while "X.TD4DECODED" becomes "X.TD4ENCODED",
// not "X.TD4".
std::string EncodedName(const std::string& name) {
  if (!ExtensionEndsWith(name, kDecodedSuffix)) return name;
  return name.substr(0, name.size() - kDecodedSuffix.size()).append(kEncodedSuffix);
}

}  // namespace pkb
