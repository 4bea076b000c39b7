// Memory exhaustion is made real with an address-space limit in a child
// process, which tells the outcome by its exit status.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "base/errors.h"
#include "codec/codec.h"
#include "support/address_space.h"

namespace pkb {
namespace {

using Command = std::function<void(ByteBuffer&, std::string&, ByteBuffer&)>;

// 64 MiB, the address space a child may still take once the limit is set.
constexpr std::int64_t kHeadroom = 64 << 20;

using pkb::testing::AddressSpaceInUse;

// Exit statuses of the child. kOutcomes spells them out for a failed test and has to keep the same
// numbers.
enum ChildOutcome { kKeptEverything = 0, kNoError = 1, kWrongMessage = 2, kChangedPane = 3, kChangedName = 4 };
constexpr const char* kOutcomes = "1: no error, 2: wrong message, 3: pane changed, 4: name changed, -1: crashed";

// Runs `command` on `pane` with little address space to spare.
int RunStarved(const ByteBuffer& pane, const std::string& name, const Command& command) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The copies are made before the limit is set, so that they do not use up the headroom meant
    // for the command.
    ByteBuffer target = pane;
    std::string target_name = name;
    ByteBuffer work;
    const rlimit limit{static_cast<rlim_t>(AddressSpaceInUse() + kHeadroom),
                       static_cast<rlim_t>(AddressSpaceInUse() + kHeadroom)};
    ::setrlimit(RLIMIT_AS, &limit);
    try {
      command(target, target_name, work);
    } catch (const PlatformError& error) {
      // _exit skips the exit handlers and does not flush stream buffers inherited from the parent,
      // so pending output is not printed twice. The checks run in order and the first difference
      // is the one reported.
      if (std::string(error.what()) != "Out of memory while expanding memory stream") ::_exit(kWrongMessage);
      if (!(target == pane)) ::_exit(kChangedPane);
      ::_exit(target_name == name ? kKeptEverything : kChangedName);
    }
    ::_exit(kNoError);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class OutOfMemory : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef PKBRLE_ADDRESS_SANITIZER
    // A skip in SetUp keeps the test body from running.
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  }
};

TEST_F(OutOfMemory, DecodeLeavesThePaneAndItsNameAsTheyWere) {
  // 8 MiB of packets 80 00 expand 64-fold, to 516 MiB.
  ByteBuffer pane;
  std::uint8_t* packed = pane.ResizeForOverwrite(8 << 20);
  // A packet 80 00 makes 257 - 0x80 = 129 bytes, and there are 4 Mi of them, far more than the
  // headroom holds.
  for (std::int64_t i = 0; i < pane.size(); i += 2) packed[i] = 0x80, packed[i + 1] = 0;
  const Command decode = [](ByteBuffer& target, std::string& name, ByteBuffer& work) {
    DecodePane(target, name, work);
  };
  EXPECT_EQ(RunStarved(pane, "PARK.SV4", decode), kKeptEverything) << kOutcomes;
}

TEST_F(OutOfMemory, EncodeLeavesThePaneAndItsNameAsTheyWere) {
  ByteBuffer pane;
  // The image alone is as large as the headroom, so a second buffer larger than the image does not
  // fit.
  pane.Resize(kHeadroom);
  const Command encode = [](ByteBuffer& target, std::string& name, ByteBuffer& work) {
    EncodePane(target, name, work);
  };
  EXPECT_EQ(RunStarved(pane, "PARK.SV4DECODED", encode), kKeptEverything) << kOutcomes;
}

}  // namespace
}  // namespace pkb
