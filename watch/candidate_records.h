// The candidates of a value search as the records of a list: each offset and
// the value it holds in each version, as `changes` prints them.
#pragma once

#include <span>
#include <string>

#include "base/byte_buffer.h"
#include "records/record_table.h"
#include "watch/value_search.h"

namespace pkb {

// {"offset", "values": [one for each version]}; null for a version too short to hold the value.
[[nodiscard]] JsonValue CandidateRecord(std::span<const ByteBuffer* const> versions, ValueType type,
                                        std::int64_t offset);

// Every candidate of `search`, in offset order, as `format` writes them.
[[nodiscard]] std::string CandidatesText(const ValueSearch& search, std::span<const ByteBuffer* const> versions,
                                         RecordFormat format);

}  // namespace pkb
