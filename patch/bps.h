// BPS: "BPS1", the source, target and metadata sizes, the metadata, actions,
// and the CRC-32s of the source, the target and the patch before them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_buffer.h"

namespace pkb {

// Numbers are written 7 bits a byte, least significant first, the high bit
// set on the last byte, and one taken off after each byte that is not last,
// so that every value has one spelling: 0 -> 80, 127 -> FF, 128 -> 00 80.
void WriteBpsNumber(ByteBuffer& out, std::uint64_t value);
// The number at `at`, which moves past it; nothing when it runs past `end`
// or past 2^64 - 1.
[[nodiscard]] std::optional<std::uint64_t> ReadBpsNumber(const std::uint8_t*& at, const std::uint8_t* end);

struct BpsHeader {
  std::int64_t source_size = 0, target_size = 0;
  std::string metadata;
  std::uint32_t source_crc = 0, target_crc = 0;
  std::int64_t actions = 0;
  std::int64_t actions_begin = 0;  // offset of the first action in the patch
};

// The header of a patch whose CRC-32 holds and whose every action stays
// inside the source and the target and ends exactly at the target's size.
// Throws PatchError kBroken.
[[nodiscard]] BpsHeader ReadBpsHeader(const ByteBuffer& patch);

// The actions of a patch read by ReadBpsHeader, run over a source of the
// header's size; the CRC-32s are the caller's to check.
[[nodiscard]] ByteBuffer BuildBpsTarget(const ByteBuffer& patch, const BpsHeader& header, const ByteBuffer& source);

// Checks the source's size and CRC-32, builds the target and checks its
// CRC-32. Throws PatchError (kBroken, kWrongBase).
[[nodiscard]] ByteBuffer ApplyBps(const ByteBuffer& patch, const ByteBuffer& source);

// A stretch of the target that is a copy of the source.
struct SourceMatch {
  std::int64_t target = 0;
  std::int64_t source = 0;
  std::int64_t length = 0;
};

// The copies CreateBps makes, in target order; the target's other bytes are new.
[[nodiscard]] std::vector<SourceMatch> MatchSource(const ByteBuffer& source, const ByteBuffer& target);

// A patch that copies from anywhere in the source: an inserted or removed
// block, or a shifted tail, costs a few bytes.
[[nodiscard]] ByteBuffer CreateBps(const ByteBuffer& source, const ByteBuffer& target, const std::string& metadata);

}  // namespace pkb
