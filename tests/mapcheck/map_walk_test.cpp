/*
 * Tests the walk over a whole map element list: where it ends, what it counts, the lines of its
 * report and the read position it leaves. A walk starts at offset 16 and goes on 8 bytes at a time
 * until an element is faulty, 16384 surfaces are counted or the offset limit is reached. The end
 * of the buffer does not stop it, as reads there repeat values read before. The final test
 * therefore compares the walk with a plain loop over the elements.
 */
#include "mapcheck/map_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"

namespace pkb {
namespace {

using pkb::testing::Bytes;
using pkb::testing::MapOf;
using Messages = std::vector<std::string>;
using Lines = std::array<std::string, kMapReportLines>;

struct Walked {
  MapInspectionResult result;
  Messages messages;
};

// Takes the buffer by reference, so a test can look at the position the walk leaves, or walk the
// same buffer twice.
Walked Walk(ByteBuffer& buffer) {
  Walked walked;
  walked.result = WalkMapElements(buffer, [&](const std::string& m) { walked.messages.push_back(m); });
  return walked;
}

Walked Walk(const Bytes& bytes) {
  ByteBuffer buffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  return Walk(buffer);
}

// Fits walks that meet surfaces and unknown elements alone, as the other counts are fixed at 0.
Lines ReportOf(std::int64_t total, std::int64_t surface, const std::string& end, const std::string& row,
               const std::string& col) {
  return {std::to_string(total) + " map elements",
          std::to_string(surface) + " surface elements",
          "0 path elements",
          "0 track elements",
          "0 scenery (single) elements",
          "0 entry/exit elements",
          "0 fence/wall elements",
          "0 scenery (multiple) elements",
          "0 banner elements",
          "End of map elements: " + end,
          "Last row = " + row,
          "Last col = " + col};
}

TEST(MapWalk, StopsAfterThe16384thSurfaceElement) {
  const Bytes bytes = MapOf(std::vector<Bytes>(16384, Bytes(8, 0)));
  const Walked walked = Walk(bytes);
  EXPECT_TRUE(walked.messages.empty());
  EXPECT_EQ(walked.result.end, WalkEnd::kNoFault);
  // This is 131088, or 020010 in hex. Counted from 0 the last surface is number 16383, so its row
  // is 16383 / 128 = 127 and its column the remainder, 127.
  EXPECT_EQ(walked.result.end_offset, 16 + 16384 * 8);
  EXPECT_EQ(MapReportLines(walked.result), ReportOf(16384, 16384, "020010", "127", "127"));
}

// Whether a read of the walk met the end of the buffer: a whole list read to
// its last byte does not, one byte less does, and so does an element cut
// short; a fault found before the end ends the walk inside the file.
TEST(MapWalk, SaysWhenItReadPastTheEnd) {
  const Bytes full = MapOf(std::vector<Bytes>(16384, Bytes(8, 0)));
  struct Case {
    const char* name;
    Bytes bytes;
    bool past_end;
  };
  // 816 bytes hold 100 surfaces, far from the surface limit, so the walk goes on past them. After
  // the cut path at 0x18 the file ends at 0x1D, and the next element would start at 0x20. The
  // track is rejected on its byte 1, which is still in the file, so no read fails.
  const Case cases[] = {
      {"the whole list", full, false},
      {"one byte short", Bytes(full.begin(), full.end() - 1), true},
      {"empty", {}, true},
      {"816 zero bytes", Bytes(816, 0), true},
      {"a path cut short", MapOf({Bytes(8, 0), {0x04, 0x00, 0, 0, 0x00}}), true},
      {"a track at fault in its last two bytes read", MapOf({{0x08, 0x70}}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Walk(c.bytes).result.read_past_end, c.past_end) << c.name;
}

TEST(MapWalk, AnEmptyPaneReadsAsZeroBytesFromTheStart) {
  ByteBuffer empty;
  const Walked walked = Walk(empty);
  EXPECT_TRUE(walked.messages.empty());
  EXPECT_EQ(MapReportLines(walked.result), ReportOf(16384, 16384, "020010", "127", "127"));
  // 16 + 16383 * 8 = 0x20008.
  EXPECT_EQ(empty.position(), 0x20008) << "left at the last element's offset, nothing read";
}

TEST(MapWalk, AnUnknownFirstElementEndsTheWalkAtIt) {
  const Walked walked = Walk(MapOf({{0x20, 0, 0, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(walked.messages, Messages{"unknown map element encountered at $000010"});
  EXPECT_EQ(walked.result.end, WalkEnd::kFault);
  // With no surface the last one's number is 0 - 1, which the report takes as an unsigned 32-bit
  // value: 4294967295 / 128 = 33554431, remainder 127.
  EXPECT_EQ(MapReportLines(walked.result), ReportOf(1, 0, "000010", "33554431", "127"));
}

TEST(MapWalk, AFaultyElementCountsAndIsWhereTheWalkEnds) {
  const Walked walked = Walk(MapOf({Bytes(8, 0), {0x00, 0x80, 0, 0, 0x1F, 0, 0, 0x60}, Bytes(8, 0)}));
  // One message for the slope and one for the owner, both from the element at 24. That element is
  // counted, and the surface after it is not reached.
  EXPECT_EQ(walked.messages.size(), 2u);
  EXPECT_EQ(walked.result.end, WalkEnd::kFault);
  EXPECT_EQ(walked.result.end_offset, 24);
  EXPECT_EQ(walked.result.surface_count, 2);
  EXPECT_EQ(walked.result.total_count, 2);
}

TEST(MapWalk, TheFaultWinsOverTheSurfaceLimitOnTheSameElement) {
  std::vector<Bytes> elements(16383, Bytes(8, 0));
  elements.push_back({0x00, 0x01, 0, 0, 0, 0, 0, 0});
  const Walked walked = Walk(MapOf(elements));
  EXPECT_EQ(walked.result.end, WalkEnd::kFault);
  EXPECT_EQ(walked.result.surface_count, 16384);
  // The offset tells the two ends apart: a fault leaves it at the element, while the surface limit
  // would leave it 8 bytes further on.
  EXPECT_EQ(walked.result.end_offset, 16 + 16383 * 8);
}

TEST(MapWalk, BannersAllTheWayStopAtTheOffsetLimit) {
  Bytes bytes(kMapOffsetLimit, 0);
  // Zero bytes would read as surfaces. With 0x1C at each element's start the surface count stays
  // 0, so the offset limit has to end the walk.
  for (std::int64_t offset = 16; offset < kMapOffsetLimit; offset += 8) bytes[static_cast<std::size_t>(offset)] = 0x1C;
  const Walked walked = Walk(bytes);
  EXPECT_TRUE(walked.messages.empty());
  // 16 + 234182 * 8 = 1873472, which is 1C9640 in hex.
  EXPECT_EQ(walked.result.banner_count, 234182);
  const Lines lines = MapReportLines(walked.result);
  EXPECT_EQ(lines[0], "234182 map elements");
  EXPECT_EQ(lines[8], "234182 banner elements");
  EXPECT_EQ(lines[9], "End of map elements: 1C9640");
  EXPECT_EQ(lines[10], "Last row = 33554431");
  EXPECT_EQ(lines[11], "Last col = 127");
}

TEST(MapWalk, CountsEachKindAndRestartsOnEveryRun) {
  const Bytes bytes = MapOf({{0x00, 0, 0, 0, 0, 0, 0, 0},
                             {0x04, 0, 0, 0, 0, 0, 0, 0},
                             {0x08, 0, 0, 0, 0, 0, 0, 0},
                             {0x0C, 0, 0, 0, 0, 0, 0, 0},
                             {0x10, 0, 0, 0, 0, 0, 0, 0},
                             {0x14, 0, 0, 0, 0, 0, 0, 0},
                             {0x18, 0, 0, 0, 0, 0, 0, 0},
                             {0x1C, 0, 0, 0, 0, 0, 0, 0},
                             {0x3C, 0, 0, 0, 0, 0, 0, 0}});
  ByteBuffer buffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  // The ninth element, 0x3C, has no kind: it counts in the total alone and ends the walk at 16 + 8
  // * 8 = 0x50.
  const Lines expected{"9 map elements",
                       "1 surface elements",
                       "1 path elements",
                       "1 track elements",
                       "1 scenery (single) elements",
                       "1 entry/exit elements",
                       "1 fence/wall elements",
                       "1 scenery (multiple) elements",
                       "1 banner elements",
                       "End of map elements: 000050",
                       "Last row = 0",
                       "Last col = 0"};
  EXPECT_EQ(MapReportLines(Walk(buffer).result), expected);
  // One byte of the unknown element was read. The second walk must start from offset 16 again
  // although the position stands here.
  EXPECT_EQ(buffer.position(), 0x51);
  EXPECT_EQ(MapReportLines(Walk(buffer).result), expected);
}

TEST(MapWalk, FenceBytes6And7KeepTheirOwnValuesPastTheEnd) {
  // The second fence ends after its byte 5: its bytes 6 and 7 are the first
  // fence's, not its own byte 5.
  const Walked walked = Walk(MapOf({{0x14, 0, 0, 0, 0, 0x00, 0x99, 0x00}, {0x14, 0, 0, 0, 0, 0x04}}));
  // Byte 5, 0x04, gives the North code the upper bits 1, and the first fence's byte 6, 0x99, gives
  // it the nibble 9: together 0x19. The address is that of the last byte in the file, 0x18 + 5 =
  // 0x1D.
  EXPECT_EQ(walked.messages, Messages{"Fence/wall North code [19] Error at: 00001D"});
  EXPECT_EQ(walked.result.end_offset, 0x18);
  EXPECT_EQ(walked.result.fence_wall_count, 2);
}

TEST(MapWalk, LastRowAndColumnTakeSurfacesAsAGrid128Wide) {
  struct Case {
    std::int64_t surfaces;
    const char* row;
    const char* col;
  } const cases[] = {{200, "Last row = 1", "Last col = 71"},
                     {128, "Last row = 0", "Last col = 127"},
                     {129, "Last row = 1", "Last col = 0"},
                     {0, "Last row = 33554431", "Last col = 127"}};
  // The number before the count decides: 200 surfaces end with number 199, so row 199 / 128 = 1
  // and column 199 - 128 = 71.
  for (const Case& c : cases) {
    MapInspectionResult result;
    result.surface_count = c.surfaces;
    const Lines lines = MapReportLines(result);
    EXPECT_EQ(lines[10], c.row);
    EXPECT_EQ(lines[11], c.col);
  }
}

}  // namespace
}  // namespace pkb

namespace pkb {
namespace {

// The walk as the plain loop it stands for: every element checked in turn.
Walked WalkElementByElement(ByteBuffer& buffer) {
  Walked walked;
  MapInspectionResult& result = walked.result;
  // Lives outside the loop, because reads past the end take the values that earlier elements left
  // here.
  MapReadBytes bytes;
  const MapFaultHandler report = [&](const std::string& m) { walked.messages.push_back(m); };
  for (;;) {
    const MapElementCheck check = CheckMapElement(buffer, result.end_offset, report, bytes);
    result.read_past_end = bytes.past_end;
    ++result.total_count;
    if (check.kind == MapElementKind::Surface) ++result.surface_count;
    if (check.kind == MapElementKind::Path) ++result.path_count;
    if (check.kind == MapElementKind::Track) ++result.track_count;
    if (check.kind == MapElementKind::Scenery) ++result.scenery_count;
    if (check.kind == MapElementKind::EntryExit) ++result.entry_exit_count;
    if (check.kind == MapElementKind::FenceWall) ++result.fence_wall_count;
    if (check.kind == MapElementKind::MultiTileScenery) ++result.multi_tile_scenery_count;
    if (check.kind == MapElementKind::Banner) ++result.banner_count;
    // Tested before the offset moves on, so end_offset names the faulty element, and before the
    // surface limit, so the fault wins when both fall on one element.
    if (check.fault == ElementFault::kFaulty) {
      result.end = WalkEnd::kFault;
      return walked;
    }
    result.end_offset += kMapElementBytes;
    if (result.surface_count == kSurfaceLimit || result.end_offset >= kMapOffsetLimit) return walked;
  }
}

// Past the buffer's end the walk counts the rest at once; what it reports,
// and where it leaves the read position, is what checking each element gives.
TEST(MapWalk, PastTheEndCountsAsCheckingEveryElement) {
  // What follows the end depends on the value read last: 0x00 gives surfaces up to their limit. Of
  // a banner byte 0 alone is read, so after {0x1C, 0x00} that value is still 0x1C and banners
  // follow.
  const std::vector<Bytes> endings = {
      {},
      {0x00},                                      // a surface's first byte: surfaces to the limit
      {0x1C, 0x00},                                // banners to the offset limit
      {0x04, 0x00, 0, 0, 0x00},                    // a path cut short
      {0x14, 0, 0, 0, 0, 0x00, 0x00, 0x00},        // a fence whose bytes 6 and 7 carry on
      {0x08, 0x70},                                // a track whose byte 1 is at fault
      {0x20},                                      // unknown
      {0x00, 0, 0, 0, 0, 0, 0, 0, 0x04, 0, 0, 0},  // a surface, then a path cut short
  };
  // After 16000 surfaces in the buffer 384 more reach the limit, so the count past the end has to
  // go on from the one inside it.
  for (std::size_t surfaces : {std::size_t{0}, std::size_t{16000}}) {
    for (const Bytes& ending : endings) {
      Bytes bytes = MapOf(std::vector<Bytes>(surfaces, Bytes(8, 0)));
      bytes.insert(bytes.end(), ending.begin(), ending.end());
      ByteBuffer fast(bytes.data(), static_cast<std::int64_t>(bytes.size())), plain = fast;
      const Walked walked = Walk(fast), expected = WalkElementByElement(plain);
      SCOPED_TRACE(::testing::Message() << surfaces << " surfaces, ending of " << ending.size() << " bytes");
      EXPECT_EQ(walked.result, expected.result);
      EXPECT_EQ(walked.messages, expected.messages);
      EXPECT_EQ(fast.position(), plain.position());
    }
  }
}

}  // namespace
}  // namespace pkb
