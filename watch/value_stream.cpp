#include "watch/value_stream.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace pkb {

namespace {

constexpr std::int64_t kWordBits = 64;

// One version's window: the bytes from the step's first offset on.
struct Window {
  std::vector<std::uint8_t> bytes;
  std::int64_t held = 0;
};

// Fills the window up to its size; false when the version ended first.
bool Fill(const StreamReader& read, Window& window) {
  const auto size = static_cast<std::int64_t>(window.bytes.size());
  while (window.held < size) {
    const std::int64_t got = read(window.bytes.data() + window.held, size - window.held);
    if (got == 0) return false;
    window.held += got;
  }
  return true;
}

// Every one of the first `count` offsets a candidate.
void SetFirst(std::vector<std::uint64_t>& bits, std::int64_t count) {
  const std::int64_t whole = count / kWordBits;
  std::fill(bits.begin(), bits.begin() + whole, ~std::uint64_t{0});
  std::fill(bits.begin() + whole, bits.end(), 0);
  if (count % kWordBits != 0) bits[static_cast<std::size_t>(whole)] = (std::uint64_t{1} << (count % kWordBits)) - 1;
}

}  // namespace

bool SearchInStep(const std::vector<StreamReader>& versions, const StepSearch& search, const StepCandidateFn& found,
                  std::int64_t block_bytes) {
  assert(!versions.empty() && block_bytes > 0 && block_bytes % kWordBits == 0);
  assert(search.condition || versions.size() == 1);
  const int width = search.type.width;
  const std::size_t count_of_versions = versions.size();
  std::vector<Window> windows(count_of_versions);
  for (Window& window : windows) window.bytes.resize(static_cast<std::size_t>(block_bytes + width - 1));
  std::vector<std::uint64_t> bits(static_cast<std::size_t>(block_bytes / kWordBits));
  std::vector<const std::uint8_t*> values(count_of_versions);
  bool any = false;
  for (std::int64_t first = 0;; first += block_bytes) {
    bool full = true;
    std::int64_t held = block_bytes + width - 1;
    for (std::size_t v = 0; v < count_of_versions; ++v) {
      full = Fill(versions[v], windows[v]) && full;
      held = std::min(held, windows[v].held);
    }
    const std::int64_t count = std::min(block_bytes, held - width + 1);
    if (count <= 0) return any;
    SetFirst(bits, count);
    if (search.start) {
      const std::uint8_t* bytes = windows[0].bytes.data();
      NarrowCandidateBits(search.type, bytes, bytes, count, {ValueRule::kEquals, *search.start}, bits.data());
    }
    for (std::size_t v = 1; v < count_of_versions; ++v)
      NarrowCandidateBits(search.type, windows[v - 1].bytes.data(), windows[v].bytes.data(), count, *search.condition,
                          bits.data());
    for (std::size_t w = 0; w < bits.size(); ++w)
      for (std::uint64_t left = bits[w]; left != 0; left &= left - 1) {
        const std::int64_t at = static_cast<std::int64_t>(w) * kWordBits + std::countr_zero(left);
        for (std::size_t v = 0; v < count_of_versions; ++v) values[v] = windows[v].bytes.data() + at;
        found(first + at, values);
        any = true;
      }
    if (!full) return any;
    // The last width - 1 bytes start the next step's values.
    for (Window& window : windows) {
      std::memmove(window.bytes.data(), window.bytes.data() + block_bytes, static_cast<std::size_t>(width - 1));
      window.held = width - 1;
    }
  }
}

}  // namespace pkb
