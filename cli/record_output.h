// How the list commands print their records: --json writes each as a JSON
// line; --format csv or markdown writes the same records as rows of a table,
// a table for each run of records with the same fields, a blank line and a
// new header between two.
#pragma once

#include <string_view>

#include "cli/arguments.h"
#include "cli/json_output.h"
#include "labels/json_reader.h"
#include "records/record_table.h"

namespace pkb::cli {

enum class RecordFormat { kText, kJson, kCsv, kMarkdown };

constexpr std::string_view kFormatOptionName = "--format";
// The --format option of a list command.
[[nodiscard]] constexpr Option FormatOption() {
  return {kFormatOptionName, "csv|markdown", "print the records --json prints as a CSV or Markdown table"};
}

// The format --json and --format ask for (kText when neither is given); a
// UsageError for an unknown format or for both options at once.
[[nodiscard]] RecordFormat RecordFormatOf(const ParsedArguments& parsed);

// The core's format for records: JSON lines for kText and kJson.
[[nodiscard]] pkb::RecordFormat CoreFormatOf(RecordFormat format);

// Sends what PrintJson prints, for the rest of the command, as `format` says;
// true when records are to be printed at all (any format but kText).
bool UseRecordFormat(RecordFormat format);
// The same for the command's arguments.
inline bool UseRecordFormatOf(const ParsedArguments& parsed) { return UseRecordFormat(RecordFormatOf(parsed)); }

// A JSON value as one cell: a string as it is, null as nothing, an array's
// items between spaces ("; " when any is a string, an array or an object), an object's "name=value" pairs
// between spaces (a nested one's names joined with '.').
[[nodiscard]] std::string CellText(const Json& value);

// A record the core made, as the command line prints it.
[[nodiscard]] Json JsonOf(const JsonValue& value);

}  // namespace pkb::cli
