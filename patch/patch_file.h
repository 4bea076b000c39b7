// Patches made of and applied to files as they lie on disk: a packed file
// (its trailer checks) is worked on as its decoded image, and a patched one
// is packed again with its own kind of trailer and checked by a decode of it.
#pragma once

#include <optional>
#include <string>

#include "base/byte_buffer.h"
#include "codec/codec.h"
#include "patch/patch.h"

namespace pkb {

// The patch from the file `source` to the file `target` (their images, or
// the files themselves when `plain`), its BPS metadata naming their kind and
// `tool`. Throws PatchError kTooLarge where IPS cannot reach a change.
[[nodiscard]] ByteBuffer CreateFilePatch(PatchFormat format, ByteBuffer source, ByteBuffer target, bool plain,
                                         const std::string& tool);

struct PatchedFile {
  ByteBuffer bytes;                     // packed again when the file was packed
  std::optional<PackedKind> packed_as;  // the kind of a packed file
  bool base_checked = true;             // false for IPS
};

// `patch` applied to `file` whole or not at all. Throws PatchError (kBroken,
// kWrongBase; kBroken too when the packed result does not decode back to the
// patched image), and OutOfMemory.
[[nodiscard]] PatchedFile ApplyFilePatch(const ByteBuffer& patch, ByteBuffer file, bool plain);

}  // namespace pkb
