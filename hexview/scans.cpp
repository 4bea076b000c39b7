/*
 * Finds where two buffers differ or agree, and where a run of zeros ends, by testing whole blocks
 * first and single bytes only where a block fails the test. The two block searches return an
 * address or kNotFound, and the functions above them turn that into a row's base, an end bound or
 * an unchanged view offset. ScanDown, ScanUp and ForEachDifferingRun stay within the bytes both
 * panes have; the other comparisons trust the caller's bounds. SkipOverZeros reads the left pane
 * alone, and also moves its position and reports progress.
 */
#include "hexview/scans.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

#include "hexview/page_model.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace pkb {

namespace {

// Blocks are compared whole with memcmp; only the block that holds the byte
// sought is looked at byte by byte.
constexpr std::int64_t kBlockBytes = 64 * 1024;
// Below every address, so that a find at address 0 is not taken for none.
constexpr std::int64_t kNotFound = -1;
// Common starts and ends go by small chunks, so that a difference is never far from where memcmp stopped.
constexpr std::int64_t kCompareChunk = 64;

#if defined(__wasm_simd128__)
// WebAssembly's memcmp is the C library's, compiled without SIMD128; 64 bytes
// a step, one test for four vectors, is several times faster there.
bool BlocksEqual(const std::uint8_t* a, const std::uint8_t* b, std::int64_t count) {
  constexpr std::int64_t kVector = 16;
  std::int64_t at = 0;
  // Takes whole 64-byte steps only, so no load reaches past count. Of 100 bytes, one step covers
  // 64 and the memcmp below the last 36.
  for (; at + 4 * kVector <= count; at += 4 * kVector) {
    v128_t differ = wasm_v128_xor(wasm_v128_load(a + at), wasm_v128_load(b + at));
    for (std::int64_t i = kVector; i < 4 * kVector; i += kVector)
      differ = wasm_v128_or(differ, wasm_v128_xor(wasm_v128_load(a + at + i), wasm_v128_load(b + at + i)));
    if (wasm_v128_any_true(differ)) return false;
  }
  return std::memcmp(a + at, b + at, static_cast<std::size_t>(count - at)) == 0;
}
#else
bool BlocksEqual(const std::uint8_t* a, const std::uint8_t* b, std::int64_t count) {
  return std::memcmp(a, b, static_cast<std::size_t>(count)) == 0;
}
#endif

// Every byte equal to the first, and the first zero: one stream through
// memory, as fast as a memchr over the block.
bool AllZero(const std::uint8_t* bytes, std::int64_t count) {
  // Compares the block with itself shifted by one byte, so that each byte must equal its
  // neighbour. The count must be at least 1; at 1 the first test alone decides.
  return bytes[0] == 0 && BlocksEqual(bytes, bytes + 1, count - 1);
}

// The first address in [from, to) where the two differ.
std::int64_t FirstDifferingByte(const std::uint8_t* a, const std::uint8_t* b, std::int64_t from, std::int64_t to) {
  for (std::int64_t block = from; block < to; block += kBlockBytes) {
    const std::int64_t count = std::min(kBlockBytes, to - block);
    if (BlocksEqual(a + block, b + block, count)) continue;
    // The block is known to differ, so mismatch stops inside it. Subtracting a, not the block's
    // start, gives the address in the buffer.
    return std::mismatch(a + block, a + block + count, b + block).first - a;
  }
  return kNotFound;
}

// The last address in [0, to) where the two differ.
std::int64_t LastDifference(const std::uint8_t* a, const std::uint8_t* b, std::int64_t to) {
  for (std::int64_t end = to; end > 0; end -= kBlockBytes) {
    // Blocks are laid from the end backwards, so the short one, if there is one, starts at address
    // 0.
    const std::int64_t block = std::max<std::int64_t>(end - kBlockBytes, 0);
    if (BlocksEqual(a + block, b + block, end - block)) continue;
    const auto reversed = std::mismatch(std::make_reverse_iterator(a + end), std::make_reverse_iterator(a + block),
                                        std::make_reverse_iterator(b + end));
    // The base of a reverse iterator is one past the byte it stands for: a difference at address 5
    // has its base at 6, hence the 1 taken off.
    return reversed.first.base() - a - 1;
  }
  return kNotFound;
}

}  // namespace

std::int64_t FirstDifference(const ByteBuffer& left, const ByteBuffer& right, std::int64_t from, std::int64_t to) {
  const std::int64_t found = FirstDifferingByte(left.data(), right.data(), from, to);
  // Callers get the end of the range when nothing differs, so they can use the result as a bound
  // without a check.
  return found == kNotFound ? to : found;
}

std::int64_t EqualPrefix(const std::uint8_t* a, const std::uint8_t* b, std::int64_t count) {
  // With the first difference at 70, the chunk loop stops at 64 and the byte loop goes on to 70.
  // The byte loop also takes a tail shorter than a chunk.
  std::int64_t at = 0;
  while (at + kCompareChunk <= count && BlocksEqual(a + at, b + at, kCompareChunk)) at += kCompareChunk;
  while (at < count && a[at] == b[at]) ++at;
  return at;
}

std::int64_t EqualSuffix(const std::uint8_t* a, const std::uint8_t* b, std::int64_t count) {
  std::int64_t end = count;
  while (end >= kCompareChunk && BlocksEqual(a + end - kCompareChunk, b + end - kCompareChunk, kCompareChunk))
    end -= kCompareChunk;
  while (end > 0 && a[end - 1] == b[end - 1]) --end;
  // A length, not an address: of 100 bytes whose last difference is at 90, end stops at 91 and 9
  // are equal.
  return count - end;
}

std::int64_t ScanDown(const ByteBuffer& left, const ByteBuffer& right, std::int64_t view_offset) {
  // Begins just below the page on view, so differences already shown are passed over: offset 0x1F3
  // starts the scan at 0x2F0.
  const std::int64_t start = PageBase(view_offset) + kPageBytes;
  const std::int64_t common = std::min(left.size(), right.size());
  if (start >= common) return view_offset;
  const std::int64_t found = FirstDifferingByte(left.data(), right.data(), start, common);
  // Without a difference the view goes to the row of the last common byte: 1000 common bytes give
  // 992.
  return PageBase(found == kNotFound ? common - 1 : found);
}

std::int64_t ScanUp(const ByteBuffer& left, const ByteBuffer& right, std::int64_t view_offset) {
  const std::int64_t common = std::min(left.size(), right.size());
  // Only addresses above the page are searched, cut to the common bytes when the view lies beyond
  // the shorter pane.
  const std::int64_t end = std::min(PageBase(view_offset), common);
  if (end <= 0) return view_offset;
  const std::int64_t found = LastDifference(left.data(), right.data(), end);
  return found == kNotFound ? 0 : PageBase(found);
}

std::int64_t SkipOverZeros(ByteBuffer& left, std::int64_t view_offset, const ProgressFn& progress) {
  const std::int64_t size = left.size();
  const std::uint8_t* bytes = left.data();
  ProgressCounter counter(progress);
  // Stands when only zeros remain; a non-zero byte replaces it below.
  std::int64_t landing = PageBase(size);
  const std::int64_t start = std::min(PageBase(view_offset) + kPageBytes, size);
  for (std::int64_t block = start; block < size; block += kBlockBytes) {
    const std::int64_t count = std::min(kBlockBytes, size - block);
    if (AllZero(bytes + block, count)) {
      counter.StepBytes(count, block + count, size);
      left.Seek(block + count);
      continue;
    }
    const std::int64_t found =
        std::find_if(bytes + block, bytes + block + count, [](std::uint8_t b) { return b != 0; }) - bytes;
    // The non-zero byte itself counts as read: found at 300 in a block from 256, it makes 45
    // bytes, and the position becomes 301.
    counter.StepBytes(found - block + 1, found + 1, size);
    left.Seek(found + 1);
    landing = PageBase(found);
    break;
  }
  counter.Finish();
  return landing;
}

void ForEachDifferingRun(const ByteBuffer& left, const ByteBuffer& right, std::int64_t from, std::int64_t to,
                         const std::function<bool(const ByteRun&)>& handler) {
  const std::uint8_t* a = left.data();
  const std::uint8_t* b = right.data();
  // Keeps both reads inside their buffers, whatever end the caller gives.
  to = std::min({to, left.size(), right.size()});
  for (std::int64_t first = FirstDifference(left, right, std::min(from, to), to); first < to;) {
    // With not_equal_to, mismatch stops at the first pair that is equal, which is the end of the
    // run, or at `to`.
    const std::int64_t end = std::mismatch(a + first, a + to, b + first, std::not_equal_to<>()).first - a;
    // The run's last address is inclusive: differences at 5, 6 and 7 make end 8 and hand over 5
    // and 7. A false from the handler ends the walk.
    if (!handler({first, end - 1})) return;
    first = FirstDifference(left, right, end, to);
  }
}

}  // namespace pkb
