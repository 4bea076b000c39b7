// Pairs of images as people make them from one another: bytes changed here
// and there, blocks inserted and removed, the end grown or cut; and a BPS
// applier written straight from the format's description, one byte at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace pkb::testing {

enum class PairEdit { kChanges, kInsertions, kDeletions, kGrowth, kShrinking, kAll };

// A source of `size` bytes that repeat now and then (as a saved game's
// records do), and a target made from it by `edit`.
inline std::pair<Bytes, Bytes> RandomPair(std::mt19937& random, std::size_t size, PairEdit edit) {
  Bytes source(size);
  for (std::size_t i = 0; i < size; ++i)
    source[i] = random() % 4 == 0 ? static_cast<std::uint8_t>(random()) : static_cast<std::uint8_t>(i / 8 % 7);
  Bytes target = source;
  const auto place = [&] { return target.empty() ? 0 : random() % (target.size() + 1); };
  const auto block = [&] {
    Bytes bytes(1 + random() % 24);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
  };
  const auto pick = [&](PairEdit one) { return edit == one || (edit == PairEdit::kAll && random() % 2 == 0); };
  const int edits = 1 + static_cast<int>(random() % 6);
  for (int i = 0; i < edits; ++i) {
    if (pick(PairEdit::kChanges) && !target.empty()) target[random() % target.size()] ^= 0x5A;
    if (pick(PairEdit::kInsertions)) {
      const Bytes inserted = block();
      target.insert(target.begin() + static_cast<std::ptrdiff_t>(place()), inserted.begin(), inserted.end());
    }
    if (pick(PairEdit::kDeletions) && !target.empty()) {
      const std::size_t at = random() % target.size();
      const std::size_t count = std::min<std::size_t>(1 + random() % 24, target.size() - at);
      target.erase(target.begin() + static_cast<std::ptrdiff_t>(at),
                   target.begin() + static_cast<std::ptrdiff_t>(at + count));
    }
  }
  if (pick(PairEdit::kGrowth)) {
    const Bytes tail = block();
    target.insert(target.end(), tail.begin(), tail.end());
  }
  if (pick(PairEdit::kShrinking)) target.resize(target.size() - std::min<std::size_t>(target.size(), 1 + random() % 24));
  return {source, target};
}

// The BPS target of `patch` over `source`, by the format's own loop; nothing
// for a patch it cannot read. Checks no CRC-32.
inline std::optional<Bytes> ReferenceBpsApply(const Bytes& patch, const Bytes& source) {
  std::size_t at = 4;
  const std::size_t end = patch.size() - 12;
  const auto number = [&]() -> std::uint64_t {
    std::uint64_t data = 0, shift = 1;
    for (;;) {
      const std::uint8_t x = patch.at(at++);
      data += (x & 0x7F) * shift;
      if (x & 0x80) return data;
      shift <<= 7;
      data += shift;
    }
  };
  if (patch.size() < 19 || std::string(patch.begin(), patch.begin() + 4) != "BPS1") return std::nullopt;
  const std::uint64_t source_size = number(), target_size = number(), metadata_size = number();
  if (source_size != source.size()) return std::nullopt;
  at += metadata_size;
  Bytes target;
  std::int64_t source_offset = 0, target_offset = 0;
  while (at < end) {
    const std::uint64_t data = number();
    const std::uint64_t command = data & 3, length = (data >> 2) + 1;
    for (std::uint64_t i = 0; i < length; ++i) {
      if (command == 0) target.push_back(source.at(target.size()));
      if (command == 1) target.push_back(patch.at(at++));
    }
    if (command >= 2) {
      const std::uint64_t offset = number();
      std::int64_t& cursor = command == 2 ? source_offset : target_offset;
      cursor += (offset & 1 ? -1 : 1) * static_cast<std::int64_t>(offset >> 1);
      for (std::uint64_t i = 0; i < length; ++i)
        target.push_back(command == 2 ? source.at(static_cast<std::size_t>(cursor++))
                                      : target.at(static_cast<std::size_t>(cursor++)));
    }
  }
  if (target.size() != target_size) return std::nullopt;
  return target;
}

}  // namespace pkb::testing
