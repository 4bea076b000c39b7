#include "base/input_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace pkb {
namespace {

using testing::TempFolder;

// Whether a name leads to the file an input reads, by every way a second
// name can lead there.
TEST(InputFileSameFile, EveryNameOfTheFileAndNoOther) {
  const TempFolder folder;
  const std::string read = folder.Write("read.SV4", {1, 2, 3});
  const std::string twin = folder.Write("twin.SV4", {1, 2, 3});
  std::filesystem::create_hard_link(read, folder.File("hard.SV4"));
  std::filesystem::create_symlink("read.SV4", folder.File("soft.SV4"));
  const InputFile input(read, InputFile::Accept::kAnyStream);

  struct Case {
    std::string name;
    bool same;
  };
  for (const Case& c : {Case{read, true}, Case{folder.File("hard.SV4"), true}, Case{folder.File("soft.SV4"), true},
                        Case{folder.File("./read.SV4"), true}, Case{twin, false}, Case{folder.File("none"), false},
                        Case{folder.path().string(), false}})
    EXPECT_EQ(input.SameFileAs(c.name), c.same) << c.name;
}

}  // namespace
}  // namespace pkb
