// Copy and Export... of the list windows: the rows as the records the
// command line prints for the same file, in each format.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTreeWidget>
#include <chrono>
#include <cstring>
#include <filesystem>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/labels_window.h"
#include "app/list_export.h"
#include "app/map_elements_window.h"
#include "app/watch_tools.h"
#include "codec/codec.h"
#include "support/cli_run.h"
#include "view_support.h"

namespace pkb::ui::testing {
namespace {

using pkb::testing::Bytes;

// A surface, a fence/wall whose West code is rejected, a path with a bad edge
// accessory and an unknown element.
Bytes SavedGame() {
  // Sixteen filler bytes stand before the list, so element n starts at offset 16 + 8 * n: the
  // fence/wall at 24, the path at 32 and the unknown element at 40.
  Bytes bytes(16, 0xEE);
  // The fence/wall's West code is split over two bytes: the low two bits of byte 5 (0x1B gives 3)
  // above the low four bits of byte 6 (0x4A gives 0xA) make 0x3A, which is 58.
  const Bytes elements[] = {{0x00, 0x00, 1, 2, 0x00, 0, 0, 0x50},
                            {0x14, 0x00, 0, 0, 0x00, 0x1B, 0x4A, 0x52},
                            {0x04, 0x00, 0, 0, 0x04, 0x04, 0, 0},
                            {0x20, 0, 0, 0, 0, 0, 0, 0}};
  for (const Bytes& element : elements) bytes.insert(bytes.end(), element.begin(), element.end());
  return bytes;
}

// Reads in binary so that line ends reach the comparison unchanged. A file that can't be opened
// gives an empty string, so an export that wrote nothing shows up as a mismatch against the
// command's output.
std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class ListExport : public ViewTest {
 protected:
  // The status is checked with EXPECT, so a wrong one is reported along with the command's error
  // text and the output is still returned for the caller's own comparison. Callers pass 1 where
  // the command is expected to report differences or faults.
  std::string CliOutput(const std::vector<std::string>& arguments, int status = 0) const {
    const pkb::testing::CliResult result = pkb::testing::RunCli(folder.path().string(), arguments);
    EXPECT_EQ(result.status, status) << result.err;
    return std::string(result.out.begin(), result.out.end());
  }
  // Chooses `item` in the table's context menu, the save dialog answered with `name`.
  std::string Exported(QWidget& table, const std::string& name) {
    const std::string path = folder.File(name);
    // The answer has to be queued before the action is triggered, because the dialog is answered
    // while trigger() runs.
    modal.save_answers.emplace_back(path);
    table.findChild<QAction*>(QStringLiteral("ExportListItem"))->trigger();
    EXPECT_TRUE(modal.errors.empty());
    return FileText(path);
  }
};

TEST_F(ListExport, MapElementsExportAsTheElementsCommandPrintsThem) {
  const std::string path = OpenBytes(Pane::kLeft, "PARK.SV4DECODED", SavedGame());
  Click("MapElementsItem");
  auto* window = form.findChild<TMapElementsWindow*>(QStringLiteral("MapElementsWindow"));
  QTableView& table = *window->ElementTable;
  const std::string csv = CliOutput({"elements", path, "--format", "csv"});
  EXPECT_NE(csv.find("index,offset,kind,bytes,fields,faults\n"), std::string::npos) << csv;
  EXPECT_EQ(Exported(table, "rows.csv"), csv);
  // The upper-case suffix checks that the format choice ignores case.
  EXPECT_EQ(Exported(table, "rows.JSON"), CliOutput({"elements", path, "--json"}));
  EXPECT_EQ(Exported(table, "rows.md"), CliOutput({"elements", path, "--format", "markdown"}));
  // The proposed name is still elements.csv after a Markdown export, so it doesn't follow the name
  // chosen last.
  EXPECT_EQ(modal.proposed_save_names.back(), "elements.csv");

  // The rows shown are the rows written: the faulty ones, as --faulty has them.
  window->FaultyOnlyBox->setChecked(true);
  const std::string faulty = CliOutput({"elements", path, "--faulty", "--format", "markdown"});
  EXPECT_EQ(Exported(table, "faulty.markdown"), faulty);
  table.findChild<QAction*>(QStringLiteral("CopyListItem"))->trigger();
  // Copy takes no file name to choose a format by; the clipboard is expected to hold CSV, under
  // the same filter as the export.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
            CliOutput({"elements", path, "--faulty", "--format", "csv"}));

  // A dialog cancelled writes nothing.
  modal.save_answers.emplace_back(std::nullopt);
  table.findChild<QAction*>(QStringLiteral("ExportListItem"))->trigger();
  EXPECT_TRUE(modal.errors.empty());
}

TEST_F(ListExport, CompareMapElementsExportsAsDiffElementsPrintsTheSameFiles) {
  Bytes changed = SavedGame();
  // Three edits of three sorts, all keeping the size, so elements pair up by index. Offset 16 + 8
  // + 2 = 26 is byte 2 of element #1, and 16 + 24 = 40 is the first byte of element #3, where 0x20
  // becomes 0x00.
  changed[3] = 0x00;       // a run before the list
  changed[16 + 8 + 2] = 9;  // element #1 changed in byte 2
  changed[16 + 24] = 0x00;  // the unknown element becomes a surface
  const std::string left = OpenBytes(Pane::kLeft, "LEFT.SV4DECODED", SavedGame());
  const std::string right = OpenBytes(Pane::kRight, "RIGHT.SV4DECODED", changed);
  Click("CompareMapElementsItem");
  QWidget& list = *form.findChild<QWidget*>(QStringLiteral("ElementList"));
  // The two files differ, so status 1 is the expected result here and not a failure.
  const std::string json = CliOutput({"diff", "--elements", left, right, "--json"}, 1);
  EXPECT_NE(json.find("\"left_kind\":\"unknown\""), std::string::npos) << json;
  EXPECT_EQ(Exported(list, "differences.json"), json);
  EXPECT_EQ(Exported(list, "differences.csv"), CliOutput({"diff", "--elements", left, right, "--format", "csv"}, 1));
  EXPECT_EQ(Exported(list, "differences.md"),
            CliOutput({"diff", "--elements", left, right, "--format", "markdown"}, 1));
}

// Three versions of a watched save: a u16 at 0x40 going 100, 99, 98, and one
// at 0x80 going down once only.
TEST_F(ListExport, ValueChangesExportEveryCandidateAsChangesPrintsTheVersions) {
  auto& tools = *form.findChild<WatchTools*>(QStringLiteral("WatchTools"));
  const std::string watched = folder.File("PARK.SV4");
  std::vector<std::string> versions;
  Bytes image(4096, 0x11);
  // Writes the image as the next version and puts it in place of the watched file. The numbered
  // copy V1, V2, V3 stays behind for the command line to read, while the watched path only ever
  // holds the latest one.
  const auto rewrite = [&](int later) {
    ByteBuffer packed;
    EncodeInto(image.data(), static_cast<std::int64_t>(image.size()), PackedKind::kSavedGame, packed);
    versions.push_back(folder.File("V" + std::to_string(versions.size() + 1) + ".SV4"));
    packed.SaveToFile(versions.back());
    // The copy goes to a temporary name first and is then renamed over the watched path, so the
    // path never names a half-written file.
    std::filesystem::copy_file(versions.back(), folder.File("new.tmp"),
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::rename(folder.File("new.tmp"), watched);
    // The first version is written before the watch starts, so a negative value skips the poll.
    if (later < 0) return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The poll is given a time slightly ahead of the clock, by 10 and then 20 ms, so the test
    // needs no sleeping.
    tools.PollWatchedFile(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + later);
  };
  // The u16 is little-endian: 100 in the low byte and 0 in the high byte, in place of the 0x11
  // fill, make the value 100.
  image[0x40] = 100;
  image[0x41] = 0;
  rewrite(-1);
  modal.open_answers.push_back(watched);
  Click("WatchFileItem");
  Click("ValueChangesItem");
  // These settings have to match the command's --width 2 --by -1 below, or the two candidate lists
  // would not be comparable.
  tools.ValueWidthBox->setCurrentIndex(1);
  tools.ValueRuleBox->setCurrentIndex(0);
  tools.ValueNumberEdit->setText(QStringLiteral("-1"));
  image[0x40] = 99;
  // The fill makes the u16 at 0x80 0x1111; a low byte of 0x10 makes it 0x1110, also down by one.
  // It therefore passes the first step and drops out only when the third version leaves it
  // unchanged.
  image[0x80] = 0x10;
  rewrite(10);
  tools.NarrowClick();
  image[0x40] = 98;
  rewrite(20);
  // The count is expected to fall to one without another NarrowClick after the third version.
  ASSERT_EQ(tools.Search().CandidateCount(), 1);

  const std::vector<std::string> changes = {"changes", "--width", "2", "--by", "-1", versions[0], versions[1],
                                            versions[2]};
  const auto with = [&changes](std::vector<std::string> format) {
    format.insert(format.begin(), changes.begin(), changes.end());
    return format;
  };
  QWidget& list = *tools.CandidateList;
  const std::string csv = CliOutput(with({"--format", "csv"}));
  // Offsets are decimal in the records: 0x40 is 64.
  EXPECT_EQ(csv, "offset,values\n64,100 99 98\n");
  EXPECT_EQ(Exported(list, "candidates.csv"), csv);
  EXPECT_EQ(Exported(list, "candidates.json"), CliOutput(with({"--json"})));
  EXPECT_EQ(Exported(list, "candidates.md"), CliOutput(with({"--format", "markdown"})));

  // The Snapshots list: each version as watch --json prints it when it comes.
  std::vector<nlohmann::ordered_json> lines;
  std::istringstream json(Exported(*tools.SnapshotList, "versions.json"));
  // The JSON export holds one object per line, so each line is parsed on its own.
  for (std::string line; std::getline(json, line);) lines.push_back(nlohmann::ordered_json::parse(line));
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0].size(), 4U) << lines[0];  // the first has no version before it
  EXPECT_EQ(lines[0]["version"], 1);
  EXPECT_EQ(lines[0]["packed"], true);
  // The size is that of the unpacked image, although the watched file is packed.
  EXPECT_EQ(lines[1]["previous_size"], 4096);
  ASSERT_EQ(lines[1]["elements"].size(), 2U) << lines[1];
  EXPECT_EQ(lines[1]["elements"][0]["left_offset"], 0x40);
  EXPECT_EQ(lines[1]["elements"][1]["left_offset"], 0x80);
  // Between the second and third versions only the value at 0x40 changes, from 99 to 98.
  EXPECT_EQ(lines[2]["counts"]["elements"]["changed"], 1);
  const std::string csv_versions = Exported(*tools.SnapshotList, "versions.csv");
  // Only the header line is compared, since the rows below it carry times.
  EXPECT_EQ(csv_versions.substr(0, csv_versions.find('\n')), "version,time,size,packed");
}

// A labels file with an enum, bits, a text that needs quoting, an array and a
// value past the end of the file.
constexpr const char* kParkLabels = R"({"pkbrle-labels": 1, "kind": "sv4",
 "labels": [
  {"name": "cash", "at": 16, "type": "u32", "comment": "money"},
  {"name": "weather", "at": 20, "type": "u8", "enum": {"0": "sunny", "1": "cloudy"}},
  {"name": "mode", "at": 21, "type": "u8", "bits": [1, 3]},
  {"name": "park_name", "at": 24, "type": "text", "size": 8},
  {"name": "counters", "at": 32, "type": "u16", "count": 2},
  {"name": "tail", "at": 62, "type": "u32"}]})";

TEST_F(ListExport, LabelsExportTheShownPaneAsTheLabelsCommandPrintsIt) {
  // The file is 64 bytes long, so the u32 at 62 would need bytes 62 to 65 and runs past the end.
  Bytes left(0x40, 0);
  // Little-endian 0x50, 0xC3 makes cash 0xC350, which is 50000.
  left[0x10] = 0x50;
  left[0x11] = 0xC3;
  left[20] = 1;
  left[21] = 0x0E;
  // Exactly the eight bytes of park_name, with a bar that matters to Markdown and a comma and a
  // quote that matter to CSV.
  const std::string name = "Big|a,\"b";
  std::copy(name.begin(), name.end(), left.begin() + 24);
  left[32] = 7;
  Bytes right = left;
  // The right file differs in two labels, so exporting the wrong pane would be noticed: weather
  // becomes 0, sunny, and the first counter becomes 0x0107, which is 263 instead of 7.
  right[20] = 0;
  right[33] = 1;
  const std::string left_path = OpenBytes(Pane::kLeft, "PARK.SV4DECODED", left);
  const std::string right_path = OpenBytes(Pane::kRight, "NEW.SV4DECODED", right);
  const std::string labels = folder.Write("park.json", Bytes(kParkLabels, kParkLabels + std::strlen(kParkLabels)));
  Click("LabelsItem");
  auto* window = form.findChild<TLabelsWindow*>(QStringLiteral("LabelsWindow"));
  ASSERT_TRUE(window->OpenLabelsFile(labels));
  QTableView& table = *window->LabelTable;

  // The value past the end makes the command line's status 1.
  const auto labels_of = [&](const std::string& file, std::vector<std::string> format) {
    format.insert(format.begin(), {"labels", labels, file});
    return CliOutput(format, 1);
  };
  const std::string csv = labels_of(left_path, {"--format", "csv"});
  // The header is expected directly above the weather row although cash is listed earlier: a row
  // with other columns gets a header of its own.
  EXPECT_NE(csv.find("offset,name,type,value,enum\n20,weather,u8,1,cloudy\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find(R"(24,park_name,text,"Big|a,""b")"), std::string::npos) << csv;
  EXPECT_EQ(Exported(table, "labels.csv"), csv);
  EXPECT_EQ(Exported(table, "labels.json"), labels_of(left_path, {"--json"}));
  EXPECT_EQ(Exported(table, "labels.md"), labels_of(left_path, {"--format", "markdown"}));
  EXPECT_EQ(modal.proposed_save_names.back(), "labels.csv");
  table.findChild<QAction*>(QStringLiteral("CopyListItem"))->trigger();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), csv);

  // Without a left file the right pane's values are the rows.
  Click("ClearLeftItem");
  // Six labels give seven rows because counters, with a count of 2, takes one row for each value.
  ASSERT_EQ(table.model()->rowCount(), 7);
  EXPECT_EQ(Exported(table, "right.json"), labels_of(right_path, {"--json"}));
}

TEST(ListExportFormat, TheFileNameChoosesTheFormat) {
  EXPECT_EQ(ExportFormatOf("a.json"), RecordFormat::kJson);
  EXPECT_EQ(ExportFormatOf("a.JSONL"), RecordFormat::kJson);
  EXPECT_EQ(ExportFormatOf("a.md"), RecordFormat::kMarkdown);
  EXPECT_EQ(ExportFormatOf("a.markdown"), RecordFormat::kMarkdown);
  EXPECT_EQ(ExportFormatOf("a.csv"), RecordFormat::kCsv);
  // A name without a suffix falls back to CSV.
  EXPECT_EQ(ExportFormatOf("table"), RecordFormat::kCsv);
}

}  // namespace
}  // namespace pkb::ui::testing
