// The core's bulk works over the benchmark images, in process: the
// whole-buffer decode and encode, the scan for the next difference (against a
// copy that differs in its last byte), Find of an absent pattern, the
// checksum chain alone, and value searches for rare ranges through every
// offset (as `find --value ... --all`). The same file is built natively (bench/) and for the
// browser (web/, the portable core and the SIMD128 one) and run under Node,
// so bench/wasm_vs_native.sh can set the three side by side.
//   core_time [MIB [ROUNDS]]   one line per image and work: median ms, MB/s
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "bench/bench_images.h"
#include "bench/median_time.h"
#include "codec/codec.h"
#include "codec/simd_path.h"
#include "hexview/scans.h"
#include "search/substring.h"
#include "search/value_find.h"

using pkb::MedianMilliseconds;

namespace {

// What each timed work gives, so none of it can be left out, and so a run
// that went wrong shows.
volatile std::int64_t sink = 0;

struct ValueWork {
  const char* name;
  pkb::ValueType type;
  const char* range;
};

constexpr pkb::ByteOrder kBe = pkb::ByteOrder::kBig;

// Rare in random bytes, so the time is the search's and not the matches'.
const ValueWork kValueWorks[] = {
    {"value-u16", {2}, "0xDEAD..0xDEAE"},
    {"value-u32", {4}, "0xDEADBE00..0xDEADBEFF"},
    {"value-u32be", {4, false, kBe}, "0xDEADBE00..0xDEADBEFF"},
    {"value-u64", {8}, "0xDEADBEEF00000000..0xDEADBEEFFFFFFFFF"},
    {"value-u64be", {8, false, kBe}, "0xDEADBEEF00000000..0xDEADBEEFFFFFFFFF"},
    {"value-f32", {4, false, pkb::ByteOrder::kLittle, true}, "1e30"},
    {"value-f64", {8, false, pkb::ByteOrder::kLittle, true}, "1e300"},
};

std::int64_t CountValues(const pkb::ByteBuffer& image, const pkb::ValueRange& range) {
  pkb::ValueMatches matches({image.data(), static_cast<std::size_t>(image.size())}, {range, false}, 0);
  std::int64_t count = 0;
  while (matches.Next()) ++count;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t mebibytes = argc > 1 ? std::atoll(argv[1]) : 64;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  const std::int64_t size = mebibytes << 20;
  const std::string_view path = pkb::SimdPathName(pkb::ActiveSimdPath());
  std::printf("# path %.*s, %lld MiB per image, medians of %d\n", static_cast<int>(path.size()), path.data(),
              static_cast<long long>(mebibytes), rounds);
  // Alternating bytes: no long or short run holds them, random bytes almost never.
  const std::uint8_t absent[] = {0xA5, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A,
                                 0xA5, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A};
  const char* const names[] = {"long", "random", "short", "mixed"};
  for (const pkb::ImageClass kind : {pkb::kLongRuns, pkb::kRandom, pkb::kShortRuns, pkb::kMixed}) {
    const pkb::ByteBuffer image = pkb::MakeImage(kind, size);
    pkb::ByteBuffer packed, decoded;
    pkb::EncodeInto(image.data(), image.size(), pkb::PackedKind::kSavedGame, packed);
    pkb::ByteBuffer other = image;
    other.data()[size - 1] ^= 1;
    const auto report = [&](const char* work, double milliseconds) {
      std::printf("%s %s %.2f ms %.0f MB/s\n", names[kind], work, milliseconds,
                  static_cast<double>(size) / 1e3 / milliseconds);
    };
    report("decode", MedianMilliseconds(rounds, [&] {
             pkb::DecodeInto(packed.data(), packed.size(), decoded);
             sink = decoded.size();
           }));
    if (decoded.size() != image.size() || std::memcmp(decoded.data(), image.data(), static_cast<std::size_t>(size)) != 0) {
      std::printf("%s: the decode gave other bytes\n", names[kind]);
      return 1;
    }
    report("encode", MedianMilliseconds(rounds, [&] {
             pkb::EncodeInto(image.data(), image.size(), pkb::PackedKind::kSavedGame, decoded);
             sink = decoded.size();
           }));
    report("scan", MedianMilliseconds(rounds, [&] { sink = pkb::ScanDown(image, other, 0); }));
    report("find", MedianMilliseconds(rounds, [&] {
             sink = pkb::FirstOccurrence(image.data(), image.size(), absent, sizeof absent);
           }));
    report("checksum", MedianMilliseconds(rounds, [&] { sink = pkb::ComputeChecksum(image.data(), image.size()); }));
    for (const ValueWork& work : kValueWorks) {
      const pkb::ValueRange range = *pkb::ReadValueRange(work.range, work.type).range;
      report(work.name, MedianMilliseconds(rounds, [&] { sink = CountValues(image, range); }));
    }
  }
  return 0;
}
