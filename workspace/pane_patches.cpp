/*
 * Makes and applies patches over what the panes hold once decoded. Both directions start with
 * PaneImage, which gives an image and the kind it was packed as. Export hands two of them to
 * CreatePatch, with metadata for BPS alone; applying patches one image, packs it again if it was
 * packed, and gives the workspace the result as one replacement. Nothing is kept between calls,
 * and only ApplyPatchToPane changes the workspace.
 */
#include "workspace/pane_patches.h"

#include <span>

#include "base/file_names.h"
#include "mapcheck/map_compare.h"

namespace pkb {

namespace {

// The kind of a pane's files: the trailer's for a packed one, the name's
// for one the codec decoded.
std::optional<PackedKind> KindOfPane(const OpenedImage& image, const PaneDocument& document) {
  if (image.packed_as) return image.packed_as;
  // IsDecodedName is asked first, so a plain pane with some other name gets no kind, not whatever
  // KindOfName would make of it.
  if (document.offer == CodecOffer::kPlain && IsDecodedName(document.file_name)) return KindOfName(document.file_name);
  return std::nullopt;
}

std::string SidesName(Pane pane) { return pane == Pane::kLeft ? "the left pane" : "the right pane"; }

}  // namespace

OpenedImage PaneImage(const Workspace& workspace, Pane pane) {
  const PaneDocument& document = workspace.Document(pane);
  return ImageOf(document.stream, document.offer != CodecOffer::kPacked);
}

std::string PanePatchMetadata(const OpenedImage& left, const OpenedImage& right, const Workspace& workspace,
                              const std::string& tool) {
  std::optional<PackedKind> kind = KindOfPane(right, workspace.Document(Pane::kRight));
  if (!kind) kind = KindOfPane(left, workspace.Document(Pane::kLeft));
  std::string metadata = PatchMetadata(kind, tool);
  // An empty kind is unequal to kSavedGame too, so the map lists are compared only for a known
  // saved game.
  if (kind != PackedKind::kSavedGame) return metadata;
  const ElementChangeCounts counts = CountElementChanges(CompareMapElements(left.image, right.image)).all;
  if (!counts.Any()) return metadata;
  metadata.pop_back();  // the object's closing brace
  // Two braces end the text: one closes map_elements, the other the object PatchMetadata opened.
  // With 3 changed, 1 added and 0 removed the tail is
  // ,"map_elements":{"changed":3,"added":1,"removed":0}}.
  return metadata + ",\"map_elements\":{\"changed\":" + std::to_string(counts.changed) +
         ",\"added\":" + std::to_string(counts.added) + ",\"removed\":" + std::to_string(counts.removed) + "}}";
}

std::string ProposedPatchName(const Workspace& workspace, PatchFormat format) {
  const std::string& name = workspace.Document(Pane::kRight).file_name;
  return name.empty() ? name : name + FormatExtension(format);
}

ByteBuffer PatchBetweenPanes(const Workspace& workspace, PatchFormat format, const std::string& tool) {
  const OpenedImage left = PaneImage(workspace, Pane::kLeft);
  const OpenedImage right = PaneImage(workspace, Pane::kRight);
  const std::string metadata = format == PatchFormat::kBps ? PanePatchMetadata(left, right, workspace, tool) : "";
  return CreatePatch(format, left.image, right.image, metadata);
}

void ExportPatch(const Workspace& workspace, PatchFormat format, const std::string& tool, const std::string& path) {
  PatchBetweenPanes(workspace, format, tool).SaveToFile(path);
}

ViewChange ApplyPatchToPane(Workspace& workspace, Pane pane, const ByteBuffer& patch, const MessageFn& note) {
  if (!FormatOfPatch(patch)) throw PatchError(PatchError::Fault::kBroken, "This is not a BPS, IPS or text patch");
  const OpenedImage opened = PaneImage(workspace, pane);
  AppliedPatch applied;
  try {
    applied = ApplyPatch(patch, opened.image);
  } catch (const PatchError& error) {
    // Only a wrong base gets the pane's name put before its message; other faults pass on as they
    // were thrown.
    if (error.fault() != PatchError::Fault::kWrongBase) throw;
    throw PatchError(error.fault(),
                     "The patch was not made for " + SidesName(pane) + ": " + error.what() + "; the pane is as it was");
  }
  std::optional<ByteBuffer> result = std::move(applied.target);
  if (opened.packed_as) result = PackChecked(*result, *opened.packed_as);
  if (!result)
    throw PatchError(PatchError::Fault::kBroken,
                     "The packed result does not decode to the patched image; the pane is as it was");
  // The first step that touches the pane: each refusal above is thrown while the old bytes are
  // still in place.
  ViewChange change = workspace.ReplaceImage(pane, result->bytes());
  if (!applied.base_checked && note) note(kIpsNotCheckedMessage);
  return change;
}

}  // namespace pkb
