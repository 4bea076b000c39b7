// The files pkbrle-cli changes compares, each read in blocks: once to the end
// for its trailer (the files at once, a thread each), and in step with the
// others as its plain image, decoded when the trailer checks. A stream that
// cannot be opened again (a pipe, standard input) is kept in a temporary file
// on the first read.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/input_file.h"
#include "codec/decoded_reader.h"
#include "codec/stream.h"
#include "watch/value_stream.h"

namespace pkb::cli {

class ChangesInput {
 public:
  // Opens the file: "Cannot open file <path>" when it cannot be.
  explicit ChangesInput(std::string path);
  ChangesInput(const ChangesInput&) = delete;
  ChangesInput& operator=(const ChangesInput&) = delete;
  ~ChangesInput();

  // Reads the file to the end: whether its trailer checks.
  void Survey();
  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] bool reopens() const { return reopens_; }
  [[nodiscard]] bool packed() const { return packed_; }
  // The plain image, from its first byte; after Survey, once.
  [[nodiscard]] StreamReader OpenImage();

 private:
  std::string path_;
  std::optional<InputFile> file_;
  bool reopens_ = false;
  bool packed_ = false;
  std::FILE* kept_ = nullptr;  // the stream's bytes, for one that does not reopen
  StreamReader raw_;
  std::optional<DecodedReader> decoded_;
};

// The search over the files' plain images, `found` called for each candidate
// in offset order. While the first reads go on, the files that open again are
// searched as they stand, the candidates held back (a few megabytes of them
// at most, then the search waits): when no trailer checks they stand, when one
// does the search starts again on the decoded image. The error of the first
// file that fails, in the order given, is thrown, before any candidate.
bool SearchChanges(const std::vector<std::string>& paths, const StepSearch& search, const StepCandidateFn& found);

}  // namespace pkb::cli
