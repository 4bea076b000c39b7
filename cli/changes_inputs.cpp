#include "cli/changes_inputs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <system_error>
#include <thread>

#include "base/errors.h"
#include "base/usable_cores.h"
#include "cli/cli_common.h"
#include "codec/trailer_verdict.h"

namespace pkb::cli {

namespace {

const std::string kStandardStream = "-";

PlatformError TemporaryFileError(int error) {
  return PlatformError("Cannot write a temporary file", ErrorText(error != 0 ? error : EIO));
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
    kept_ = std::tmpfile();
    if (kept_ == nullptr) throw TemporaryFileError(errno);
    read = [this, file = std::move(read)](std::uint8_t* into, std::int64_t count) {
      const std::int64_t got = file(into, count);
      if (std::fwrite(into, 1, static_cast<std::size_t>(got), kept_) != static_cast<std::size_t>(got))
        throw TemporaryFileError(errno);
      return got;
    };
  }
  const StreamTrailer end = ReadStreamTrailer(read, OptionsFor(*file_));
  packed_ = CheckTrailer(end.trailer, end.checksum).ok;
  if (kept_ != nullptr && (std::fflush(kept_) != 0 || std::fseek(kept_, 0, SEEK_SET) != 0))
    throw TemporaryFileError(errno);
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
      if (got == 0 && std::ferror(kept_) != 0) throw TemporaryFileError(errno);
      return static_cast<std::int64_t>(got);
    };
  }
  if (!packed_) return raw_;
  decoded_.emplace(raw_, options);
  return [this](std::uint8_t* into, std::int64_t count) { return decoded_->Read(into, count); };
}

std::vector<std::unique_ptr<ChangesInput>> SurveyChangesInputs(const std::vector<std::string>& paths) {
  std::vector<std::unique_ptr<ChangesInput>> inputs;
  for (const std::string& path : paths) inputs.push_back(std::make_unique<ChangesInput>(path));
  std::vector<std::exception_ptr> errors(inputs.size());
  const auto survey = [&](std::size_t i) {
    try {
      inputs[i]->Survey();
    } catch (...) {
      errors[i] = std::current_exception();
    }
  };
  // Files that open again are read by a pool of threads, the streams in order
  // on this one: standard input named twice is read to its end by the first.
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < inputs.size(); i = next++)
      if (inputs[i]->reopens()) survey(i);
  };
  std::vector<std::thread> pool;
  const std::size_t threads = std::min(UsableCores(), inputs.size());
  for (std::size_t t = 0; t < threads; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer threads do the same work
    }
  }
  for (std::size_t i = 0; i < inputs.size(); ++i)
    if (!inputs[i]->reopens()) survey(i);
  work();
  for (std::thread& thread : pool) thread.join();
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
  return inputs;
}

}  // namespace pkb::cli
