/*
 * Gives the subcommands one way to name, open, read and write files, where the path "-" stands for
 * a standard stream. A path becomes an InputFile or OutputFile, ReaderOf wraps the input as a
 * StreamReader, and ReadFront and ImageInput pull bytes through it. Whole outputs are written
 * first and committed last. The one piece of shared state is the first failed write to standard
 * output, kept until it is asked for.
 */
#include "cli/cli_common.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "base/errors.h"
#include "base/input_file.h"

namespace pkb::cli {

namespace {

int first_output_error = 0;

// "-" in words, for messages.
std::string NameOf(const std::string& path, const std::string& stream) { return path == "-" ? stream : path; }

}  // namespace

void PrintError(std::string_view message) { std::cerr << "pkbrle-cli: " << message << '\n'; }

void PrintError(const PlatformError& error) {
  if (dynamic_cast<const OutOfMemoryError*>(&error) != nullptr) return PrintError(kOutOfMemory);
  if (error.file().empty()) return PrintError(MessageWithReason(error, ": "));
  const std::string file = NameOf(error.file(), "standard output");
  PrintError(MessageWithReason(PlatformError(error.what() + (" on " + file), error.reason()), ": "));
}

void WriteStandardOutput(std::string_view text) {
  // fwrite need not set errno on a short write, so a stale value is cleared first and EIO stands
  // in when none was set. A recorded failure is thus never 0, the value for no failure.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && first_output_error == 0)
    first_output_error = errno != 0 ? errno : EIO;
}

int FirstStandardOutputError() { return first_output_error; }

InputFile OpenInput(const std::string& path) {
  return path == "-" ? InputFile::FromDescriptor(STDIN_FILENO, path) : InputFile(path, InputFile::Accept::kAnyStream);
}

OutputFile OpenOutput(const std::string& path) {
  return path == "-" ? OutputFile::ToDescriptor(STDOUT_FILENO) : OutputFile(path);
}

void WriteWhole(const std::string& path, const ByteBuffer& bytes) {
  OutputFile output = OpenOutput(path);
  output.Write(bytes.data(), bytes.size());
  output.Commit();
}

std::string InputName(const std::string& path) { return NameOf(path, "standard input"); }

OutputFile OpenOutputOf(const std::string& path, const InputFile& input, const std::string& input_name) {
  OutputFile output = OpenOutput(path);
  if (output.WritesInPlaceOver(input))
    throw PlatformError(NameOf(path, "standard output") + " is the input " + InputName(input_name) +
                        " itself and would be written in place while it is read; name another output");
  return output;
}

StreamReader ReaderOf(InputFile& file) {
  return [&file](std::uint8_t* into, std::int64_t count) { return file.Read(into, count); };
}

StreamOptions OptionsFor(const InputFile& file, ProgressFn report) {
  return {std::move(report), file.expected_size(), kStreamBlockBytes, file.expected_size() > 0};
}

ByteBuffer ReadInput(const std::string& path) {
  InputFile input = OpenInput(path);
  ByteBuffer bytes;
  bytes.LoadFrom(input);
  return bytes;
}

// raw_ refers to file_, and the decoding reader holds `this`, so file_ must be declared first and
// the object must stay where it was built.
ImageInput::ImageInput(const std::string& path, const ParsedArguments& parsed)
    : file_(OpenInput(path)), raw_(ReaderOf(file_)) {
  if (!parsed.Has("--decode")) return;
  decoded_.emplace(raw_, OptionsFor(file_, TerminalProgress()));
  reader_ = [this](std::uint8_t* into, std::int64_t count) { return decoded_->Read(into, count); };
}

ByteBuffer ReadFront(const StreamReader& read, std::int64_t count) {
  ByteBuffer front;
  std::uint8_t* bytes = front.ResizeForOverwrite(count);
  std::int64_t got = 0;
  // A read may give fewer bytes than asked, so it is repeated until 0 marks the end: for a count
  // of 100, reads of 60, 30 and 0 leave a front of 90.
  while (got < count) {
    const std::int64_t n = read(bytes + got, count - got);
    if (n == 0) break;
    got += n;
  }
  front.Resize(got);
  return front;
}

ProgressFn TerminalProgress() {
  if (!::isatty(STDERR_FILENO)) return {};
  return [](int percent) {
    // Percent 0 wipes the four columns that a figure such as " 42%" takes, instead of printing 0%.
    std::fprintf(stderr, percent == 0 ? "\r    \r" : "\r%3d%%", percent);
    std::fflush(stderr);
  };
}

}  // namespace pkb::cli
