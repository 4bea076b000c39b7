/*
 * Compares two images through their labels in two passes. A visitor walks the layout, reads each
 * leaf from both images and keeps those whose values differ. Those leaves then become byte spans,
 * and the runs of differing bytes are cut by the spans, leaving what no changed leaf explains. The
 * second pass takes the first one's result, so both must be given the same two images. Spans are
 * half open, while runs include their last byte.
 */
#include "labels/label_diff.h"

#include <algorithm>
#include <map>

namespace pkb {

namespace {

class ChangeFinder : public LeafVisitor {
 public:
  ChangeFinder(ImageBytes first, ImageBytes second) : first_(first), second_(second) {}

  void Visit(const Leaf& leaf, std::string_view name) override {
    LeafValue a = ReadLeaf(leaf, first_);
    LeafValue b = ReadLeaf(leaf, second_);
    if (!(a == b)) changed_.push_back({leaf, std::string(name), a, b});
  }

  std::vector<ChangedLeaf> changed_;

 private:
  ImageBytes first_;
  ImageBytes second_;
};

struct Span {
  std::int64_t first;
  std::int64_t end;  // one past the last
};

// The bits of byte `index` of an integer of `format` that `bits` covers.
std::uint8_t MaskOfByte(const ScalarFormat& format, const BitRange& bits, int index) {
  // Bits count from the integer's lowest, so the byte order decides which eight this byte holds.
  // Bits 6 to 9 of a little-endian u16 give 0xC0 for byte 0 and 0x03 for byte 1.
  const int low = 8 * (format.order == ByteOrder::kLittle ? index : format.width - 1 - index);
  std::uint8_t mask = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (low + bit >= bits.first && low + bit <= bits.last) mask = static_cast<std::uint8_t>(mask | (1u << bit));
  return mask;
}

// The bytes that the changed leaves account for, sorted.
std::vector<Span> AccountedSpans(const std::vector<ChangedLeaf>& changed, ImageBytes first, ImageBytes second) {
  std::vector<Span> spans;
  std::map<std::int64_t, std::uint8_t> bit_masks;
  for (const ChangedLeaf& change : changed) {
    const Label& label = change.leaf.label();
    if (!label.bits) {
      spans.push_back({change.leaf.offset, change.leaf.offset + change.leaf.size()});
      continue;
    }
    for (int i = 0; i < change.leaf.shape->format.width; ++i)
      bit_masks[change.leaf.offset + i] |= MaskOfByte(change.leaf.shape->format, *label.bits, i);
  }
  const auto common = static_cast<std::int64_t>(std::min(first.size(), second.size()));
  for (const auto& [offset, mask] : bit_masks) {
    // A leaf that only the longer image holds counts as changed, so its bytes can lie past the
    // shorter one's end.
    if (offset >= common) continue;
    const auto at = static_cast<std::size_t>(offset);
    // With a mask of 0x38, a difference of 0x10 is covered and the byte is accounted for; 0x11
    // leaves bit 0 over, and the byte is still reported.
    if (((first[at] ^ second[at]) & ~mask) == 0) spans.push_back({offset, offset + 1});
  }
  // Bits bytes were added after the whole leaves, and AddOutside needs ascending starts.
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.first < b.first; });
  return spans;
}

// The parts of [run.first, run.last] outside every span of `spans` from `next` on.
void AddOutside(const ByteRun& run, const std::vector<Span>& spans, std::size_t& next, std::vector<ByteRun>& runs) {
  while (next < spans.size() && spans[next].end <= run.first) ++next;
  std::int64_t from = run.first;
  // Run 10-20 with spans [12, 15) and [18, 25) gives 10-11 and 15-17. Spans may overlap, so `from`
  // only moves forward.
  for (std::size_t i = next; i < spans.size() && spans[i].first <= run.last && from <= run.last; ++i) {
    if (spans[i].first > from) runs.push_back({from, spans[i].first - 1});
    from = std::max(from, spans[i].end);
  }
  if (from <= run.last) runs.push_back({from, run.last});
}

}  // namespace

std::vector<ChangedLeaf> ChangedLeaves(const LeafLayout& layout, ImageBytes first, ImageBytes second) {
  ChangeFinder finder(first, second);
  layout.Walk(finder);
  return std::move(finder.changed_);
}

std::vector<ByteRun> UnaccountedRuns(const std::vector<ChangedLeaf>& changed, ImageBytes first, ImageBytes second) {
  const std::vector<Span> spans = AccountedSpans(changed, first, second);
  const std::size_t common = std::min(first.size(), second.size());
  std::vector<ByteRun> runs;
  std::size_t next_span = 0;
  std::size_t at = 0;
  while (at < common) {
    at = static_cast<std::size_t>(std::mismatch(first.begin() + static_cast<std::ptrdiff_t>(at),
                                                first.begin() + static_cast<std::ptrdiff_t>(common),
                                                second.begin() + static_cast<std::ptrdiff_t>(at))
                                      .first -
                                  first.begin());
    if (at == common) break;
    std::size_t end = at;
    while (end < common && first[end] != second[end]) ++end;
    AddOutside({static_cast<std::int64_t>(at), static_cast<std::int64_t>(end) - 1}, spans, next_span, runs);
    at = end;
  }
  return runs;
}

}  // namespace pkb
