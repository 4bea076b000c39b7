// The values of a labels file in an image as the records of a list: each leaf
// as `labels --json` prints it, a JSON line, or a row of a CSV or Markdown
// table. The command line and the Labels window's Copy and Export... write
// through here.
#pragma once

#include <string>
#include <string_view>

#include "labels/leaf_layout.h"
#include "labels/leaf_values.h"
#include "records/record_table.h"

namespace pkb {

// Writes leaf records one after another, as the text to follow the ones before.
class LeafRecordWriter {
 public:
  explicit LeafRecordWriter(RecordFormat format) : format_(format), table_(format) {}
  // The leaf's record and its line break appended to `out` (after a table's
  // header where its fields are not the last record's).
  void Append(std::string& out, const Leaf& leaf, std::string_view name, const LeafValue& value);

 private:
  RecordFormat format_;
  RecordWriter table_;
  std::string json_;
};

// Every leaf of `layout` in `image`, in the layout's order.
[[nodiscard]] std::string LeafRecordsText(const LeafLayout& layout, ImageBytes image, RecordFormat format);

}  // namespace pkb
