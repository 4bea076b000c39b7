/*
 * Turns a labels file into a LeafLayout, or its fault into a PlatformError reading NAME:LINE:
 * MESSAGE, and hands collected text on to std::cout.
 */
#include "cli/labels_common.h"

#include <iostream>

#include "base/errors.h"
#include "cli/cli_common.h"

namespace pkb::cli {

std::unique_ptr<LeafLayout> ReadLabelsFile(const std::string& path) {
  const ByteBuffer bytes = ReadInput(path);
  LabelsReading reading =
      ReadLabels(std::string_view(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(bytes.size())));
  if (!reading.labels)
    throw PlatformError(InputName(path) + ":" +
                        std::to_string(reading.fault.line) + ": " + reading.fault.message);
  return std::make_unique<LeafLayout>(std::move(*reading.labels));
}

void OutputText::Flush() {
  std::cout.write(text_.data(), static_cast<std::streamsize>(text_.size()));
  // Without this the destructor's Flush would write the same text a second time.
  text_.clear();
}

}  // namespace pkb::cli
