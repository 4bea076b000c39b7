// pkbrle-cli elements, run as a script would run it: exact lines, exact JSON,
// the filters and the exit status.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/cli_run.h"
#include "support/temp_folder.h"

namespace pkb {
namespace {

using testing::TempFolder;
using pkb::testing::Bytes;

struct Output {
  int status;
  std::string out;
  std::string err;
};

// The command runs in a new folder, not the one the test wrote to, so a file argument must be the
// path TempFolder::Write returned, not a bare name.
Output Cli(const std::vector<std::string>& arguments) {
  const TempFolder folder;
  const testing::CliResult result = testing::RunCli(folder.path().string(), arguments);
  return {result.status, std::string(result.out.begin(), result.out.end()), result.err};
}

// A surface, the fence/wall whose West code is rejected, a path with a bad
// edge accessory, an unknown element, and three bytes that are no element.
Bytes Map() {
  // The 16 filler bytes put the elements at 0x10, 0x18, 0x20 and 0x28, with the three odd bytes at
  // 0x30: 16 + 32 + 3 = 51 bytes. The offsets expected below depend on this layout.
  Bytes bytes(16, 0xEE);
  const Bytes elements[] = {{0x00, 0x00, 1, 2, 0x00, 0, 0, 0x50},
                            {0x14, 0x00, 0, 0, 0x00, 0x1B, 0x4A, 0x52},
                            {0x04, 0x00, 0, 0, 0x04, 0x04, 0, 0},
                            {0x20, 0, 0, 0, 0, 0, 0, 0},
                            {0x00, 0x00, 0}};
  for (const Bytes& element : elements) bytes.insert(bytes.end(), element.begin(), element.end());
  return bytes;
}

const std::string kSurface = "000010 #0 surface slope=0 owner=5\n";
// The West code shows as 58 among the fields and as [3A] in the fault, the same number in decimal
// and in hexadecimal. The fault's address is the element's last byte, 0x18 + 7 = 0x1F.
const std::string kFence =
    "000018 #1 fence/wall slope=0 north=36 south=5 west=58 east=18 | Fence/wall West code [3A] Error at: 00001F\n";
const std::string kPath =
    "000020 #2 path slope=4 path_type=0 edge_accessory=4 | Path - edge accessory Error [04] at: 000025\n";
const std::string kUnknown = "000028 #3 unknown | unknown map element encountered at $000028\n";

// Finding nothing gives status 1 with --faulty but 0 with --kind or --from alone, and faults in a
// plain listing leave the status at 0.
TEST(CliElements, PrintsOneLineAnElementAndFilters) {
  const TempFolder folder;
  const std::string map = folder.Write("PARK.SV4DECODED", Map());
  // 0x21 lies inside the path at 0x20, which is still listed whole and keeps its index 2. From
  // 0x30 on there are only the three odd bytes, which give no line.
  const struct {
    std::vector<std::string> options;
    int status;
    std::string out;
  } cases[] = {
      {{}, 0, kSurface + kFence + kPath + kUnknown},
      {{"--faulty"}, 0, kFence + kPath + kUnknown},
      {{"--kind", "fence/wall"}, 0, kFence},
      {{"--kind", "surface", "--faulty"}, 1, ""},
      {{"--kind", "banner"}, 0, ""},
      {{"--from", "0x21"}, 0, kPath + kUnknown},
      {{"--from", "8", "--kind", "surface"}, 0, kSurface},
      {{"--from", "0x30"}, 0, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"elements", map};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Output result = Cli(arguments);
    EXPECT_EQ(result.status, c.status) << arguments[2];
    EXPECT_EQ(result.out, c.out) << arguments.size();
    EXPECT_EQ(result.err, "");
  }
}

// ordered_json keeps the keys as they were read, so comparing dump() checks their order as well as
// their values. Offsets are decimal here: 24 is the text's 000018.
TEST(CliElements, JsonHasTheFieldsAsIntegersAndTheFaultsInOrder) {
  const TempFolder folder;
  const std::string map = folder.Write("PARK.SV4DECODED", Map());
  const Output result = Cli({"elements", "--json", map});
  EXPECT_EQ(result.status, 0);
  std::istringstream lines(result.out);
  std::vector<nlohmann::ordered_json> objects;
  for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::ordered_json::parse(line));
  // Stops the test on a wrong count, since the lines below index up to objects[3].
  ASSERT_EQ(objects.size(), 4U);
  EXPECT_EQ(objects[1].dump(), R"({"index":1,"offset":24,"kind":"fence/wall","bytes":"14000000001B4A52",)"
                               R"("fields":{"byte1":0,"slope":0,"north":36,"south":5,"west":58,"east":18},)"
                               R"("faults":["Fence/wall West code [3A] Error at: 00001F"]})");
  EXPECT_EQ(objects[0].dump(), R"({"index":0,"offset":16,"kind":"surface","bytes":"0000010200000050",)"
                               R"("fields":{"byte1":0,"slope":0,"owner":5},"faults":[]})");
  EXPECT_EQ(objects[3].dump(), R"({"index":3,"offset":40,"kind":"unknown","bytes":"2000000000000000","fields":{},)"
                               R"("faults":["unknown map element encountered at $000028"]})");
  // The written text is that compact form itself.
  EXPECT_EQ(result.out.substr(0, result.out.find('\n')), objects[0].dump());
}

TEST(CliElements, DecodesPackedInput) {
  const TempFolder folder;
  // The leading byte stands for a literal run one longer than its value, so the 51 bytes of the
  // image are announced by 50.
  Bytes packed{static_cast<unsigned char>(Map().size() - 1)};
  const Bytes image = Map();
  packed.insert(packed.end(), image.begin(), image.end());
  packed.insert(packed.end(), {0, 0, 0, 0});  // the trailer, not checked
  const std::string file = folder.Write("PARK.SV4", packed);
  // The offset printed is the path's place in the decoded image, 0x20. In the packed file it
  // starts one byte later, after the leading byte.
  const Output result = Cli({"elements", "--decode", "--kind", "path", file});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kPath);
}

TEST(CliElements, BadUsageExitsWith2) {
  const TempFolder folder;
  const std::string map = folder.Write("PARK.SV4DECODED", Map());
  // A bare "scenery" is refused rather than matched to the single or the multiple kind.
  const Output bad_kind = Cli({"elements", "--kind", "scenery", map});
  EXPECT_EQ(bad_kind.status, 2);
  EXPECT_EQ(bad_kind.out, "");
  EXPECT_EQ(
      bad_kind.err,
      "pkbrle-cli: invalid kind 'scenery' (surface, path, track, scenery (single), entry/exit, fence/wall, "
      "scenery (multiple), banner, unknown)\n"
      "usage: pkbrle-cli elements [--kind WORD] [--faulty] [--from OFFSET] [--decode] [--json | --format csv|markdown] "
      "FILE\n");
  EXPECT_EQ(Cli({"elements"}).status, 2);
  EXPECT_EQ(Cli({"elements", map, map}).status, 2);
  EXPECT_EQ(Cli({"elements", "--from", "-1", map}).status, 2);
}

}  // namespace
}  // namespace pkb
