/*
 * Prints records as JSON lines or table rows, and converts between the command line's Json and the
 * core's JsonValue. RecordFormatOf reads the options, UseRecordFormat stores the choice in one
 * static RecordTable, and PrintJson looks there at each call, so the choice has to be made before
 * the first record. Without it PrintJson writes JSON lines.
 */
#include "cli/record_output.h"

#include <iostream>
#include <string>
#include <optional>
#include <vector>

#include "records/record_table.h"

namespace pkb::cli {

namespace {

// How the records are written for the rest of the command: as JSON by
// PrintJson itself, or as table rows by the writer.
struct RecordTable {
  RecordFormat format = RecordFormat::kJson;
  std::optional<pkb::RecordWriter> writer;
};

RecordTable& Table() {
  static RecordTable table;
  return table;
}

// The record as the tables take it: strings keep their bytes as they are,
// numbers their JSON text.
JsonValue ValueOf(const Json& json) {
  if (json.is_string()) return JsonString(json.get<std::string>());
  if (json.is_boolean()) return JsonBoolean(json.get<bool>());
  JsonValue value;
  if (json.is_null()) return value;
  if (!json.is_structured()) {
    value.kind = JsonValue::Kind::kNumber;
    value.text = json.dump();
    return value;
  }
  value = json.is_object() ? JsonObject() : JsonArray();
  for (const auto& [name, item] : json.items()) {
    // items() names an array's elements by index, so names are kept for objects only; there
    // keys[i] belongs to items[i], the pairing JsonOf relies on.
    if (json.is_object()) value.keys.push_back(name);
    value.items.push_back(ValueOf(item));
  }
  return value;
}

}  // namespace

RecordFormat RecordFormatOf(const ParsedArguments& parsed) {
  const std::optional<std::string> format = parsed.Value(kFormatOptionName);
  if (!format) return parsed.Has(kJsonFlag) ? RecordFormat::kJson : RecordFormat::kText;
  if (parsed.Has(kJsonFlag)) throw UsageError("give one of --json and --format");
  if (*format == "csv") return RecordFormat::kCsv;
  if (*format == "markdown") return RecordFormat::kMarkdown;
  throw UsageError("invalid format '" + *format + "' (csv or markdown)");
}

pkb::RecordFormat CoreFormatOf(RecordFormat format) {
  if (format == RecordFormat::kCsv) return pkb::RecordFormat::kCsv;
  return format == RecordFormat::kMarkdown ? pkb::RecordFormat::kMarkdown : pkb::RecordFormat::kJson;
}

bool UseRecordFormat(RecordFormat format) {
  RecordTable& table = Table();
  // kText is kept as kJson, so a PrintJson call would still write a JSON line; only the return
  // value tells the caller that text was asked for.
  table.format = format == RecordFormat::kText ? RecordFormat::kJson : format;
  table.writer.reset();
  if (table.format != RecordFormat::kJson) table.writer.emplace(CoreFormatOf(table.format));
  return format != RecordFormat::kText;
}

Json JsonOf(const JsonValue& value) {
  switch (value.kind) {
    case JsonValue::Kind::kNull:
      return nullptr;
    case JsonValue::Kind::kBoolean:
      return value.boolean;
    case JsonValue::Kind::kNumber:
      return Json::parse(value.text);
    case JsonValue::Kind::kString:
      return value.text;
    case JsonValue::Kind::kArray:
    case JsonValue::Kind::kObject:
      break;
  }
  // Starting from an explicit array or object keeps an empty one as [] or {}; a default Json would
  // come out as null.
  Json json = value.kind == JsonValue::Kind::kArray ? Json::array() : Json::object();
  for (std::size_t i = 0; i < value.items.size(); ++i) {
    if (value.kind == JsonValue::Kind::kArray)
      json.push_back(JsonOf(value.items[i]));
    else
      json[value.keys[i]] = JsonOf(value.items[i]);
  }
  return json;
}

std::string CellText(const Json& value) { return RecordCellText(ValueOf(value)); }

void PrintJson(const Json& value) {
  RecordTable& table = Table();
  if (table.writer) {
    std::cout << table.writer->Next(ValueOf(value));
    return;
  }
  constexpr int kCompact = -1;
  // Compact output keeps a record on one line, and the replace handler puts U+FFFD for invalid
  // UTF-8, where the default would throw.
  std::cout << value.dump(kCompact, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace pkb::cli
