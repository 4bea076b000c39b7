// The files pkbrle-cli changes compares, each read twice in blocks: once to
// the end for its trailer (the files at once, a thread each), then in step
// with the others as its plain image, decoded when the trailer checks. A
// stream that cannot be opened again (a pipe, standard input) is kept in a
// temporary file on the first read.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/input_file.h"
#include "codec/decoded_reader.h"
#include "codec/stream.h"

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

// Opens the files in order and surveys them, several at once; the error of
// the first file that fails, in the order given, is thrown.
[[nodiscard]] std::vector<std::unique_ptr<ChangesInput>> SurveyChangesInputs(const std::vector<std::string>& paths);

}  // namespace pkb::cli
