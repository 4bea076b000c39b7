// The text patch: "PKB RLE patch 1", an optional "size OLD NEW" (decimal),
// then a line a run, "OFFSET: OLD -> NEW" (hex offset, bytes as hex pairs),
// '#' starting a comment. It applies to any file whose bytes at each OFFSET
// are OLD: each run's OLD bytes are replaced by its NEW ones, so a run whose
// two sides differ in length grows or shrinks the file there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_buffer.h"

namespace pkb {

inline constexpr std::string_view kTextPatchFirstLine = "PKB RLE patch 1";

struct TextPatchRun {
  int line = 0;  // counted from 1
  std::int64_t offset = 0;
  std::vector<std::uint8_t> old_bytes, new_bytes;
};

struct TextPatch {
  std::optional<std::int64_t> old_size, new_size;
  int size_line = 0;
  std::vector<TextPatchRun> runs;  // in offset order, none overlapping another
};

// Throws PatchError kBroken naming the first line that is not as above.
[[nodiscard]] TextPatch ReadTextPatch(const ByteBuffer& patch);

// Throws PatchError kWrongBase naming the first line that does not hold,
// kBroken for a malformed patch or one whose runs do not give its new size.
[[nodiscard]] ByteBuffer ApplyTextPatch(const ByteBuffer& patch, const ByteBuffer& source);

// A line a changed run; the size line where the size changes.
[[nodiscard]] ByteBuffer CreateTextPatch(const ByteBuffer& source, const ByteBuffer& target);

}  // namespace pkb
