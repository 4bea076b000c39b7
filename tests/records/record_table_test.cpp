/*
 * Tests writing JSON records as CSV, Markdown and JSON lines. The same three records go through
 * each format, so the expected texts can be read side by side. They are chosen for the awkward
 * cells: separators, quotes, a leading space, null, lists and nested objects.
 */
#include "records/record_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace pkb {
namespace {

// A text that does not parse fails the test with the reader's message and gives an empty value, so
// a missing result is not dereferenced.
JsonValue Read(std::string_view text) {
  JsonReading reading = ReadJson(text);
  EXPECT_TRUE(reading.value) << reading.fault.message;
  return reading.value ? *reading.value : JsonValue{};
}

// Two records with one set of fields, then one with another: a new table.
const std::vector<JsonValue>& Records() {
  static const std::vector<JsonValue> records = {
      Read(R"({"name":"a,b","note":" lead","n":-1.5,"ok":true})"),
      Read(R"({"name":"say \"hi\"","note":"x|y","n":2,"ok":null})"),
      Read(R"({"bytes":[1,2],"kinds":["fence/wall",null],"by":{"path":{"changed":3},"added":0}})"),
  };
  return records;
}

TEST(RecordTable, CsvQuotesWhatWouldSplitACellAndStartsATableWhereTheFieldsChange) {
  // A leading or trailing space gets quotes as a comma does, and inner quotes are doubled. Null is
  // an empty cell, also inside a list, which is why "fence/wall; " ends in a separator. Numbers in
  // a list are joined by spaces, and nested fields become dotted paths.
  EXPECT_EQ(RecordsText(Records(), RecordFormat::kCsv),
            "name,note,n,ok\n"
            "\"a,b\",\" lead\",-1.5,true\n"
            "\"say \"\"hi\"\"\",x|y,2,\n"
            "\n"
            "bytes,kinds,by\n"
            "1 2,\"fence/wall; \",path.changed=3 added=0\n");
}

TEST(RecordTable, MarkdownEscapesPipesAndRulesEachHeader) {
  // Quotes and spaces stay as they are here; only the pipe needs a backslash.
  EXPECT_EQ(RecordsText(Records(), RecordFormat::kMarkdown),
            "| name | note | n | ok |\n"
            "| --- | --- | --- | --- |\n"
            "| a,b |  lead | -1.5 | true |\n"
            "| say \"hi\" | x\\|y | 2 |  |\n"
            "\n"
            "| bytes | kinds | by |\n"
            "| --- | --- | --- |\n"
            "| 1 2 | fence/wall;  | path.changed=3 added=0 |\n");
}

TEST(RecordTable, JsonLinesAreTheRecordsCompact) {
  EXPECT_EQ(RecordsText(Records(), RecordFormat::kJson),
            "{\"name\":\"a,b\",\"note\":\" lead\",\"n\":-1.5,\"ok\":true}\n"
            "{\"name\":\"say \\\"hi\\\"\",\"note\":\"x|y\",\"n\":2,\"ok\":null}\n"
            "{\"bytes\":[1,2],\"kinds\":[\"fence/wall\",null],\"by\":{\"path\":{\"changed\":3},\"added\":0}}\n");
  // A value built in code must print like one that was read: fields in the order added, the
  // newline escaped.
  JsonValue built = JsonObject();
  Add(built, "offset", JsonNumber(-16));
  Add(built, "list", JsonArray({JsonString("a\nb"), JsonBoolean(false)}));
  EXPECT_EQ(CompactJson(built), R"({"offset":-16,"list":["a\nb",false]})");
  // No records means no text at all, not even a header.
  EXPECT_TRUE(RecordsText({}, RecordFormat::kCsv).empty());
}

}  // namespace
}  // namespace pkb
