// Copy and Export... of the list windows: the rows as the records the
// command line prints for the same file, in each format.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QTableView>

#include <fstream>
#include <sstream>

#include "app/list_export.h"
#include "app/map_elements_window.h"
#include "support/cli_run.h"
#include "view_support.h"

namespace pkb::ui::testing {
namespace {

using pkb::testing::Bytes;

// A surface, a fence/wall whose West code is rejected, a path with a bad edge
// accessory and an unknown element.
Bytes SavedGame() {
  Bytes bytes(16, 0xEE);
  const Bytes elements[] = {{0x00, 0x00, 1, 2, 0x00, 0, 0, 0x50},
                            {0x14, 0x00, 0, 0, 0x00, 0x1B, 0x4A, 0x52},
                            {0x04, 0x00, 0, 0, 0x04, 0x04, 0, 0},
                            {0x20, 0, 0, 0, 0, 0, 0, 0}};
  for (const Bytes& element : elements) bytes.insert(bytes.end(), element.begin(), element.end());
  return bytes;
}

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class ListExport : public ViewTest {
 protected:
  std::string CliOutput(const std::vector<std::string>& arguments, int status = 0) const {
    const pkb::testing::CliResult result = pkb::testing::RunCli(folder.path().string(), arguments);
    EXPECT_EQ(result.status, status) << result.err;
    return std::string(result.out.begin(), result.out.end());
  }
  // Chooses `item` in the table's context menu, the save dialog answered with `name`.
  std::string Exported(QWidget& table, const std::string& name) {
    const std::string path = folder.File(name);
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
  EXPECT_EQ(Exported(table, "rows.JSON"), CliOutput({"elements", path, "--json"}));
  EXPECT_EQ(Exported(table, "rows.md"), CliOutput({"elements", path, "--format", "markdown"}));
  EXPECT_EQ(modal.proposed_save_names.back(), "elements.csv");

  // The rows shown are the rows written: the faulty ones, as --faulty has them.
  window->FaultyOnlyBox->setChecked(true);
  const std::string faulty = CliOutput({"elements", path, "--faulty", "--format", "markdown"});
  EXPECT_EQ(Exported(table, "faulty.markdown"), faulty);
  table.findChild<QAction*>(QStringLiteral("CopyListItem"))->trigger();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
            CliOutput({"elements", path, "--faulty", "--format", "csv"}));

  // A dialog cancelled writes nothing.
  modal.save_answers.emplace_back(std::nullopt);
  table.findChild<QAction*>(QStringLiteral("ExportListItem"))->trigger();
  EXPECT_TRUE(modal.errors.empty());
}

TEST_F(ListExport, CompareMapElementsExportsAsDiffElementsPrintsTheSameFiles) {
  Bytes changed = SavedGame();
  changed[3] = 0x00;       // a run before the list
  changed[16 + 8 + 2] = 9;  // element #1 changed in byte 2
  changed[16 + 24] = 0x00;  // the unknown element becomes a surface
  const std::string left = OpenBytes(Pane::kLeft, "LEFT.SV4DECODED", SavedGame());
  const std::string right = OpenBytes(Pane::kRight, "RIGHT.SV4DECODED", changed);
  Click("CompareMapElementsItem");
  QWidget& list = *form.findChild<QWidget*>(QStringLiteral("ElementList"));
  const std::string json = CliOutput({"diff", "--elements", left, right, "--json"}, 1);
  EXPECT_NE(json.find("\"left_kind\":\"unknown\""), std::string::npos) << json;
  EXPECT_EQ(Exported(list, "differences.json"), json);
  EXPECT_EQ(Exported(list, "differences.csv"), CliOutput({"diff", "--elements", left, right, "--format", "csv"}, 1));
  EXPECT_EQ(Exported(list, "differences.md"),
            CliOutput({"diff", "--elements", left, right, "--format", "markdown"}, 1));
}

TEST(ListExportFormat, TheFileNameChoosesTheFormat) {
  EXPECT_EQ(ExportFormatOf("a.json"), RecordFormat::kJson);
  EXPECT_EQ(ExportFormatOf("a.JSONL"), RecordFormat::kJson);
  EXPECT_EQ(ExportFormatOf("a.md"), RecordFormat::kMarkdown);
  EXPECT_EQ(ExportFormatOf("a.markdown"), RecordFormat::kMarkdown);
  EXPECT_EQ(ExportFormatOf("a.csv"), RecordFormat::kCsv);
  EXPECT_EQ(ExportFormatOf("table"), RecordFormat::kCsv);
}

}  // namespace
}  // namespace pkb::ui::testing
