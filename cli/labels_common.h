// What the labels commands share: the labels file of a command line.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "labels/leaf_layout.h"

namespace pkb::cli {

// The leaves of the labels file at `path`; a PlatformError naming the file
// and the line of its fault when it cannot be read as one.
[[nodiscard]] std::unique_ptr<LeafLayout> ReadLabelsFile(const std::string& path);

// Collects text for standard output and writes it in large blocks.
class OutputText {
 public:
  OutputText() { text_.reserve(kBlock + 4096); }
  OutputText(const OutputText&) = delete;
  OutputText& operator=(const OutputText&) = delete;
  ~OutputText() { Flush(); }

  std::string& text() { return text_; }
  // Writes what is collected once it fills a block.
  void EndLine() {
    text_ += '\n';
    FlushWhenFull();
  }
  void FlushWhenFull() {
    if (text_.size() >= kBlock) Flush();
  }
  void Flush();

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  std::string text_;
};

}  // namespace pkb::cli

namespace pkb::cli {

struct ParsedArguments;

// diff --labels: the changed leaves, then the runs of differing bytes they do
// not account for, then the sizes where they differ. The exit status.
[[nodiscard]] int DiffByLabels(const ParsedArguments& parsed);

}  // namespace pkb::cli
