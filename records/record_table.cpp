/*
 * Renders JSON records as CSV, Markdown tables or JSON lines, and builds the JSON values records
 * are made of. RecordWriter::Next takes one record at a time and remembers the columns of its last
 * header, so a record with other keys starts a new table. For tables a value is first flattened to
 * plain text, then quoted or escaped for the format; JSON keeps its structure. An object's keys
 * and items are parallel vectors that must stay equally long.
 */
#include "records/record_table.h"

#include "labels/json_text.h"

namespace pkb {

namespace {

void AppendPairs(std::string& out, const std::string& prefix, const JsonValue& object) {
  for (std::size_t i = 0; i < object.items.size(); ++i) {
    const JsonValue& value = object.items[i];
    if (value.kind == JsonValue::Kind::kObject) {
      // Nested keys are joined with dots: a of 1 and b holding c of 2 give "a=1 b.c=2". The same
      // string is passed down, so the blank between pairs is right at any depth, and an empty
      // object adds nothing.
      AppendPairs(out, prefix + object.keys[i] + ".", value);
      continue;
    }
    if (!out.empty()) out += ' ';
    out += prefix + object.keys[i] + "=" + RecordCellText(value);
  }
}

bool EndsWithLower(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  const std::string_view tail = text.substr(text.size() - end.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    const char c = tail[i];
    // Only the name is folded, and only its ASCII letters, so `end` must be given in lower case.
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != end[i]) return false;
  }
  return true;
}

bool IsStructured(const JsonValue& value) {
  return value.kind == JsonValue::Kind::kArray || value.kind == JsonValue::Kind::kObject;
}

std::string CsvCell(const std::string& text) {
  // Blanks at either end are quoted too, since some readers would trim them.
  const bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return text;
  std::string cell = "\"";
  // A quote inside is doubled: say "hi" becomes "say ""hi""".
  for (const char c : text) cell += c == '"' ? std::string("\"\"") : std::string(1, c);
  return cell + '"';
}

// A pipe would end the cell and a line break the row.
std::string MarkdownCell(const std::string& text) {
  std::string cell;
  for (const char c : text) {
    if (c == '|')
      cell += "\\|";
    else if (c == '\n' || c == '\r')
      cell += ' ';
    else
      cell += c;
  }
  return cell;
}

std::string RowText(const std::vector<std::string>& cells, RecordFormat format) {
  std::string line = format == RecordFormat::kMarkdown ? "|" : "";
  // Cells a and b give "| a | b |" in Markdown and "a,b" in CSV.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (format == RecordFormat::kMarkdown)
      line += " " + MarkdownCell(cells[i]) + " |";
    else
      line += (i == 0 ? "" : ",") + CsvCell(cells[i]);
  }
  return line + '\n';
}

std::string HeaderText(const std::vector<std::string>& columns, RecordFormat format) {
  std::string header = RowText(columns, format);
  if (format != RecordFormat::kMarkdown) return header;
  // Markdown needs this row of dashes, one cell a column, to take the lines as a table.
  header += "|";
  for (std::size_t i = 0; i < columns.size(); ++i) header += " --- |";
  return header + '\n';
}

void AppendJson(std::string& out, const JsonValue& value) {
  switch (value.kind) {
    case JsonValue::Kind::kNull:
      out += "null";
      return;
    case JsonValue::Kind::kBoolean:
      out += value.boolean ? "true" : "false";
      return;
    case JsonValue::Kind::kNumber:
      // Written with the digits it was given, so no precision is lost through a floating-point
      // value.
      out += value.text;
      return;
    case JsonValue::Kind::kString:
      AppendJsonString(out, value.text);
      return;
    case JsonValue::Kind::kArray:
    case JsonValue::Kind::kObject:
      // Both go on to the loop below, which differs only in its brackets and keys.
      break;
  }
  const bool object = value.kind == JsonValue::Kind::kObject;
  out += object ? '{' : '[';
  for (std::size_t i = 0; i < value.items.size(); ++i) {
    if (i > 0) out += ',';
    if (object) {
      AppendJsonString(out, value.keys[i]);
      out += ':';
    }
    AppendJson(out, value.items[i]);
  }
  out += object ? '}' : ']';
}

}  // namespace

std::string RecordCellText(const JsonValue& value) {
  switch (value.kind) {
    case JsonValue::Kind::kString:
    case JsonValue::Kind::kNumber:
      return value.text;
    case JsonValue::Kind::kNull:
      return {};
    case JsonValue::Kind::kBoolean:
      return value.boolean ? "true" : "false";
    case JsonValue::Kind::kObject: {
      std::string pairs;
      AppendPairs(pairs, "", value);
      return pairs;
    }
    case JsonValue::Kind::kArray:
      break;
  }
  // Text and nested items may hold blanks themselves, so one of them switches the whole list to ";
  // ": 1, 2 and 3 give "1 2 3", while "a b" and "c" give "a b; c".
  bool strings = false;
  for (const JsonValue& item : value.items) strings = strings || item.kind == JsonValue::Kind::kString || IsStructured(item);
  std::string items;
  for (const JsonValue& item : value.items) items += (items.empty() ? "" : strings ? "; " : " ") + RecordCellText(item);
  return items;
}

std::string CompactJson(const JsonValue& value) {
  std::string out;
  AppendJson(out, value);
  return out;
}

std::string RecordWriter::Next(const JsonValue& record) {
  if (format_ == RecordFormat::kJson) return CompactJson(record) + '\n';
  std::vector<std::string> cells;
  for (const JsonValue& value : record.items) cells.push_back(RecordCellText(value));
  std::string text;
  // The order of the keys counts too: the same keys in another order start a new table. A blank
  // line parts it from the one before, and the first table has none.
  if (record.keys != columns_) {
    if (!columns_.empty()) text += '\n';
    text += HeaderText(record.keys, format_);
    columns_ = record.keys;
  }
  return text + RowText(cells, format_);
}

std::string RecordsText(std::span<const JsonValue> records, RecordFormat format) {
  // A fresh writer has no columns yet, so the text starts with a header of its own.
  RecordWriter writer(format);
  std::string text;
  for (const JsonValue& record : records) text += writer.Next(record);
  return text;
}

JsonValue JsonNumber(std::int64_t number) {
  JsonValue value;
  value.kind = JsonValue::Kind::kNumber;
  value.text = std::to_string(number);
  return value;
}

JsonValue JsonString(std::string text) {
  JsonValue value;
  value.kind = JsonValue::Kind::kString;
  value.text = std::move(text);
  return value;
}

JsonValue JsonBoolean(bool boolean) {
  JsonValue value;
  value.kind = JsonValue::Kind::kBoolean;
  value.boolean = boolean;
  return value;
}

JsonValue JsonArray(std::vector<JsonValue> items) {
  JsonValue value;
  value.kind = JsonValue::Kind::kArray;
  value.items = std::move(items);
  return value;
}

JsonValue JsonObject() {
  JsonValue value;
  value.kind = JsonValue::Kind::kObject;
  return value;
}

JsonValue& Add(JsonValue& object, std::string key, JsonValue value) {
  object.keys.push_back(std::move(key));
  object.items.push_back(std::move(value));
  // The reference points into the vector, so the next Add to the same object may leave it
  // dangling.
  return object.items.back();
}

RecordFormat ExportFormatOf(std::string_view name) {
  if (EndsWithLower(name, ".json") || EndsWithLower(name, ".jsonl")) return RecordFormat::kJson;
  if (EndsWithLower(name, ".md") || EndsWithLower(name, ".markdown")) return RecordFormat::kMarkdown;
  // Any other name, even one without an extension, means CSV.
  return RecordFormat::kCsv;
}

}  // namespace pkb
