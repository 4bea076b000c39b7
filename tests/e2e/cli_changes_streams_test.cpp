// pkbrle-cli changes over files of several blocks, of unequal sizes, packed
// and plain, from regular files, a FIFO and standard input: the lines the
// whole-version search gives for their plain images, in a few megabytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "base/value_type.h"
#include "codec/codec.h"
#include "support/address_space.h"
#include "support/bytes.h"
#include "support/cli_run.h"
#include "support/temp_folder.h"
#include "watch/value_search.h"

namespace pkb {
namespace {

using testing::BufferOf;
using testing::Bytes;
using testing::CliResult;
using testing::RunCli;
using testing::TempFolder;

// A version of the file as it is given to the command and as it reads.
struct Version {
  Bytes image;
  bool packed = false;
  enum class From { kFile, kFifo, kStandardInput } from = From::kFile;
};

Bytes Packed(const Bytes& image) {
  ByteBuffer packed;
  EncodeInto(image.data(), std::ssize(image), PackedKind::kSavedGame, packed);
  return {packed.data(), packed.data() + packed.size()};
}

// Runs of a few byte values, each version a little changed from the one
// before and cut to its own size: packs well, and every rule keeps something.
std::vector<Bytes> Images(std::size_t count, std::size_t size) {
  std::mt19937 random(5);
  Bytes bytes(size);
  for (std::size_t at = 0; at < size;) {
    const std::size_t run = 1 + random() % 6;
    const auto value = static_cast<std::uint8_t>(random() % 4);
    for (std::size_t i = 0; i < run && at < size; ++i) bytes[at++] = value;
  }
  std::vector<Bytes> images;
  for (std::size_t v = 0; v < count; ++v) {
    images.push_back(bytes);
    images.back().resize(size - random() % 5000);
    for (std::uint8_t& byte : bytes)
      if (random() % 50 == 0) ++byte;
  }
  return images;
}

// What the whole-version search prints for the plain images.
std::string Reference(const std::vector<Version>& versions, ValueType type, ValueCondition condition) {
  ValueSearch search(type);
  for (std::size_t i = 1; i < versions.size(); ++i)
    search.Narrow(BufferOf(versions[i - 1].image), BufferOf(versions[i].image), condition);
  std::string lines;
  search.ForEachCandidate([&](std::int64_t offset) {
    char hex[24];
    std::snprintf(hex, sizeof hex, "%06llX", static_cast<unsigned long long>(offset));
    lines += hex;
    for (const Version& version : versions)
      lines += ' ' + std::to_string(ReadValue(version.image.data() + offset, type));
    lines += '\n';
    return true;
  });
  return lines;
}

std::future<void> Feed(const std::string& fifo, Bytes bytes) {
  return std::async(std::launch::async, [fifo, bytes = std::move(bytes)] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    for (std::size_t written = 0; fd >= 0 && written < bytes.size();) {
      const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    if (fd >= 0) ::close(fd);
  });
}

CliResult RunChanges(const std::vector<Version>& versions, const std::vector<std::string>& options) {
  ::signal(SIGPIPE, SIG_IGN);
  const TempFolder folder;
  std::vector<std::string> arguments = {"changes"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  std::vector<std::future<void>> feeds;
  testing::CliOptions run;
  for (std::size_t v = 0; v < versions.size(); ++v) {
    const Version& version = versions[v];
    const Bytes bytes = version.packed ? Packed(version.image) : version.image;
    const std::string name = folder.File("v" + std::to_string(v + 1));
    if (version.from == Version::From::kFile) {
      arguments.push_back(folder.Write("v" + std::to_string(v + 1), bytes));
    } else if (version.from == Version::From::kFifo) {
      EXPECT_EQ(::mkfifo(name.c_str(), 0644), 0);
      feeds.push_back(Feed(name, bytes));
      arguments.push_back(name);
    } else {
      run.input = bytes;
      arguments.push_back("-");
    }
  }
  CliResult result = RunCli(folder.path().string(), arguments, run);
  for (std::future<void>& feed : feeds) feed.get();
  return result;
}

using From = Version::From;

// A little over 600 KiB each: several blocks, and --same holds more
// candidates than are kept back before the trailers are known.
const std::vector<Bytes>& SixHundredKilobyteImages() {
  static const std::vector<Bytes> images = Images(12, 600 << 10);
  return images;
}

// Each rule over the versions prints what the whole-version search finds.
void ExpectWhatTheWholeFilesGive(const std::string& mix, const std::vector<Version>& versions) {
  const struct {
    std::vector<std::string> options;
    ValueType type;
    ValueCondition condition;
  } searches[] = {
      {{"--width", "1", "--same"}, {1, false}, {ValueRule::kSame}},
      {{"--width", "2", "--by", "1"}, {2, false}, {ValueRule::kChangedBy, 1}},
      {{"--width", "4", "--signed", "--increased"}, {4, true}, {ValueRule::kIncreased}},
  };
  for (const auto& search : searches) {
    const std::string expected = Reference(versions, search.type, search.condition);
    const std::string name = mix + ' ' + search.options.back();
    // Over twelve files a narrow rule may keep nothing: then the status says so.
    EXPECT_TRUE(!expected.empty() || versions.size() > 4) << name;
    const CliResult result = RunChanges(versions, search.options);
    EXPECT_EQ(result.status, expected.empty() ? 1 : 0) << name;
    EXPECT_EQ(result.err, "") << name;
    EXPECT_TRUE(std::string(result.out.begin(), result.out.end()) == expected)
        << name << ": " << result.out.size() << " bytes printed, " << expected.size() << " expected";
  }
}

TEST(CliChangesStreams, PrintWhatTheWholeFilesGive) {
  const std::vector<Bytes>& images = SixHundredKilobyteImages();
  std::vector<Version> many;
  for (std::size_t v = 0; v < images.size(); ++v) many.push_back({images[v], v % 3 == 1});
  ExpectWhatTheWholeFilesGive("plain files", {{images[0]}, {images[1]}, {images[2]}});
  ExpectWhatTheWholeFilesGive("a packed file among plain ones",
                              {{images[0]}, {images[1], true}, {images[2]}, {images[3]}});
  ExpectWhatTheWholeFilesGive("packed files", {{images[0], true}, {images[1], true}});
  ExpectWhatTheWholeFilesGive("twelve files, every third packed", many);
}

TEST(CliChangesStreams, AFifoAndStandardInputGiveTheSame) {
  const std::vector<Bytes>& images = SixHundredKilobyteImages();
  ExpectWhatTheWholeFilesGive("a FIFO and standard input", {{images[0], false, From::kFifo},
                                                            {images[1], true, From::kFile},
                                                            {images[2], true, From::kStandardInput},
                                                            {images[3], false, From::kFifo}});
}

// Writes `size` bytes of 7 into the file or FIFO, `last` as the third last:
// made a block at a time, so that the test process, whose memory the
// program's start inherits, stays small.
std::future<void> WriteSevens(const std::string& path, std::int64_t size, std::uint8_t last) {
  return std::async(std::launch::async, [=] {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    Bytes block(1 << 20, 7);
    for (std::int64_t written = 0; fd >= 0 && written < size;) {
      const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(size - written, std::ssize(block)));
      if (written + std::ssize(block) >= size) block[chunk - 3] = last;
      const ssize_t n = ::write(fd, block.data(), chunk);
      if (n <= 0) break;
      written += n;
    }
    if (fd >= 0) ::close(fd);
  });
}

// A few megabytes, whatever the files' size: a FIFO's bytes wait in a
// temporary file, not in memory.
TEST(CliChangesStreams, HoldAFewMegabytesWhateverTheSize) {
  // The program's peak counts what the test process held when it started it:
  // under AddressSanitizer that is the freed blocks it holds back, hundreds
  // of megabytes after the tests before, so only the output is checked there.
#ifdef PKBRLE_ADDRESS_SANITIZER
  constexpr bool kPeakCounts = false;
#else
  constexpr bool kPeakCounts = true;
#endif
  constexpr long kFewMegabytesInKilobytes = 32 << 10;
  ::signal(SIGPIPE, SIG_IGN);
  constexpr std::int64_t kSize = std::int64_t{96} << 20;
  for (const bool fifo : {false, true}) {
    const TempFolder folder;
    const std::string before = folder.File("before"), after = folder.File("after");
    WriteSevens(after, kSize, 8).get();
    if (fifo) {
      ASSERT_EQ(::mkfifo(before.c_str(), 0644), 0);
    }
    std::future<void> written = WriteSevens(before, kSize, 7);
    if (!fifo) written.get();
    const CliResult result = RunCli(folder.path().string(), {"changes", "--width", "1", "--by", "1", before, after});
    if (fifo) written.get();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(std::string(result.out.begin(), result.out.end()), "5FFFFFD 7 8\n");
    if (kPeakCounts) {
      EXPECT_LT(result.peak_kilobytes, kFewMegabytesInKilobytes) << (fifo ? "FIFO" : "file");
    }
  }
}

}  // namespace
}  // namespace pkb
