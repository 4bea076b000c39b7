// Export Patch and Apply Patch between the panes: the patch of the left
// pane's image to the right one's, applied as one edit that one Undo takes
// back, refused whole when it does not fit; packed panes patched as their images.
#include "workspace/pane_patches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/hex_text.h"
#include "patch/crc32.h"
#include "support/bytes.h"
#include "support/packed_samples.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::Bytes;
using testing::BytesOf;
using testing::MapOf;

const std::string kTool = "pkbrle test";

// The two panes of an export: `left` and `right` under plain names.
void LoadPair(Workspace& workspace, const Bytes& left, const Bytes& right) {
  workspace.Load(Pane::kLeft, BufferOf(left), "/saves/A.BIN");
  workspace.Load(Pane::kRight, BufferOf(right), "/saves/B.BIN");
}

// The checksum as the hex word that a refusal prints, so that a test can look for it inside the
// message.
std::string CrcOf(const Bytes& bytes) { return HexWord(WholeCrc32(bytes.data(), std::ssize(bytes))); }

TEST(PanePatches, ExportedThenAppliedToTheLeftPaneGivesTheRightOneAndOneUndoTakesItBack) {
  // i * 7 is cut to eight bits, so the pattern repeats after 256 bytes while neighbouring bytes
  // differ; a tail shifted by eight bytes cannot pass for one left in place.
  Bytes base(3000);
  for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<std::uint8_t>(i * 7);
  Bytes changed = base;
  changed[10] ^= 0xFF;
  changed[2500] ^= 0x11;
  Bytes grown = changed;
  grown.insert(grown.begin() + 1000, 8, 0xEE);  // an element inserted, the tail shifted
  // Cut from base and not from changed, so the 1700 bytes it keeps are equal and the first
  // difference is the missing byte 1700.
  const Bytes shrunk(base.begin(), base.begin() + 1700);
  for (const PatchFormat format : {PatchFormat::kBps, PatchFormat::kIps, PatchFormat::kText}) {
    for (const Bytes* target : std::vector<const Bytes*>{&changed, &grown, &shrunk}) {
      const std::string what = std::string(FormatName(format)) + " to " + std::to_string(target->size()) + " bytes";
      Workspace workspace;
      LoadPair(workspace, base, *target);
      const ByteBuffer patch = PatchBetweenPanes(workspace, format, kTool);
      std::vector<std::string> notes;
      const ViewChange change =
          ApplyPatchToPane(workspace, Pane::kLeft, patch, [&](const std::string& note) { notes.push_back(note); });
      EXPECT_EQ(BytesOf(workspace.Stream(Pane::kLeft)), *target) << what;
      EXPECT_TRUE(workspace.IsEdited(Pane::kLeft)) << what;
      EXPECT_FALSE(workspace.IsEdited(Pane::kRight)) << what;
      ASSERT_TRUE(change.changed) << what;
      // Both ends are passed because the target may be shorter than base: for shrunk the
      // comparison stops at 1700, while changed and grown differ first at 10. Without the target's
      // end it would read past those 1700 bytes.
      const auto first = std::mismatch(base.begin(), base.end(), target->begin(), target->end()).first - base.begin();
      EXPECT_EQ(change.changed->first, first) << what << ": the first byte changed is compared again";
      // An IPS patch holds no checksum of its base, so applying one adds a note; the other two
      // formats must stay silent.
      EXPECT_EQ(notes, format == PatchFormat::kIps ? std::vector<std::string>{kIpsNotCheckedMessage}
                                                   : std::vector<std::string>{})
          << what;
      workspace.Undo();
      EXPECT_EQ(BytesOf(workspace.Stream(Pane::kLeft)), base) << what;
      EXPECT_FALSE(workspace.IsEdited(Pane::kLeft)) << what;
      EXPECT_FALSE(workspace.CanUndo()) << what << ": one Undo";
    }
  }
}

TEST(PanePatches, ARefusedPatchLeavesThePaneAsItWasAndSaysWhy) {
  const Bytes made_on = {1, 2, 3, 4, 5, 6, 7, 8};
  const Bytes target = {1, 2, 9, 4, 5, 6, 7, 8, 10};
  // One byte shorter than made_on, and 0 where made_on has 3: a check of size and CRC32 refuses
  // it, and so does a check of the old bytes.
  const Bytes other = {1, 2, 0, 4, 5, 6, 7};
  Workspace maker;
  LoadPair(maker, made_on, target);
  ByteBuffer damaged = PatchBetweenPanes(maker, PatchFormat::kBps, kTool);
  // Flipping a bit in this last field leaves the patch's instructions and its checksums of the two
  // files as they were, so the fault must be kBroken and not kWrongBase.
  damaged.data()[damaged.size() - 1] ^= 1;  // the patch's own CRC32
  struct Case {
    const char* what;
    ByteBuffer patch;
    PatchError::Fault fault;
    // Parts the error text must contain; an empty list leaves the wording open and checks the
    // fault alone.
    std::vector<std::string> said;
  } const cases[] = {
      {"a BPS patch of another file",
       PatchBetweenPanes(maker, PatchFormat::kBps, kTool),
       PatchError::Fault::kWrongBase,
       {"the right pane", "7 bytes with CRC32 " + CrcOf(other), "8 bytes with CRC32 " + CrcOf(made_on)}},
      {"a text patch whose old bytes differ",
       PatchBetweenPanes(maker, PatchFormat::kText, kTool),
       PatchError::Fault::kWrongBase,
       {"the right pane", "line "}},
      {"a damaged patch", damaged, PatchError::Fault::kBroken, {}},
      {"no patch at all",
       BufferOf({'h', 'e', 'l', 'l', 'o'}),
       PatchError::Fault::kBroken,
       {"not a BPS, IPS or text patch"}},
  };
  for (const Case& c : cases) {
    Workspace workspace;
    // The left pane holds exactly the file the patches were made on, so a refusal that names the
    // right pane shows that the pane asked for was the one checked.
    LoadPair(workspace, made_on, other);
    try {
      (void)ApplyPatchToPane(workspace, Pane::kRight, c.patch, {});
      ADD_FAILURE() << c.what << ": applied";
    } catch (const PatchError& error) {
      EXPECT_EQ(error.fault(), c.fault) << c.what;
      for (const std::string& part : c.said)
        EXPECT_NE(std::string(error.what()).find(part), std::string::npos) << c.what << ": " << error.what();
    }
    EXPECT_EQ(BytesOf(workspace.Stream(Pane::kRight)), other) << c.what;
    EXPECT_FALSE(workspace.IsEdited(Pane::kRight)) << c.what;
    EXPECT_FALSE(workspace.CanUndo()) << c.what;
  }
}

// A patch made from a packed saved game and an edited decoded copy applies to
// another packed copy of that game, which stays packed with its own trailer.
TEST(PanePatches, APackedPaneIsPatchedAsItsImageAndPackedAgain) {
  const Bytes edited = {0x41, 0x42, 0x58, 0x43, 0x44, 0x45};  // "ABXCDE"
  Workspace maker;
  maker.Load(Pane::kLeft, BufferOf(testing::kSavedGame), "/saves/PARK.SV4");
  maker.Load(Pane::kRight, BufferOf(edited), "/saves/PARK.SV4DECODED");
  const ByteBuffer patch = PatchBetweenPanes(maker, PatchFormat::kBps, kTool);
  EXPECT_EQ(SummaryOfPatch(patch).source_size, std::ssize(testing::kImage)) << "made from the decoded image";

  Workspace workspace;
  workspace.Load(Pane::kLeft, BufferOf(testing::kSavedGame), "/other/COPY.SV4");
  (void)ApplyPatchToPane(workspace, Pane::kLeft, patch, {});
  // The pane must still hold packed bytes, so they are opened again here: packed_as tells how they
  // were packed, and image is what they decode to.
  const OpenedImage patched = ImageOf(workspace.Stream(Pane::kLeft));
  EXPECT_EQ(patched.packed_as, PackedKind::kSavedGame);
  EXPECT_EQ(BytesOf(patched.image), edited);
  EXPECT_EQ(workspace.Document(Pane::kLeft).offer, CodecOffer::kPacked) << "still offers Decode";
  workspace.Undo();
  EXPECT_EQ(BytesOf(workspace.Stream(Pane::kLeft)), testing::kSavedGame);

  // A pane that offers Encode is an image already: its bytes are patched as they are.
  Workspace decoded;
  // The patch was made from this same image, so it fits without a packing step and the pane ends
  // up holding the edited bytes themselves.
  decoded.Load(Pane::kRight, BufferOf(testing::kImage), "/other/COPY.SV4DECODED");
  (void)ApplyPatchToPane(decoded, Pane::kRight, patch, {});
  EXPECT_EQ(BytesOf(decoded.Stream(Pane::kRight)), edited);
}

TEST(PanePatches, TheMetadataNamesTheKindTheToolAndTheChangedMapElements) {
  // Eight bytes with the kind in byte 0 and the id in byte 2; two elements of one kind differ in
  // the id alone.
  const auto element = [](std::uint8_t kind, std::uint8_t id) { return Bytes{kind, 0, id, 0, 0, 0, 0, 0}; };
  // The second element's id goes from 2 to 9 and a fourth element is appended, hence one changed,
  // one added and none removed.
  const Bytes before = MapOf({element(0x04, 1), element(0x08, 2), element(0x14, 3)});
  const Bytes after = MapOf({element(0x04, 1), element(0x08, 9), element(0x14, 3), element(0x1C, 4)});
  struct Case {
    const char* left_name;
    const char* right_name;
    std::string metadata;
  } const cases[] = {
      {"/s/A.SV4DECODED", "/s/B.SV4DECODED",
       R"({"kind":"sv4","tool":"pkbrle test","map_elements":{"changed":1,"added":1,"removed":0}})"},
      {"/s/A.TD4DECODED", "/s/B.BIN", R"({"kind":"td4","tool":"pkbrle test"})"},
      {"/s/A.BIN", "/s/B.BIN", R"({"kind":"plain","tool":"pkbrle test"})"},
  };
  // The bytes are the same in each case, so the names alone decide the metadata. The second case
  // has a .BIN name on the right and still gives td4: the kind follows the left name. Only the sv4
  // case carries map_elements.
  for (const Case& c : cases) {
    Workspace workspace;
    workspace.Load(Pane::kLeft, BufferOf(before), c.left_name);
    workspace.Load(Pane::kRight, BufferOf(after), c.right_name);
    EXPECT_EQ(SummaryOfPatch(PatchBetweenPanes(workspace, PatchFormat::kBps, kTool)).metadata, c.metadata)
        << c.left_name;
  }
}

}  // namespace
}  // namespace pkb
