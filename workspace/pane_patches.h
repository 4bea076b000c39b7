// Export Patch and Apply Patch, for every view: patches between the panes'
// images. Patches are over decoded images, so a pane that holds a packed file
// (one that offers Decode, whose trailer checks for a saved game or a track
// design) is worked on as its decoded image, as the command line's patch
// commands work on a packed file: decoded, patched, packed again with its own
// kind of trailer and checked by a decode of the result before it replaces
// the pane's bytes. Any other pane is taken as it is.
#pragma once

#include <optional>
#include <string>

#include "base/byte_buffer.h"
#include "base/pane.h"
#include "codec/repack.h"
#include "patch/patch.h"
#include "workspace/workspace.h"

namespace pkb {

// The image a patch of the pane is made from or applied to, and the kind it
// was packed as (nothing for a pane taken as it is). Throws OutOfMemory.
[[nodiscard]] OpenedImage PaneImage(const Workspace& workspace, Pane pane);

// The BPS metadata of a patch between the panes: the kind of the files (the
// right pane's, else the left one's: packed, or named as a decoded saved
// game or track design; "plain" for others) and `tool`, and for saved games
// whose element lists differ "map_elements": {"changed", "added", "removed"}.
[[nodiscard]] std::string PanePatchMetadata(const OpenedImage& left, const OpenedImage& right,
                                            const Workspace& workspace, const std::string& tool);

// The name Export Patch proposes: the right pane's file with the format's
// extension added, as `pkbrle-cli patch create` names its patch; empty for
// a pane without a file.
[[nodiscard]] std::string ProposedPatchName(const Workspace& workspace, PatchFormat format);

// Export Patch: the patch that turns the left pane's image into the right
// one's. Throws PatchError kTooLarge where IPS cannot reach a change, and
// OutOfMemory.
[[nodiscard]] ByteBuffer PatchBetweenPanes(const Workspace& workspace, PatchFormat format, const std::string& tool);
// The same, written whole to `path` (a failure leaves an existing file as it was).
void ExportPatch(const Workspace& workspace, PatchFormat format, const std::string& tool, const std::string& path);

// The message Apply Patch shows after an IPS patch, which holds nothing to check the base by.
inline constexpr char kIpsNotCheckedMessage[] = "IPS checks nothing: the pane's bytes were not checked before patching";

// Apply Patch: `patch` applied to the pane's image and the result put in
// place of the pane's bytes as one edit (ReplaceImage: one Undo, the edited
// mark). Anything refused (not a patch, a damaged one, a wrong base naming
// both CRC32s or the first text line that does not hold, a packed result
// that does not decode back) throws PatchError and leaves the pane as it was.
// `note` shows kIpsNotCheckedMessage after an IPS patch.
ViewChange ApplyPatchToPane(Workspace& workspace, Pane pane, const ByteBuffer& patch, const MessageFn& note);

}  // namespace pkb
