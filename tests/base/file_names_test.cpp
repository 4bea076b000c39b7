/*
 * Table-driven checks of how file names are split, recognised as decoded and matched against
 * masks. Each row is a struct holding the input and the expected results, which the parameterized
 * test reads through GetParam. The row's own text also gives the test its name and its printed
 * form, so a failing row can be found in the output without counting table lines.
 */
#include "base/file_names.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace pkb {
namespace {

struct NameCase {
  const char* name;
  const char* extension;
  const char* without_folder;
  // True in the table only where the extension itself ends in DECODED, in upper or lower case.
  bool decoded;
};

// Names of test rows: the row's number and its text with everything but
// letters and digits as underscores.
std::string RowName(std::size_t index, const std::string& text) {
  // The number keeps names unique after different characters have become the same underscore, and
  // gives the empty file name a usable test name, "10_".
  std::string name = std::to_string(index) + "_";
  // The cast is needed because isalnum is undefined for negative char values.
  for (const char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NameCase; otherwise failures print the struct as raw bytes.
void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.name << '"'; }

class FileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNames, FollowTheNameRules) {
  const NameCase& c = GetParam();
  EXPECT_EQ(Extension(c.name), c.extension);
  EXPECT_EQ(NameWithoutFolder(c.name), c.without_folder);
  EXPECT_EQ(IsDecodedName(c.name), c.decoded);
}

// A slash, a backslash and a drive's colon all end the folder part. In C:\OLD.DIR\PARKDECODED the
// only dot belongs to the folder, so the extension is empty and the name does not count as
// decoded.
INSTANTIATE_TEST_SUITE_P(Table, FileNames,
                         ::testing::Values(NameCase{"PARK.SV4", ".SV4", "PARK.SV4", false},
                                           NameCase{"C:\\GAMES\\PARK.SV4DECODED", ".SV4DECODED", "PARK.SV4DECODED",
                                                    true},
                                           NameCase{"park.sv4decoded", ".sv4decoded", "park.sv4decoded", true},
                                           NameCase{"PARK.DECODED", ".DECODED", "PARK.DECODED", true},
                                           NameCase{"PARK.SV4ENCODED", ".SV4ENCODED", "PARK.SV4ENCODED", false},
                                           NameCase{"C:\\OLD.DIR\\PARKDECODED", "", "PARKDECODED", false},
                                           NameCase{"C:PARK.TD4", ".TD4", "PARK.TD4", false},
                                           NameCase{"/home/me/old.dir/PARK", "", "PARK", false},
                                           NameCase{"/home/me/Park.td4DECODED", ".td4DECODED", "Park.td4DECODED", true},
                                           NameCase{"folder/", "", "", false}, NameCase{"", "", "", false}),
                         [](const auto& row) { return RowName(row.index, row.param.name); });

struct MaskCase {
  const char* name;
  const char* mask;
  bool matches;
};

void PrintTo(const MaskCase& c, std::ostream* out) { *out << '"' << c.name << "\" against \"" << c.mask << '"'; }

class FileMasks : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FileMasks, MatchIgnoringCase) {
  const MaskCase& c = GetParam();
  EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.matches) << c.name << " against " << c.mask;
}

// "abab.x" against "*ab.x" needs the star to be retried: the first "ab" fits but is followed by
// "a", so the star must take two characters. A star inside a file name is an ordinary character.
INSTANTIATE_TEST_SUITE_P(
    Table, FileMasks,
    ::testing::Values(MaskCase{"PARK.SV4", "*.SV4*", true}, MaskCase{"park.sv4decoded", "*.SV4*", true},
                      MaskCase{"PARK.SV4ENCODED", "*.SV4*", true}, MaskCase{"PARK.TD4", "*.SV4*", false},
                      MaskCase{"SV4", "*.SV4*", false}, MaskCase{"old.sv4.bak", "*.SV4*", true},
                      MaskCase{"Ride.td4", "*.TD4*", true}, MaskCase{"PARK", "*.*", true},
                      MaskCase{"readme.txt", "*.*", true}, MaskCase{"", "*.*", true},
                      MaskCase{"A1.TD4", "A?.TD4", true}, MaskCase{"A12.TD4", "A?.TD4", false},
                      MaskCase{"abab.x", "*ab.x", true}, MaskCase{"abac.x", "*ab.x", false},
                      MaskCase{"*PARK.SV4", "*.SV4*", true}, MaskCase{"*.SV4", "*.SV4*", true},
                      MaskCase{"**X.TD4", "*.TD4", true}),
    [](const auto& row) { return RowName(row.index, std::string(row.param.name) + " against " + row.param.mask); });

}  // namespace
}  // namespace pkb
