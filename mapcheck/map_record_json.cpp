/*
 * Turns map-element records into text. Each record is first written as one JSON object by
 * appending to a caller's string; the JSON format puts that object out as a line, while any other
 * format has it parsed back and passed to a RecordWriter, so both routes draw on the same names
 * and values.
 */
#include "mapcheck/map_record_json.h"

#include <charconv>

#include "labels/json_text.h"
#include "mapcheck/map_compare.h"

namespace pkb {

namespace {

// Names and kind words are plain ASCII letters, digits, '_', '/', '(' and ' ':
// nothing in them needs an escape.
void AppendJsonName(std::string& out, std::string_view name) {
  out += '"';
  out += name;
  out += '"';
}

void AppendNumber(std::string& out, std::int64_t value) {
  // The longest std::int64_t takes 20 characters with its sign, so the conversion fits; to_chars
  // adds no terminator, hence the append up to its end pointer.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void AppendBytes(std::string& out, const ElementBytes& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (const std::uint8_t byte : bytes) {
    // High digit first, with leading zeros kept: 0x0A gives "0A", so an element is always 16
    // digits.
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
  }
}

}  // namespace

void AppendMapElementJson(std::string& out, const MapElementRecord& record) {
  out += "{\"index\":";
  AppendNumber(out, record.index);
  out += ",\"offset\":";
  AppendNumber(out, record.offset);
  out += ",\"kind\":";
  AppendJsonName(out, MapElementKindWord(record.kind));
  out += ",\"bytes\":\"";
  AppendBytes(out, record.bytes);
  out += "\",\"fields\":{";
  bool first = true;
  for (const MapField& field : record.fields) {
    // The kind and the raw fields are not lost: the kind word and the hex bytes above carry them.
    // Since the kind field comes first and is skipped, the comma hangs on a flag, not on the
    // position.
    if (field.role != FieldRole::kChecked) continue;
    if (!first) out += ',';
    first = false;
    AppendJsonName(out, field.name);
    out += ':';
    AppendNumber(out, field.value);
  }
  out += "},\"faults\":[";
  for (std::size_t i = 0; i < record.faults.size(); ++i) {
    if (i > 0) out += ',';
    AppendJsonString(out, record.faults[i]);
  }
  out += "]}";
}

std::string MapElementsText(const ByteBuffer& image, std::span<const std::int64_t> indices, RecordFormat format) {
  RecordWriter writer(format);
  std::string text, json;
  MapElementRecord record;
  for (const std::int64_t index : indices) {
    // Each index must lie in the image's list; order and duplicates are kept.
    ReadMapElementRecord(image, index, record);
    json.clear();
    AppendMapElementJson(json, record);
    if (format == RecordFormat::kJson) {
      text += json + '\n';
      continue;
    }
    const JsonReading reading = ReadJson(json);
    if (reading.value) text += writer.Next(*reading.value);
  }
  return text;
}

}  // namespace pkb
