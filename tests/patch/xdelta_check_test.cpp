// Our patches against a delta tool no one here wrote: on the same pairs, the
// target our patch gives is the one its own patch gives, and our BPS patch is
// of a size with its patch (bench/patch_vs_xdelta.sh times and sizes both).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "patch/patch.h"
#include "support/bytes.h"
#include "support/patch_pairs.h"
#include "support/temp_folder.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::Bytes;
using testing::BytesOf;
using testing::TempFolder;

bool Succeeds(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

TEST(XdeltaCheck, OurPatchesAndItsGiveTheSameTargets) {
  if (!Succeeds("command -v xdelta3"))
    GTEST_SKIP() << "xdelta3 is not installed (Debian package xdelta3; scripts/setup.sh installs it)";
  using testing::PairEdit;
  std::mt19937 random(3504);
  const TempFolder folder;
  for (const PairEdit edit : {PairEdit::kChanges, PairEdit::kInsertions, PairEdit::kDeletions, PairEdit::kGrowth,
                              PairEdit::kShrinking, PairEdit::kAll})
    for (int round = 0; round < 3; ++round) {
      const auto [source, target] = testing::RandomPair(random, 1000 + random() % 200000, edit);
      const std::string from = folder.Write("source", source), to = folder.Write("target", target);
      const std::string theirs = folder.File("theirs.vcdiff"), out = folder.File("out");
      ASSERT_TRUE(Succeeds("xdelta3 -f -e -S none -A -s '" + from + "' '" + to + "' '" + theirs + "'"));
      ASSERT_TRUE(Succeeds("xdelta3 -f -d -s '" + from + "' '" + theirs + "' '" + out + "'"));
      const Bytes their_target = TempFolder::Read(out);
      const std::size_t their_size = TempFolder::Read(theirs).size();
      for (const PatchFormat format : {PatchFormat::kBps, PatchFormat::kIps, PatchFormat::kText}) {
        const ByteBuffer ours = CreatePatch(format, BufferOf(source), BufferOf(target), "{}");
        EXPECT_EQ(BytesOf(ApplyPatch(ours, BufferOf(source)).target), their_target)
            << FormatName(format) << ' ' << static_cast<int>(edit) << ' ' << round;
        if (format == PatchFormat::kBps) {
          EXPECT_LE(static_cast<std::size_t>(ours.size()), 2 * their_size + 64)
              << static_cast<int>(edit) << ' ' << round;
        }
      }
      EXPECT_EQ(their_target, target);
    }
}

}  // namespace
}  // namespace pkb
