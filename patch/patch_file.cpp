/*
 * Makes and applies patches on the images ImageOf opens from files, and packs a patched image
 * again when its file was packed.
 */
#include "patch/patch_file.h"

#include "codec/repack.h"

namespace pkb {

ByteBuffer CreateFilePatch(PatchFormat format, ByteBuffer source, ByteBuffer target, bool plain,
                           const std::string& tool) {
  const OpenedImage from = ImageOf(std::move(source), plain);
  const OpenedImage to = ImageOf(std::move(target), plain);
  // The target's kind goes into the metadata; the source's stands in only when the target was not
  // packed.
  const std::optional<PackedKind> kind = to.packed_as ? to.packed_as : from.packed_as;
  return CreatePatch(format, from.image, to.image, PatchMetadata(kind, tool));
}

PatchedFile ApplyFilePatch(const ByteBuffer& patch, ByteBuffer file, bool plain) {
  const OpenedImage opened = ImageOf(std::move(file), plain);
  AppliedPatch applied = ApplyPatch(patch, opened.image);
  PatchedFile patched{std::move(applied.target), opened.packed_as, applied.base_checked};
  if (!opened.packed_as) return patched;
  // The image is replaced only once packing has succeeded.
  std::optional<ByteBuffer> packed = PackChecked(patched.bytes, *opened.packed_as);
  if (!packed)
    throw PatchError(PatchError::Fault::kBroken, "the packed result does not decode to the patched image");
  patched.bytes = std::move(*packed);
  return patched;
}

}  // namespace pkb
