// File > Export Patch... and Left/Right Apply Patch...: the patch from the
// left pane to the right one in the save dialog's format, applied to a pane as
// one edit that one Undo takes back, a wrong base refused in the error box.
#include <QLineEdit>
#include <fstream>
#include <iterator>

#include "app/file_dialogs.h"
#include "base/hex_text.h"
#include "patch/crc32.h"
#include "support/bytes.h"
#include "ui_support.h"
#include "workspace/pane_patches.h"

namespace pkb::ui::testing {
namespace {

using pkb::testing::Bytes;

// Reads to the end of the file. A file that can't be opened gives an empty result, so an export
// that was never written fails the comparison that follows.
Bytes FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The checksum of the whole buffer as hex text, to be searched for inside an error message.
std::string CrcOf(const Bytes& bytes) { return HexWord(WholeCrc32(bytes.data(), std::ssize(bytes))); }

class PatchCommands : public WindowTest {
 protected:
  // The two saves differ in one replaced byte and one insertion. base[0x21] is 33 * 13 = 429,
  // stored as 0xAD, and becomes 0xEE. The eight bytes put in at 0x80 make target 0x408 long, with
  // each later byte eight places further on.
  PatchCommands() {
    for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<std::uint8_t>(i * 13);
    target = base;
    target[0x21] = 0xEE;
    target.insert(target.begin() + 0x80, {1, 2, 3, 4, 5, 6, 7, 8});  // the tail moves down
    right_path = OpenBytes(Pane::kRight, "B.SV4DECODED", target);
    OpenBytes(Pane::kLeft, "A.SV4DECODED", base);
  }
  // Takes the italic font of the pane's file name box as the sign that the pane has been edited.
  [[nodiscard]] bool Marked(Pane pane) const {
    return (pane == Pane::kLeft ? form.EditLeftFileName : form.EditRightFileName)->font().italic();
  }

  Bytes base = Bytes(0x400);
  Bytes target;
  std::string right_path;
};

TEST_F(PatchCommands, ExportPatchWritesTheFormatOfTheChosenFilter) {
  // The loop index serves as the answer's filter number and as the index into kPatchFormats, so
  // the test holds the dialog's filters to the order of that array.
  for (int filter = 0; filter < static_cast<int>(kPatchFormats.size()); ++filter) {
    const PatchFormat format = kPatchFormats.at(static_cast<std::size_t>(filter));
    const std::string path = folder.File(std::string("export") + FormatExtension(format));
    // The answer is queued before the click, because the command asks for it while the click is
    // being handled.
    modal.patch_save_answers.emplace_back(ChosenFile{path, filter});
    Click("ExportPatchItem");
    const Bytes written = FileBytes(path);
    EXPECT_EQ(FormatOfPatch(pkb::testing::BufferOf(written)), format) << filter;
    // Applying the written patch to base proves its content whatever the format's encoding.
    EXPECT_EQ(ApplyPatch(pkb::testing::BufferOf(written), pkb::testing::BufferOf(base)).target,
              pkb::testing::BufferOf(target))
        << filter;
  }
  // One proposal for each of the three exports, and the same one each time: the full path of the
  // right file with .bps added, whichever filter is then chosen.
  EXPECT_EQ(modal.proposed_patch_names, std::vector<std::string>(3, right_path + ".bps"));
  EXPECT_NE(
      SummaryOfPatch(pkb::testing::BufferOf(FileBytes(folder.File("export.bps")))).metadata.find("\"kind\":\"sv4\""),
      std::string::npos);
  modal.patch_save_answers.emplace_back(std::nullopt);  // cancelled: nothing written, nothing said
  Click("ExportPatchItem");
  EXPECT_TRUE(modal.errors.empty());
  EXPECT_FALSE(Marked(Pane::kLeft) || Marked(Pane::kRight));
}

TEST_F(PatchCommands, ApplyPatchIsOneEditThatOneUndoTakesBack) {
  const std::string patch = folder.File("B.bps");
  modal.patch_save_answers.emplace_back(ChosenFile{patch, 0});
  Click("ExportPatchItem");
  // The right pane held target, so base is opened over it to give the patch something to change.
  // The patch file was written before this.
  OpenBytes(Pane::kRight, "C.SV4DECODED", base);  // a third save, the same as the left one was
  modal.patch_open_answers.emplace_back(patch);
  Click("ApplyPatchRightItem");
  EXPECT_EQ(PaneBytes(Pane::kRight), target);
  EXPECT_TRUE(Marked(Pane::kRight));
  EXPECT_FALSE(Marked(Pane::kLeft));
  // Column 1 of row 2 is 2 * 16 + 1 = 0x21, the byte the patch replaces.
  EXPECT_EQ(form.RightStringGrid->Cell(1, 2), "EE") << "the page shows the patched bytes";
  EXPECT_TRUE(IsEnabled("UndoItem"));
  EXPECT_TRUE(modal.messages.empty()) << "a BPS patch checks its base";
  Click("UndoItem");
  EXPECT_EQ(PaneBytes(Pane::kRight), base);
  EXPECT_EQ(form.RightStringGrid->Cell(1, 2), HexByte(base[0x21]));
  EXPECT_FALSE(Marked(Pane::kRight));
  EXPECT_FALSE(IsEnabled("UndoItem")) << "one Undo";

  // IPS checks nothing, and says so.
  const std::string ips = folder.File("B.ips");
  // The left pane still holds base, so with target on the right again the export leads from base
  // to target once more.
  OpenBytes(Pane::kRight, "B.SV4DECODED", target);
  modal.patch_save_answers.emplace_back(ChosenFile{ips, 1});
  Click("ExportPatchItem");
  modal.patch_open_answers.emplace_back(ips);
  Click("ApplyPatchLeftItem");
  EXPECT_EQ(PaneBytes(Pane::kLeft), target);
  // The list was empty after the BPS part, so the one message comes from the IPS steps.
  EXPECT_EQ(modal.messages, std::vector<std::string>{std::string(kIpsNotCheckedMessage)});
}

TEST_F(PatchCommands, AWrongBaseShowsTheErrorBoxNamingBothCrcsAndChangesNothing) {
  const std::string patch = folder.File("B.bps");
  modal.patch_save_answers.emplace_back(ChosenFile{patch, 0});
  Click("ExportPatchItem");
  Bytes wrong = base;
  // Flips a single bit, 0x41 to 0x40, and keeps the length, so only a check of the content can
  // tell this base from the right one.
  wrong[5] ^= 1;
  OpenBytes(Pane::kLeft, "D.SV4DECODED", wrong);
  modal.patch_open_answers.emplace_back(patch);
  Click("ApplyPatchLeftItem");
  // Stops here when no error came, since front() on an empty list is undefined.
  ASSERT_EQ(modal.errors.size(), 1u);
  const std::string& error = modal.errors.front();
  EXPECT_NE(error.find("the left pane"), std::string::npos) << error;
  EXPECT_NE(error.find(CrcOf(wrong)), std::string::npos) << error;
  EXPECT_NE(error.find(CrcOf(base)), std::string::npos) << error;
  EXPECT_EQ(PaneBytes(Pane::kLeft), wrong);
  EXPECT_FALSE(Marked(Pane::kLeft));
  EXPECT_FALSE(IsEnabled("UndoItem"));

  modal.patch_open_answers.emplace_back(folder.File("missing.bps"));  // the file error box, as Open shows it
  Click("ApplyPatchLeftItem");
  ASSERT_EQ(modal.errors.size(), 2u);
  // rfind with position 0 matches only at the start of the text, so this is a prefix test and the
  // message may go on after the path.
  EXPECT_EQ(modal.errors.back().rfind("Cannot open file " + folder.File("missing.bps"), 0), 0u) << modal.errors.back();
}

}  // namespace
}  // namespace pkb::ui::testing
