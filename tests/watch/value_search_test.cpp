/*
 * Checks ValueSearch, which keeps the offsets at which a number of a given type meets a condition
 * from one version of the bytes to the next. The table rows fix the answer by hand for chosen
 * widths and rules; the random test then takes its answer from a plain loop over ReadValue and
 * MeetsCondition. Narrow carries state from pair to pair until Reset drops it, so the order of the
 * calls matters. The last tests cover that state, the reading of raw bytes and the check a typed
 * value passes before it can start a search.
 */
#include "watch/value_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace pkb {
namespace {

using testing::BufferOf;

using pkb::testing::Bytes;
using Offsets = std::vector<std::int64_t>;

// Width in bytes, then whether the value is signed. The byte order is left at its default,
// little-endian.
constexpr ValueType kU8{1, false}, kS8{1, true}, kU16{2, false}, kS16{2, true}, kU32{4, false}, kS32{4, true};

// One row of the table. With n versions there are n - 1 calls of Narrow, all under the same
// condition, so an offset is expected only if each pair meets it.
struct SearchCase {
  std::string name;
  ValueType type;
  std::vector<Bytes> versions;  // each consecutive pair narrows
  ValueCondition condition;
  Offsets expected;
};

class ValueSearchTable : public ::testing::TestWithParam<SearchCase> {};

TEST_P(ValueSearchTable, LeavesTheOffsetsThatMeetTheConditionAcrossEveryPair) {
  const SearchCase& c = GetParam();
  ValueSearch search(c.type);
  for (std::size_t i = 1; i < c.versions.size(); ++i)
    search.Narrow(BufferOf(c.versions[i - 1]), BufferOf(c.versions[i]), c.condition);
  // The limit of 1000 is far above what a row can hold, so the list comes whole and its length can
  // be compared with CandidateCount, which takes no limit.
  EXPECT_EQ(search.Candidates(1000), c.expected);
  EXPECT_EQ(search.CandidateCount(), static_cast<std::int64_t>(c.expected.size()));
}

// The change counts from the older version to the newer: 5 and then 4 is -1.
const ValueCondition kByMinusOne{ValueRule::kChangedBy, -1};

// The same bytes can go up or down by type: FF FF 00 -> 00 00 00 at offset 0 is -1 -> 0 for s16
// but 65535 -> 0 for u16, while at offset 1 both types see 255 -> 0. kEquals looks at the newer
// value alone: the s32 at offset 0 was 0x04030201 before and still counts once it is -2.
INSTANTIATE_TEST_SUITE_P(
    Widths, ValueSearchTable,
    ::testing::Values(
        // 0 -> 255 is up by 255 unsigned and down by one signed: no wrap-around either way.
        SearchCase{"u8-by-minus-one", kU8, {{5, 0, 7, 1}, {4, 255, 7, 0}}, kByMinusOne, {0, 3}},
        SearchCase{"s8-by-minus-one", kS8, {{5, 0, 7, 1}, {4, 255, 7, 0}}, kByMinusOne, {0, 1, 3}},
        SearchCase{"u8-by-plus-255", kU8, {{5, 0, 7, 1}, {4, 255, 7, 0}}, {ValueRule::kChangedBy, 255}, {1}},
        // 0x0100 -> 0x00FF at offset 0, 0x0001 -> 0x0000 at offset 1: overlapping values.
        SearchCase{"u16-by-minus-one", kU16, {{0x00, 0x01, 0x00}, {0xFF, 0x00, 0x00}}, kByMinusOne, {0, 1}},
        SearchCase{"s16-increased", kS16, {{0xFF, 0xFF, 0x00}, {0x00, 0x00, 0x00}}, {ValueRule::kIncreased}, {0}},
        SearchCase{"u16-decreased", kU16, {{0xFF, 0xFF, 0x00}, {0x00, 0x00, 0x00}}, {ValueRule::kDecreased}, {0, 1}},
        SearchCase{"u32-equals", kU32, {{0, 0, 0, 0, 0, 0}, {0, 0xE8, 0x03, 0, 0, 0}}, {ValueRule::kEquals, 1000}, {1}},
        SearchCase{"s32-equals-negative",
                   kS32,
                   {{1, 2, 3, 4, 5}, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF}},
                   {ValueRule::kEquals, -2},
                   {0}},
        SearchCase{"u32-same", kU32, {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 9, 6}}, {ValueRule::kSame}, {0}},
        // Three versions: offset 2 goes down by one twice, offset 0 only once.
        SearchCase{"u8-narrowed-twice", kU8, {{9, 9, 9}, {8, 9, 8}, {8, 9, 7}}, kByMinusOne, {2}},
        SearchCase{"u8-rules-per-pair-none-left", kU8, {{1, 2}, {1, 2}, {2, 3}}, {ValueRule::kSame}, {}},
        // A value must lie whole in both versions; a later longer version adds nothing.
        SearchCase{"u16-shorter-version-drops-the-tail",
                   kU16,
                   {{1, 1, 1, 1}, {1, 1, 1}, {1, 1, 1, 1}},
                   {ValueRule::kSame},
                   {0, 1}},
        SearchCase{"u32-too-short", kU32, {{1, 2, 3}, {1, 2, 3}}, {ValueRule::kSame}, {}}),
    [](const ::testing::TestParamInfo<SearchCase>& row) {
      // Test names in GoogleTest may not hold dashes, so each becomes an underscore.
      std::string name = row.param.name;
      for (char& c : name)
        if (c == '-') c = '_';
      return name;
    });

// Each type and rule over random versions against a plain loop of
// ReadValue and MeetsCondition, narrowed by four pairs.
TEST(ValueSearch, AgreesWithAPlainLoopOverRandomVersions) {
  // The seed is fixed, so each run searches the same versions and a failure can be repeated.
  std::mt19937 random(7);
  std::vector<ByteBuffer> versions;
  Bytes bytes(1000);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random() % 4);
  for (int v = 0; v < 5; ++v) {
    // Few values change each time, so that candidates survive several pairs.
    for (int change = 0; change < 300; ++change) bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    // Each version is one byte shorter than the one before, from 1000 down to 996 bytes. The last
    // is therefore the shortest, and the plain loop may take its bound from it: a u32 can start at
    // 992 at most.
    versions.push_back(BufferOf(Bytes(bytes.begin(), bytes.end() - v)));
  }
  for (const ValueType type : {kU8, kS8, kU16, kS16, kU32, kS32})
    for (const ValueCondition condition : {ValueCondition{ValueRule::kChangedBy, 1},
                                           kByMinusOne,
                                           {ValueRule::kIncreased},
                                           {ValueRule::kDecreased},
                                           {ValueRule::kSame},
                                           {ValueRule::kEquals, 2},
                                           {ValueRule::kEquals, -1},
                                           {ValueRule::kChangedBy, 0}}) {
      // A new search for each type and condition, since candidates left from the previous one
      // would hide offsets.
      ValueSearch search(type);
      Offsets expected;
      for (std::int64_t offset = 0; offset + type.width <= versions.back().size(); ++offset) {
        bool meets = true;
        for (std::size_t v = 1; v < versions.size(); ++v)
          meets = meets && MeetsCondition(condition, ReadValue(versions[v - 1].data() + offset, type),
                                          ReadValue(versions[v].data() + offset, type));
        if (meets) expected.push_back(offset);
      }
      for (std::size_t v = 1; v < versions.size(); ++v) search.Narrow(versions[v - 1], versions[v], condition);
      EXPECT_EQ(search.Candidates(2000), expected) << ValueTypeName(type) << " rule " << int(condition.rule);
    }
}

// The second pair is met at offsets 1 and 2, which the first pair had dropped. They can come back
// only if Reset forgets the candidates.
TEST(ValueSearch, ResetStartsOverFromEveryOffset) {
  ValueSearch search(kU8);
  EXPECT_FALSE(search.started());
  search.Narrow(BufferOf({1, 2, 3}), BufferOf({0, 2, 3}), kByMinusOne);
  ASSERT_EQ(search.Candidates(10), Offsets{0});
  search.Reset();
  EXPECT_FALSE(search.started());
  // A count of 0 also stands for a search not yet begun; started() tells the two apart.
  EXPECT_EQ(search.CandidateCount(), 0);
  search.Narrow(BufferOf({0, 2, 3}), BufferOf({0, 1, 2}), kByMinusOne);
  EXPECT_TRUE(search.started());
  EXPECT_EQ(search.Candidates(10), (Offsets{1, 2}));
  // A limit below the count cuts the list and keeps the lowest offsets.
  EXPECT_EQ(search.Candidates(1), Offsets{1});
}

TEST(ValueSearch, ReadsLittleEndianValuesOfEachType) {
  const Bytes bytes = {0xFE, 0xFF, 0xFF, 0x80};
  EXPECT_EQ(ReadValue(bytes.data(), kU8), 0xFE);
  EXPECT_EQ(ReadValue(bytes.data(), kS8), -2);
  EXPECT_EQ(ReadValue(bytes.data(), kU16), 0xFFFE);
  EXPECT_EQ(ReadValue(bytes.data(), kS16), -2);
  // The top bit is set, so the result has to be wider than 32 bits to stay positive; as s32 the
  // same bytes are 0x80FFFFFE - 0x100000000 = -0x7F000002.
  EXPECT_EQ(ReadValue(bytes.data(), kU32), 0x80FFFFFE);
  EXPECT_EQ(ReadValue(bytes.data(), kS32), -0x7F000002);
  EXPECT_EQ(ValueTypeName(kS16), "s16");
  EXPECT_EQ(ValueTypeName(kU32), "u32");
}

// A Find Value query starts the search from its one value, read in its own type.
TEST(WatchStartOf, TakesOneWholeValueAndRefusesTheRest) {
  const ValueType s16{2, true};
  // The range is taken without asking whether there is one, so the texts passed here must be ones
  // that ReadValueRange accepts.
  const auto start = [](std::string_view text, ValueType type, bool has_version) {
    return WatchStartOf(*ReadValueRange(text, type).range, has_version);
  };
  EXPECT_EQ(start("-5", s16, true).value, std::optional<std::int64_t>(-5));
  // These are the two bytes of -5 again, but an unsigned type keeps them as 65531.
  EXPECT_EQ(start("0xFFFB", ValueType{2}, true).value, std::optional<std::int64_t>(0xFFFB));
  EXPECT_EQ(start("1..3", s16, true).fault, "Value Changes start from one value, not a range");
  EXPECT_EQ(start("5", ValueType{2, false, ByteOrder::kBig}, true).fault,
            "Value Changes follow whole numbers of 1, 2 or 4 bytes, little-endian");
  EXPECT_EQ(start("5", ValueType{8}, true).fault, "Value Changes follow whole numbers of 1, 2 or 4 bytes, little-endian");
  EXPECT_EQ(start("5", s16, false).fault, "The value search needs a version of a watched file (File > Watch File...)");
}

}  // namespace
}  // namespace pkb
