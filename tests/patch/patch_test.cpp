/*
 * Tests the layer over the three patch formats, and the helpers that compare, merge and name
 * patched files. A patch is created, recognised by its first bytes, applied and summarised through
 * the same calls whatever its format, so the tests mostly loop over formats or compare what each
 * one can report. ChangedRuns and MergeTargets are checked on short byte lists whose offsets can
 * be counted by hand.
 */
#include "patch/patch.h"

#include <gtest/gtest.h>

#include <string>

#include "support/bytes.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::Bytes;
using testing::BytesOf;
using testing::Text;

TEST(FormatOfPatch, TellsTheFormatByItsFirstBytes) {
  EXPECT_EQ(FormatOfPatch(Text("BPS1...")), PatchFormat::kBps);
  EXPECT_EQ(FormatOfPatch(Text("PATCHEOF")), PatchFormat::kIps);
  EXPECT_EQ(FormatOfPatch(Text("PKB RLE patch 1\n")), PatchFormat::kText);
  // Three of the four magic bytes are not enough.
  EXPECT_EQ(FormatOfPatch(Text("BPS")), std::nullopt);
  EXPECT_EQ(FormatOfPatch(Text("VCD")), std::nullopt);
}

// Every format carries every kind of change, and the view learns whether the base was checked.
TEST(ApplyPatch, RoundTripsInEachFormat) {
  const Bytes source = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // In turn: one changed byte, growth, a cut together with a change, and an empty target.
  const Bytes targets[] = {{1, 2, 0, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {1, 9}, {}};
  for (const PatchFormat format : {PatchFormat::kBps, PatchFormat::kIps, PatchFormat::kText})
    for (const Bytes& target : targets) {
      const ByteBuffer patch = CreatePatch(format, BufferOf(source), BufferOf(target), "{}");
      EXPECT_EQ(FormatOfPatch(patch), format);
      const AppliedPatch applied = ApplyPatch(patch, BufferOf(source));
      EXPECT_EQ(BytesOf(applied.target), target) << FormatName(format) << ' ' << target.size();
      // IPS stores nothing about its source, so it alone reports an unchecked base.
      EXPECT_EQ(applied.base_checked, format != PatchFormat::kIps);
    }
}

TEST(SummaryOfPatch, GivesWhatEachFormatHolds) {
  const ByteBuffer source = BufferOf({'A', 'B', 'C'}), target = BufferOf({'A', 'x', 'C', 'D'});
  const PatchSummary bps = SummaryOfPatch(CreatePatch(PatchFormat::kBps, source, target, PatchMetadata(PackedKind::kSavedGame, "t 1")));
  EXPECT_EQ(bps.source_size, 3);
  EXPECT_EQ(bps.target_size, 4);
  EXPECT_EQ(bps.source_crc, 0xA3830348u);  // zlib.crc32(b"ABC")
  EXPECT_EQ(bps.target_crc, 0xF2EB40E3u);  // zlib.crc32(b"AxCD")
  EXPECT_EQ(bps.metadata, R"({"kind":"sv4","tool":"t 1"})");
  // The pair is swapped here: going from four bytes to three takes one record for the changed byte
  // and a cut, which is where the target size comes from.
  const PatchSummary ips = SummaryOfPatch(CreatePatch(PatchFormat::kIps, target, source));
  EXPECT_EQ(ips.records, 1);
  EXPECT_EQ(ips.target_size, 3);
  const PatchSummary text = SummaryOfPatch(CreatePatch(PatchFormat::kText, source, target));
  EXPECT_EQ(text.records, 1);  // "000001: 42 43 -> 78 43 44"
  EXPECT_EQ(text.source_size, 3);
  EXPECT_EQ(text.source_crc, std::nullopt);
}

TEST(PatchMetadata, IsAJsonObjectOfTheKindAndTheTool) {
  EXPECT_EQ(PatchMetadata(PackedKind::kTrackDesign, "pkbrle-cli 1.0.0"), R"({"kind":"td4","tool":"pkbrle-cli 1.0.0"})");
  EXPECT_EQ(PatchMetadata(std::nullopt, "a \"b\"\\\n"), R"({"kind":"plain","tool":"a \"b\"\\\u000a"})");
}

TEST(ChangedRuns, GivesTheDifferingRunsAndTheTail) {
  const ByteBuffer source = BufferOf({1, 2, 3, 4, 5, 6});
  // Both ends of a run are inclusive: {1, 2} is the two bytes at offsets 1 and 2.
  EXPECT_EQ(ChangedRuns(source, BufferOf({1, 0, 0, 4, 5, 0})), (std::vector<ByteRun>{{1, 2}, {5, 5}}));
  EXPECT_EQ(ChangedRuns(source, BufferOf({1, 2, 3, 4, 5, 6, 7, 8})), (std::vector<ByteRun>{{6, 7}}));
  // Offset 1 matches and splits the runs; the source bytes the target no longer has, 2 to 5, count
  // as changed.
  EXPECT_EQ(ChangedRuns(source, BufferOf({0, 2})), (std::vector<ByteRun>{{0, 0}, {2, 5}}));
}

TEST(MergeTargets, CombinesChangesOfOneSourceOrNamesEveryOverlap) {
  const ByteBuffer source = BufferOf({1, 2, 3, 4, 5, 6});
  const MergedTargets merged =
      MergeTargets(source, {BufferOf({9, 2, 3, 4, 5, 6}), BufferOf({1, 2, 3, 9, 5, 6, 7}), BufferOf({1, 9, 3, 4, 5, 6})});
  ASSERT_TRUE(merged.target);
  EXPECT_EQ(BytesOf(*merged.target), (Bytes{9, 9, 3, 9, 5, 6, 7}));
  EXPECT_TRUE(merged.overlaps.empty());

  const MergedTargets clash =
      MergeTargets(source, {BufferOf({9, 9, 9, 4, 5, 6}), BufferOf({1, 2, 3, 4}), BufferOf({1, 8, 3, 4, 8, 8})});
  EXPECT_FALSE(clash.target);
  // An overlap gives the indexes of two targets and the run they share. Targets 0 and 2 both
  // change offset 1; target 1 cuts off offsets 4 and 5, which target 2 changes. Targets 0 and 1 do
  // not meet, so they are not listed.
  EXPECT_EQ(clash.overlaps, (std::vector<PatchOverlap>{{0, 2, {1, 1}}, {1, 2, {4, 5}}}));
}

// Only the last dot of the file name counts: the one in "dir.x/" belongs to the folder, so
// "-patched" goes at the end there.
TEST(PatchedName, PutsPatchedBeforeTheExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"PARK.SV4", "PARK-patched.SV4"},
      {"dir/ride.td4", "dir/ride-patched.td4"},
      {"dir.x/PARK", "dir.x/PARK-patched"},
      {"a.b.SV4DECODED", "a.b-patched.SV4DECODED"},
  };
  for (const auto& [name, patched] : cases) EXPECT_EQ(PatchedName(name), patched);
}

}  // namespace
}  // namespace pkb
