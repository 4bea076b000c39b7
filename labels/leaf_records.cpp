/*
 * Walks a layout and appends a record for each leaf to a single string; a table row is made by way
 * of the leaf's JSON line, and the writer's table state carries over between calls.
 */
#include "labels/leaf_records.h"

namespace pkb {

namespace {

class TextCollector : public LeafVisitor {
 public:
  TextCollector(ImageBytes image, RecordFormat format) : image_(image), writer_(format) {}

  void Visit(const Leaf& leaf, std::string_view name) override {
    writer_.Append(text_, leaf, name, ReadLeaf(leaf, image_));
  }

  std::string& text() { return text_; }

 private:
  // A view: the image's bytes must outlive the collector.
  ImageBytes image_;
  LeafRecordWriter writer_;
  std::string text_;
};

}  // namespace

void LeafRecordWriter::Append(std::string& out, const Leaf& leaf, std::string_view name, const LeafValue& value) {
  if (format_ == RecordFormat::kJson) {
    AppendLeafJson(out, leaf, name, value);
    out += '\n';
    return;
  }
  // The table's cells are the JSON line's fields, read back as it was written.
  json_.clear();
  AppendLeafJson(json_, leaf, name, value);
  const JsonReading reading = ReadJson(json_);
  if (reading.value) out += table_.Next(*reading.value);
}

std::string LeafRecordsText(const LeafLayout& layout, ImageBytes image, RecordFormat format) {
  TextCollector collector(image, format);
  layout.Walk(collector);
  // text() returns a reference, so without the move the whole list would be copied.
  return std::move(collector.text());
}

}  // namespace pkb
