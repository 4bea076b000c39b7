// A map element as a record of a list: its index, offset, kind, bytes, named
// fields and faults, as the element list's JSON lines and tables give it.
#pragma once

#include <string>

#include "mapcheck/map_record.h"
#include "records/record_table.h"

namespace pkb {

// The record as compact JSON, written directly: a list has up to a quarter of
// a million elements.
void AppendMapElementJson(std::string& out, const MapElementRecord& record);

// The records of `indices` in `image`, one after another as `format` writes them.
[[nodiscard]] std::string MapElementsText(const ByteBuffer& image, std::span<const std::int64_t> indices,
                                          RecordFormat format);

}  // namespace pkb
