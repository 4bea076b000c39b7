#include "cli/record_output.h"

#include <iostream>
#include <string>
#include <vector>

namespace pkb::cli {

namespace {

// The fields of the table being written, and how its rows are written.
struct RecordTable {
  RecordFormat format = RecordFormat::kJson;
  std::vector<std::string> columns;
};

RecordTable& Table() {
  static RecordTable table;
  return table;
}

void AppendPairs(std::string& out, const std::string& prefix, const Json& object) {
  for (const auto& [name, value] : object.items()) {
    if (value.is_object()) {
      AppendPairs(out, prefix + name + ".", value);
      continue;
    }
    if (!out.empty()) out += ' ';
    out += prefix + name + "=" + CellText(value);
  }
}

std::string CsvCell(const std::string& text) {
  const bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return text;
  std::string cell = "\"";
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

void PrintRow(const std::vector<std::string>& cells, RecordFormat format) {
  std::string line = format == RecordFormat::kMarkdown ? "|" : "";
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (format == RecordFormat::kMarkdown)
      line += " " + MarkdownCell(cells[i]) + " |";
    else
      line += (i == 0 ? "" : ",") + CsvCell(cells[i]);
  }
  std::cout << line << '\n';
}

void PrintHeader(const std::vector<std::string>& columns, RecordFormat format) {
  PrintRow(columns, format);
  if (format != RecordFormat::kMarkdown) return;
  std::string rule = "|";
  for (std::size_t i = 0; i < columns.size(); ++i) rule += " --- |";
  std::cout << rule << '\n';
}

void PrintTableRecord(const Json& record) {
  RecordTable& table = Table();
  std::vector<std::string> columns, cells;
  for (const auto& [name, value] : record.items()) {
    columns.push_back(name);
    cells.push_back(CellText(value));
  }
  if (columns != table.columns) {
    if (!table.columns.empty()) std::cout << '\n';
    PrintHeader(columns, table.format);
    table.columns = std::move(columns);
  }
  PrintRow(cells, table.format);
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

bool UseRecordFormat(RecordFormat format) {
  Table() = {format == RecordFormat::kText ? RecordFormat::kJson : format, {}};
  return format != RecordFormat::kText;
}

std::string CellText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  if (value.is_object()) {
    std::string pairs;
    AppendPairs(pairs, "", value);
    return pairs;
  }
  if (value.is_array()) {
    bool strings = false;
    for (const Json& item : value) strings = strings || item.is_string() || item.is_structured();
    std::string items;
    for (const Json& item : value) items += (items.empty() ? "" : strings ? "; " : " ") + CellText(item);
    return items;
  }
  return value.dump();
}

void PrintJson(const Json& value) {
  if (Table().format != RecordFormat::kJson) return PrintTableRecord(value);
  constexpr int kCompact = -1;
  std::cout << value.dump(kCompact, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace pkb::cli
