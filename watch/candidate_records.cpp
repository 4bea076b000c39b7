#include "watch/candidate_records.h"

namespace pkb {

JsonValue CandidateRecord(std::span<const ByteBuffer* const> versions, ValueType type, std::int64_t offset) {
  std::vector<JsonValue> values;
  values.reserve(versions.size());
  for (const ByteBuffer* version : versions)
    values.push_back(offset + type.width <= version->size() ? JsonNumber(ReadValue(version->data() + offset, type))
                                                            : JsonValue{});
  JsonValue record = JsonObject();
  Add(record, "offset", JsonNumber(offset));
  Add(record, "values", JsonArray(std::move(values)));
  return record;
}

std::string CandidatesText(const ValueSearch& search, std::span<const ByteBuffer* const> versions,
                           RecordFormat format) {
  RecordWriter writer(format);
  std::string text;
  search.ForEachCandidate([&](std::int64_t offset) {
    text += writer.Next(CandidateRecord(versions, search.type(), offset));
    return true;
  });
  return text;
}

}  // namespace pkb
