/*
 * Checks the comparison of two map buffers, each a header of 16 bytes, a list of elements of 8
 * bytes and whatever follows the list. Small helpers build and edit lists of elements, which are
 * turned into buffers and compared. The result of that comparison gives the difference lines and
 * the counts, and is also passed on to find differing runs of bytes outside the lists. Further
 * tests cover where a list ends, whether the alignment is as short as it can be, and what happens
 * when the lists differ too much to align.
 */
#include "mapcheck/map_compare.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace pkb {
namespace {

using pkb::testing::BufferOf;
using pkb::testing::Bytes;
using pkb::testing::MapOf;
using Lines = std::vector<std::string>;

// Byte 0 of each kind used below.
constexpr std::uint8_t kSurface = 0x00, kPath = 0x04, kTrack = 0x08, kFence = 0x14, kBanner = 0x1C, kUnknown = 0x20;

// An element of the given kind, told apart from others by `id` in bytes 2 and 3.
Bytes Element(std::uint8_t kind, int id) {
  // The id is split low byte first: 999 is 0x3E7 and gives E7 in byte 2 and 03 in byte 3. Ids
  // above 65535 would lose their upper bits and could repeat.
  return {kind, 0, static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8), 0, 0, 0, 0};
}

// Elements of kinds that go round path, track, fence, banner: no surface, so
// the list runs to the end of the buffer.
std::vector<Bytes> Elements(int count) {
  const std::uint8_t kinds[] = {kPath, kTrack, kFence, kBanner};
  std::vector<Bytes> elements;
  // The ids make the elements of one list differ from each other, so there is a single best way to
  // align it with an edited copy. The kind follows from the id: 13 % 4 is 1, so #13 is a track.
  for (int id = 0; id < count; ++id) elements.push_back(Element(kinds[id % 4], id));
  return elements;
}

Lines DifferenceLines(const MapElementComparison& comparison) {
  Lines lines;
  for (const ElementDifference& difference : comparison.elements) lines.push_back(ElementDifferenceLine(difference));
  return lines;
}

std::vector<ByteRun> RunsOutside(const ByteBuffer& left, const ByteBuffer& right) {
  std::vector<ByteRun> runs;
  // The comparison has to be made from the same two buffers, as it says where their lists lie.
  // Returning true asks for the next run.
  ForEachRunOutsideLists(left, right, CompareMapElements(left, right), [&](const ByteRun& run) {
    runs.push_back(run);
    return true;
  });
  return runs;
}

// The list is taken by value, so the shared lists of the cases stay as they are and edits can be
// nested. In nested calls the index counts in the list as the inner edit left it.
std::vector<Bytes> Changed(std::vector<Bytes> elements, std::size_t index, std::size_t byte, std::uint8_t value) {
  elements[index][byte] = value;
  return elements;
}

std::vector<Bytes> Inserted(std::vector<Bytes> elements, std::size_t index, const Bytes& element) {
  // An index equal to the size is allowed and puts the element at the end.
  elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(index), element);
  return elements;
}

std::vector<Bytes> Removed(std::vector<Bytes> elements, std::size_t index) {
  // The index must be below the size, since erasing at the end is undefined.
  elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(index));
  return elements;
}

struct ListCase {
  // Also becomes the name of the test, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  std::vector<Bytes> left;
  std::vector<Bytes> right;
  Lines lines;
  Lines counts;
};

class ElementLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(ElementLists, ListEachDifferingElementAndTheCounts) {
  const ListCase& c = GetParam();
  const MapElementComparison comparison = CompareMapElements(BufferOf(MapOf(c.left)), BufferOf(MapOf(c.right)));
  EXPECT_EQ(DifferenceLines(comparison), c.lines);
  EXPECT_EQ(ElementCountLines(comparison), c.counts);
  // Lists this close must be aligned to their end; pairing by position is for lists that are too
  // different.
  EXPECT_TRUE(comparison.fully_aligned);
}

const std::vector<Bytes> kForty = Elements(40);
// A short list with surfaces at both ends, for changes to single bytes that need no alignment
// across moved elements.
const std::vector<Bytes> kMixed{Element(kSurface, 0), Element(kPath, 1), Element(kFence, 2), Element(kSurface, 3)};

// An element's offset is 16 + 8 * index, so #3 is at 000028. A line gives one position when both
// sides agree and both when they don't: after an insertion at #20, left #30 at 000100 pairs with
// right #31 at 000108. An element missing on one side is shown at the place where it would stand.
// Changed and removed elements count under their left kind, added ones under their right kind, and
// kinds without differences get no count line. Setting 0x80 in byte 0 doesn't alter the kind.
INSTANTIATE_TEST_SUITE_P(
    MapCompare, ElementLists,
    ::testing::Values(
        ListCase{"identical", kForty, kForty, {}, {"map elements: 0 changed, 0 added, 0 removed"}},
        ListCase{"surface_owner_byte",
                 kMixed,
                 Changed(kMixed, 3, 7, 0x50),
                 {"000028 #3 surface -> surface bytes 7"},
                 {"map elements: 1 changed, 0 added, 0 removed", "surface elements: 1 changed, 0 added, 0 removed"}},
        ListCase{"path_and_fence_bytes",
                 kMixed,
                 Changed(Changed(Changed(kMixed, 1, 4, 0x12), 2, 5, 0x01), 2, 6, 0x40),
                 {"000018 #1 path -> path bytes 4", "000020 #2 fence/wall -> fence/wall bytes 5,6"},
                 {"map elements: 2 changed, 0 added, 0 removed", "path elements: 1 changed, 0 added, 0 removed",
                  "fence/wall elements: 1 changed, 0 added, 0 removed"}},
        ListCase{"kind_changes",
                 kMixed,
                 Changed(kMixed, 1, 0, kTrack | 0x80),
                 {"000018 #1 path -> track bytes 0"},
                 {"map elements: 1 changed, 0 added, 0 removed", "path elements: 1 changed, 0 added, 0 removed"}},
        ListCase{"unknown_kind",
                 kMixed,
                 Changed(kMixed, 0, 0, kUnknown),
                 {"000010 #0 surface -> unknown bytes 0"},
                 {"map elements: 1 changed, 0 added, 0 removed", "surface elements: 1 changed, 0 added, 0 removed"}},
        ListCase{"inserted_in_the_middle",
                 kForty,
                 Inserted(kForty, 20, Element(kSurface, 999)),
                 {"0000B0 #20 none -> surface added"},
                 {"map elements: 0 changed, 1 added, 0 removed", "surface elements: 0 changed, 1 added, 0 removed"}},
        ListCase{"removed_in_the_middle",
                 kForty,
                 Removed(kForty, 13),
                 {"000078 #13 track -> none removed"},
                 {"map elements: 0 changed, 0 added, 1 removed", "track elements: 0 changed, 0 added, 1 removed"}},
        ListCase{"changed_after_an_insertion",
                 kForty,
                 Changed(Inserted(kForty, 20, Element(kSurface, 999)), 31, 4, 0x33),
                 {"0000B0 #20 none -> surface added", "000100 #30 fence/wall -> 000108 #31 fence/wall bytes 4"},
                 {"map elements: 1 changed, 1 added, 0 removed", "surface elements: 0 changed, 1 added, 0 removed",
                  "fence/wall elements: 1 changed, 0 added, 0 removed"}},
        ListCase{"replaced_block",
                 kForty,
                 Inserted(Inserted(Removed(kForty, 5), 5, Element(kBanner, 500)), 6, Element(kBanner, 501)),
                 {"000038 #5 track -> banner bytes 0,2,3", "000040 #6 none -> banner added"},
                 {"map elements: 1 changed, 1 added, 0 removed", "track elements: 1 changed, 0 added, 0 removed",
                  "banner elements: 0 changed, 1 added, 0 removed"}},
        ListCase{"longer_list_on_the_left",
                 kForty,
                 std::vector<Bytes>(kForty.begin(), kForty.end() - 2),
                 {"000140 #38 fence/wall -> none removed", "000148 #39 banner -> 000140 #38 none removed"},
                 {"map elements: 0 changed, 0 added, 2 removed", "fence/wall elements: 0 changed, 0 added, 1 removed",
                  "banner elements: 0 changed, 0 added, 1 removed"}}),
    [](const ::testing::TestParamInfo<ListCase>& row) { return std::string(row.param.name); });

std::vector<TailRun> TailRuns(const ByteBuffer& left, const ByteBuffer& right) {
  std::vector<TailRun> runs;
  // Unlike the runs above, a tail run has two ranges, because the same difference may lie at
  // different offsets in the two buffers.
  ForEachTailRun(left, right, CompareMapElements(left, right), [&](const TailRun& run) {
    runs.push_back(run);
    return true;
  });
  return runs;
}

void Append(ByteBuffer& buffer, const Bytes& bytes) {
  // Writing starts at the current position, so the seek to the end makes the bytes extend the
  // buffer instead of replacing its start.
  buffer.Seek(buffer.size());
  buffer.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

TEST(MapCompare, BytesAfterTheListsAreComparedFromEachListsEnd) {
  // Lists of 16384 surface elements end there, whatever follows; the right
  // one is one element longer, and both are followed by the same 4000 bytes.
  const std::vector<Bytes> surfaces(16384, Element(kSurface, 0));
  Bytes header(16, 0);
  ByteBuffer left = BufferOf(MapOf(surfaces, header));
  // Changed after the left map was built, so the headers differ in bytes 3, 4 and 15. Neighbouring
  // bytes join into one run with both ends included, which gives {3, 4} and {15, 15} below.
  header[3] = header[4] = header[15] = 1;
  // The added element is a path, which doesn't count towards the 16384 surfaces. The right list
  // therefore still reaches its last surface and ends 8 bytes later than the left one.
  ByteBuffer right = BufferOf(MapOf(Inserted(surfaces, 2, Element(kPath, 700)), header));
  Bytes tail(4000);
  // Bytes 8 places apart differ by 56 modulo 256 and so are never equal. If the tails were
  // compared at equal offsets in the buffers, and not from each list's end, nearly the whole tail
  // would show as different.
  for (std::size_t i = 0; i < tail.size(); ++i) tail[i] = static_cast<std::uint8_t>(i * 7 + 1);
  Append(left, tail);
  // Taken before the tail is appended, while the size of the buffer is still the end of its list.
  const std::int64_t right_list_end = right.size();
  Append(right, tail);

  const MapElementComparison comparison = CompareMapElements(left, right);
  EXPECT_EQ(comparison.left_list_end, 16 + 16384 * 8);
  EXPECT_EQ(comparison.right_list_end, right_list_end);
  EXPECT_EQ(comparison.left_tail_bytes, 4000);
  EXPECT_EQ(comparison.right_tail_bytes, 4000);
  // One element added is one line; the equal tails are no runs.
  EXPECT_EQ(DifferenceLines(comparison), Lines{"000020 #2 none -> path added"});
  EXPECT_EQ(TailRuns(left, right), std::vector<TailRun>{});
  EXPECT_EQ(RunsOutside(left, right), (std::vector<ByteRun>{{3, 4}, {15, 15}}));
}

TEST(MapCompare, TailsOfDifferentLengthsSayHowLongEachIs) {
  // A list of 16384 surfaces stops there; the right one has a banner first.
  const std::vector<Bytes> surfaces(16384, Element(kSurface, 0));
  ByteBuffer left = BufferOf(MapOf(surfaces));
  ByteBuffer right = BufferOf(MapOf(Inserted(surfaces, 0, Element(kBanner, 1))));
  // These must be read before the tails are appended, as the expected runs are counted from them.
  const std::int64_t left_end = left.size(), right_end = right.size();
  Append(left, {1, 2, 3, 4, 5});
  Append(right, {1, 9, 9, 4, 5, 6, 7});
  const MapElementComparison comparison = CompareMapElements(left, right);
  EXPECT_EQ(DifferenceLines(comparison), Lines{"000010 #0 none -> banner added"});
  EXPECT_EQ(comparison.right_list_end, right_end);
  EXPECT_EQ(comparison.left_tail_bytes, 5);
  EXPECT_EQ(comparison.right_tail_bytes, 7);
  // Positions 1 and 2 differ and form one run, given by its offsets in each buffer. The extra 6
  // and 7 on the right belong to no run; only the tail lengths of 5 and 7 tell of them.
  EXPECT_EQ(TailRuns(left, right),
            (std::vector<TailRun>{{{left_end + 1, left_end + 2}, {right_end + 1, right_end + 2}}}));
}

// An empty buffer still has its list end at 16, just after where the header would be. Three stray
// bytes make no element, so that list ends at 16 + 8 = 24. Of 16385 surfaces the last is left out,
// because the list stops with the 16384th. Banners never end a list by their number, which leaves
// the offset limit to do it.
TEST(MapCompare, TheListEndsAsTheWalkDoesAndWhereTheBufferEnds) {
  const struct {
    const char* name;
    ByteBuffer map;
    std::int64_t end;
  } cases[] = {
      {"empty", ByteBuffer(), 16},
      {"header only", BufferOf(MapOf({})), 16},
      {"part of an element", BufferOf(MapOf({Element(kPath, 1), Bytes{0, 0, 0}})), 24},
      {"the 16384th surface", BufferOf(MapOf(std::vector<Bytes>(16385, Element(kSurface, 0)))), 16 + 16384 * 8},
      {"offset limit", BufferOf(MapOf(std::vector<Bytes>(234190, Element(kBanner, 0)))), kMapOffsetLimit},
  };
  for (const auto& c : cases) EXPECT_EQ(MapListEnd(c.map), c.end) << c.name;
}

TEST(MapCompare, ShortOrEmptyBuffersCompareWithoutElements) {
  const ByteBuffer empty;
  // A map cut off in its header, with three bytes in all.
  const ByteBuffer short_map = BufferOf(MapOf({}, Bytes{1, 2, 3}));
  const ByteBuffer map = BufferOf(MapOf({Element(kPath, 1)}));
  EXPECT_EQ(DifferenceLines(CompareMapElements(empty, short_map)), Lines{});
  EXPECT_EQ(DifferenceLines(CompareMapElements(empty, map)), Lines{"000010 #0 none -> path added"});
  // Only the three header bytes present in both buffers are compared; the remaining 13 on the
  // right are not reported as a run.
  EXPECT_EQ(RunsOutside(short_map, map), (std::vector<ByteRun>{{0, 2}}));
}

// The elements left unlisted must pair up equal in order on both sides, and
// the edits must be as few as the longest common subsequence allows.
void ExpectMinimalAlignment(const std::vector<Bytes>& left, const std::vector<Bytes>& right) {
  const MapElementComparison comparison = CompareMapElements(BufferOf(MapOf(left)), BufferOf(MapOf(right)));
  // These start out false, so an element that no difference mentions counts as kept.
  std::vector<bool> left_listed(left.size()), right_listed(right.size());
  std::size_t edits = 0;
  for (const ElementDifference& d : comparison.elements) {
    // An added element has a left offset too, but that is just a position: marking it would strike
    // out a left element that was really kept.
    if (d.change != ElementChange::kAdded) left_listed[static_cast<std::size_t>(MapElementIndex(d.left_offset))] = true;
    if (d.change != ElementChange::kRemoved)
      right_listed[static_cast<std::size_t>(MapElementIndex(d.right_offset))] = true;
    // A changed element stands for one removal and one addition, so it costs two. That puts it on
    // the same scale as the formula at the end.
    edits += d.change == ElementChange::kChanged ? 2 : 1;
  }
  std::vector<Bytes> left_kept, right_kept;
  for (std::size_t i = 0; i < left.size(); ++i)
    if (!left_listed[i]) left_kept.push_back(left[i]);
  for (std::size_t i = 0; i < right.size(); ++i)
    if (!right_listed[i]) right_kept.push_back(right[i]);
  // A failed ASSERT leaves only this helper, not the test that called it, which is why the caller
  // looks for failures itself.
  ASSERT_EQ(left_kept, right_kept);

  // Cell [i][j] is the length of the longest common subsequence of left from i on and right from j
  // on. The extra row and column stand for an empty rest and stay zero.
  std::vector<std::vector<std::size_t>> lcs(left.size() + 1, std::vector<std::size_t>(right.size() + 1));
  // Runs from the end because each cell needs those after it. The test comes before the decrement,
  // so the unsigned index goes down to 0 without wrapping and an empty list skips the loop.
  for (std::size_t i = left.size(); i-- > 0;)
    for (std::size_t j = right.size(); j-- > 0;)
      lcs[i][j] = left[i] == right[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
  // Elements outside the common subsequence are each removed or added once. For lists a b c and a
  // c that is 3 + 2 - 2 * 2 = 1 edit.
  EXPECT_EQ(edits, left.size() + right.size() - 2 * lcs[0][0]);
}

TEST(MapCompare, AlignmentIsMinimalAgainstAPlainLongestCommonSubsequence) {
  std::mt19937 random(11);
  for (int round = 0; round < 400; ++round) {
    // Five ids over as many as 24 elements give many duplicates, so there are often several
    // alignments to choose from. Length 0 brings in empty lists.
    std::uniform_int_distribution<int> length(0, 24), id(0, 4);
    std::vector<Bytes> left, right;
    for (int i = length(random); i > 0; --i) left.push_back(Element(kPath, id(random)));
    for (int i = length(random); i > 0; --i) right.push_back(Element(kPath, id(random)));
    ExpectMinimalAlignment(left, right);
    // Stops at the first bad round, so that one fault doesn't fill the output with hundreds of
    // failures.
    if (::testing::Test::HasFailure()) return;
  }
}

// Lists with nothing in common beyond an early insertion: the alignment gives
// up, keeps what it found, and pairs the rest by position.
TEST(MapCompare, HugeEditDistancePairsTheRestByPosition) {
  std::mt19937 random(7);
  std::vector<Bytes> left = Elements(10), right = Inserted(Elements(10), 5, Element(kSurface, 900));
  for (int i = 0; i < 30000; ++i) {
    // Tracks on the left and fences on the right can never be equal, whatever their ids, so the
    // 30000 elements have no match to find.
    left.push_back(Element(kTrack, 1000 + static_cast<int>(random() % 30000)));
    right.push_back(Element(kFence, 1000 + static_cast<int>(random() % 30000)));
  }
  const MapElementComparison comparison = CompareMapElements(BufferOf(MapOf(left)), BufferOf(MapOf(right)));
  EXPECT_FALSE(comparison.fully_aligned);
  // One insertion and 30000 pairs. ASSERT, because the lines below index into the list.
  ASSERT_EQ(comparison.elements.size(), 30001U);
  EXPECT_EQ(ElementDifferenceLine(comparison.elements[0]), "000038 #5 none -> surface added");
  // Left #10 pairs with right #11, so the insertion found before giving up still shifts the
  // pairing. Only the start of the line is compared, as the bytes listed after it depend on the
  // random ids.
  EXPECT_EQ(ElementDifferenceLine(comparison.elements[1]).substr(0, 31), "000060 #10 track -> 000068 #11 ");
  EXPECT_EQ(ElementDifferenceLine(comparison.elements.back()).substr(0, 40),
            "03A9D8 #30009 track -> 03A9E0 #30010 fen");
}

// A block of elements built in one place is added as a block, however long.
TEST(MapCompare, ALongBlockInsertedNeedsNoAlignmentBound) {
  std::vector<Bytes> right = Elements(10);
  // Elements makes no surfaces, so the block matches nothing on the left, while the five elements
  // before it and the five after it do. At 3000 surfaces the list is still well short of the 16384
  // that would end it.
  right.insert(right.begin() + 5, 3000, Element(kSurface, 7));
  const MapElementComparison comparison =
      CompareMapElements(BufferOf(MapOf(Elements(10))), BufferOf(MapOf(right)));
  EXPECT_TRUE(comparison.fully_aligned);
  EXPECT_EQ(ElementCountLines(comparison), (Lines{"map elements: 0 changed, 3000 added, 0 removed",
                                                  "surface elements: 0 changed, 3000 added, 0 removed"}));
}

}  // namespace
}  // namespace pkb
