// IPS: "PATCH", records of a 3-byte offset and a 2-byte size (big-endian)
// with their bytes, or a size of 0 and a run of one byte; "EOF", and where
// three more bytes follow, the size to cut the result to.
#pragma once

#include <cstdint>
#include <optional>

#include "base/byte_buffer.h"

namespace pkb {

// Offsets end below 16 MiB.
constexpr std::int64_t kIpsOffsetLimit = std::int64_t{1} << 24;
// A record starting here would read as the end marker, "EOF".
constexpr std::int64_t kIpsEndMarkerOffset = 0x454F46;

struct IpsSummary {
  std::int64_t records = 0;
  std::optional<std::int64_t> truncated_to;
};
// Throws PatchError kBroken for anything but a whole IPS patch.
[[nodiscard]] IpsSummary ReadIpsSummary(const ByteBuffer& patch);

// Throws PatchError kBroken.
[[nodiscard]] ByteBuffer ApplyIps(const ByteBuffer& patch, const ByteBuffer& source);

// Throws PatchError kTooLarge when a change or the cut lies at 16 MiB or past.
[[nodiscard]] ByteBuffer CreateIps(const ByteBuffer& source, const ByteBuffer& target);

}  // namespace pkb
