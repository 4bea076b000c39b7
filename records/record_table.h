// A list as records, each a JSON object: written as JSON lines, or as the
// rows of a CSV or Markdown table, a table for each run of records with the
// same fields (a blank line and a new header between two). The command line's
// --json and --format and the windows' Copy and Export write through here.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "labels/json_reader.h"

namespace pkb {

enum class RecordFormat { kJson, kCsv, kMarkdown };

// A JSON value as one cell: a string as it is, null as nothing, a number as
// it is written, an array's items between spaces ("; " when any is a string,
// an array or an object), an object's "name=value" pairs between spaces (a
// nested one's names joined with '.').
[[nodiscard]] std::string RecordCellText(const JsonValue& value);

// The value as compact JSON, on one line without its line break.
[[nodiscard]] std::string CompactJson(const JsonValue& value);

// Writes records one after another, each as the text to follow the ones before.
class RecordWriter {
 public:
  explicit RecordWriter(RecordFormat format) : format_(format) {}
  // The record's line, after a header (and a blank line before it, but for
  // the first) where its fields are not the last record's.
  [[nodiscard]] std::string Next(const JsonValue& record);

 private:
  RecordFormat format_;
  std::vector<std::string> columns_;
};

// Every record, as RecordWriter writes them in turn.
[[nodiscard]] std::string RecordsText(std::span<const JsonValue> records, RecordFormat format);

// The format an exported list's file name asks for: ".json" or ".jsonl" JSON
// lines, ".md" or ".markdown" Markdown, anything else CSV.
[[nodiscard]] RecordFormat ExportFormatOf(std::string_view name);

// Values to build records from.
[[nodiscard]] JsonValue JsonNumber(std::int64_t number);
[[nodiscard]] JsonValue JsonString(std::string text);
[[nodiscard]] JsonValue JsonBoolean(bool value);
[[nodiscard]] JsonValue JsonArray(std::vector<JsonValue> items = {});
// An object with no fields yet; Add puts one after the others.
[[nodiscard]] JsonValue JsonObject();
JsonValue& Add(JsonValue& object, std::string key, JsonValue value);

}  // namespace pkb
