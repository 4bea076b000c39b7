#include "cli/changes_inputs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>

#include "base/errors.h"
#include "base/usable_cores.h"
#include "cli/cli_common.h"
#include "cli/temporary_file.h"
#include "codec/trailer_verdict.h"

namespace pkb::cli {

namespace {

const std::string kStandardStream = "-";

// "Cannot create a temporary file", "... write ...", "... read ...", with the reason.
PlatformError TemporaryFileError(const std::string& verb, int error) {
  return PlatformError("Cannot " + verb + " a temporary file", ErrorText(error != 0 ? error : EIO));
}

}  // namespace

ChangesInput::ChangesInput(std::string path) : path_(std::move(path)), file_(OpenInput(path_)) {
  // A regular file the system gives a size for reads the same bytes when opened again.
  reopens_ = path_ != kStandardStream && file_->expected_size() > 0;
}

ChangesInput::~ChangesInput() {
  decoded_.reset();  // it reads the file still
  if (kept_ != nullptr) std::fclose(kept_);
}

void ChangesInput::Survey() {
  StreamReader read = ReaderOf(*file_);
  if (!reopens_) {
    kept_ = OpenTemporaryFile();
    if (kept_ == nullptr) throw TemporaryFileError("create", errno);
    read = [this, file = std::move(read)](std::uint8_t* into, std::int64_t count) {
      const std::int64_t got = file(into, count);
      if (std::fwrite(into, 1, static_cast<std::size_t>(got), kept_) != static_cast<std::size_t>(got))
        throw TemporaryFileError("write", errno);
      return got;
    };
  }
  const StreamTrailer end = ReadStreamTrailer(read, OptionsFor(*file_));
  packed_ = CheckTrailer(end.trailer, end.checksum).ok;
  if (kept_ != nullptr && (std::fflush(kept_) != 0 || std::fseek(kept_, 0, SEEK_SET) != 0))
    throw TemporaryFileError("write", errno);
}

StreamReader ChangesInput::OpenImage() {
  StreamOptions options;
  if (reopens_) {
    file_.reset();
    file_.emplace(OpenInput(path_));
    options = OptionsFor(*file_);
    raw_ = ReaderOf(*file_);
  } else {
    raw_ = [this](std::uint8_t* into, std::int64_t count) {
      const std::size_t got = std::fread(into, 1, static_cast<std::size_t>(count), kept_);
      if (got == 0 && std::ferror(kept_) != 0) throw TemporaryFileError("read", errno);
      return static_cast<std::int64_t>(got);
    };
  }
  if (!packed_) return raw_;
  decoded_.emplace(raw_, options);
  return [this](std::uint8_t* into, std::int64_t count) { return decoded_->Read(into, count); };
}

namespace {

using Inputs = std::vector<std::unique_ptr<ChangesInput>>;

// The first reads of the files that open again, on a pool of threads; the
// streams are read in order on the caller's thread (standard input named
// twice is read to its end by the first).
class Surveys {
 public:
  explicit Surveys(const Inputs& inputs) : inputs_(inputs), errors_(inputs.size()) {
    const std::size_t threads = std::min(UsableCores(), inputs.size());
    for (std::size_t t = 0; t < threads; ++t) {
      try {
        pool_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;  // fewer threads do the same work
      }
    }
  }
  Surveys(const Surveys&) = delete;
  Surveys& operator=(const Surveys&) = delete;
  ~Surveys() { Join(); }

  // Waits for every first read, then throws the first error in the files' order.
  void Finish() {
    for (std::size_t i = 0; i < inputs_.size(); ++i)
      if (!inputs_[i]->reopens()) Survey(i);
    Work();
    Join();
    for (std::exception_ptr& error : errors_)
      if (error) std::rethrow_exception(error);
  }

 private:
  void Survey(std::size_t i) {
    try {
      inputs_[i]->Survey();
    } catch (...) {
      errors_[i] = std::current_exception();
    }
  }

  void Work() {
    for (std::size_t i = next_++; i < inputs_.size(); i = next_++)
      if (inputs_[i]->reopens()) Survey(i);
  }

  void Join() {
    for (std::thread& thread : pool_) thread.join();
    pool_.clear();
  }

  const Inputs& inputs_;
  std::vector<std::exception_ptr> errors_;
  std::atomic<std::size_t> next_{0};
  std::vector<std::thread> pool_;  // last: the threads use the rest
};

// A block of each file at a time: smaller ones when there are many files.
std::int64_t StepBlockBytes(std::size_t files) {
  constexpr std::int64_t kEveryFilesBlocks = std::int64_t{4} << 20;
  const std::int64_t share = kEveryFilesBlocks / static_cast<std::int64_t>(files) / 64 * 64;
  return std::clamp<std::int64_t>(share, std::int64_t{64} << 10, kStepBlockBytes);
}

bool SearchImages(const Inputs& inputs, const StepSearch& search, const StepCandidateFn& found) {
  std::vector<StreamReader> images;
  for (const std::unique_ptr<ChangesInput>& input : inputs) images.push_back(input->OpenImage());
  return SearchInStep(images, search, found, StepBlockBytes(images.size()));
}

// Candidates kept until the files are known to be plain: each one's offset
// and its value's bytes in each file.
class HeldCandidates {
 public:
  static constexpr std::size_t kMostBytes = std::size_t{4} << 20;

  HeldCandidates(std::size_t files, int width) : values_(files), width_(static_cast<std::size_t>(width)) {}

  // False when full.
  bool Hold(std::int64_t offset, const std::vector<const std::uint8_t*>& values) {
    if (bytes_.empty()) bytes_.reserve(kMostBytes + sizeof offset + values.size() * width_);
    const std::size_t at = bytes_.size();
    bytes_.resize(at + sizeof offset + values.size() * width_);
    std::memcpy(bytes_.data() + at, &offset, sizeof offset);
    for (std::size_t v = 0; v < values.size(); ++v)
      std::memcpy(bytes_.data() + at + sizeof offset + v * width_, values[v], width_);
    return bytes_.size() < kMostBytes;
  }

  void Hand(const StepCandidateFn& found) {
    const std::size_t record = sizeof(std::int64_t) + values_.size() * width_;
    for (std::size_t at = 0; at < bytes_.size(); at += record) {
      std::int64_t offset = 0;
      std::memcpy(&offset, bytes_.data() + at, sizeof offset);
      for (std::size_t v = 0; v < values_.size(); ++v) values_[v] = bytes_.data() + at + sizeof offset + v * width_;
      found(offset, values_);
    }
    bytes_.clear();
    bytes_.shrink_to_fit();
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<const std::uint8_t*> values_;
  std::size_t width_;
};

struct SomePacked {};

// The search over the files as they stand while their first reads go on:
// nothing when one of them turns out packed.
std::optional<bool> SearchAsPlain(const Inputs& inputs, Surveys& surveys, const StepSearch& search,
                                  const StepCandidateFn& found) {
  std::vector<InputFile> files;
  std::vector<StreamReader> readers;
  files.reserve(inputs.size());
  for (const std::unique_ptr<ChangesInput>& input : inputs) {
    files.push_back(OpenInput(input->path()));
    readers.push_back(ReaderOf(files.back()));
  }
  HeldCandidates held(inputs.size(), search.type.width);
  bool plain = false;
  const auto settle = [&] {
    surveys.Finish();
    for (const std::unique_ptr<ChangesInput>& input : inputs)
      if (input->packed()) throw SomePacked{};
    plain = true;
    held.Hand(found);
  };
  try {
    const bool any = SearchInStep(
        readers, search,
        [&](std::int64_t offset, const std::vector<const std::uint8_t*>& values) {
          if (plain) return found(offset, values);
          if (!held.Hold(offset, values)) settle();
        },
        StepBlockBytes(readers.size()));
    if (!plain) settle();
    return any;
  } catch (const SomePacked&) {
    return std::nullopt;
  } catch (...) {
    if (!plain) surveys.Finish();  // a file's own error comes first
    throw;
  }
}

}  // namespace

bool SearchChanges(const std::vector<std::string>& paths, const StepSearch& search, const StepCandidateFn& found) {
  Inputs inputs;
  for (const std::string& path : paths) inputs.push_back(std::make_unique<ChangesInput>(path));
  Surveys surveys(inputs);
  bool all_reopen = true;
  for (const std::unique_ptr<ChangesInput>& input : inputs) all_reopen = all_reopen && input->reopens();
  if (all_reopen)
    if (const std::optional<bool> any = SearchAsPlain(inputs, surveys, search, found)) return *any;
  surveys.Finish();
  return SearchImages(inputs, search, found);
}

}  // namespace pkb::cli
