#include "base/file_names.h"

#include <gtest/gtest.h>

namespace pkb {
namespace {

struct NameCase {
  const char* name;
  const char* extension;
  const char* without_folder;
  bool decoded;
};

class FileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNames, FollowTheNameRules) {
  const NameCase& c = GetParam();
  EXPECT_EQ(Extension(c.name), c.extension);
  EXPECT_EQ(NameWithoutFolder(c.name), c.without_folder);
  EXPECT_EQ(IsDecodedName(c.name), c.decoded);
}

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
                                           NameCase{"folder/", "", "", false}, NameCase{"", "", "", false}));

struct MaskCase {
  const char* name;
  const char* mask;
  bool matches;
};

class FileMasks : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FileMasks, MatchIgnoringCase) {
  const MaskCase& c = GetParam();
  EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.matches) << c.name << " against " << c.mask;
}

INSTANTIATE_TEST_SUITE_P(Table, FileMasks,
                         ::testing::Values(MaskCase{"PARK.SV4", "*.SV4*", true},
                                           MaskCase{"park.sv4decoded", "*.SV4*", true},
                                           MaskCase{"PARK.SV4ENCODED", "*.SV4*", true},
                                           MaskCase{"PARK.TD4", "*.SV4*", false}, MaskCase{"SV4", "*.SV4*", false},
                                           MaskCase{"old.sv4.bak", "*.SV4*", true},
                                           MaskCase{"Ride.td4", "*.TD4*", true}, MaskCase{"PARK", "*.*", true},
                                           MaskCase{"readme.txt", "*.*", true}, MaskCase{"", "*.*", true},
                                           MaskCase{"A1.TD4", "A?.TD4", true}, MaskCase{"A12.TD4", "A?.TD4", false},
                                           MaskCase{"abab.x", "*ab.x", true}, MaskCase{"abac.x", "*ab.x", false}));

}  // namespace
}  // namespace pkb
