// Any bytes as an IPS patch: applied as a plain loop over its records applies
// it, or refused as broken. And any bytes as a source and a target: the patch
// made of them gives the target, and no record starts where "EOF" would read.
#include <cstring>
#include <optional>

#include "fuzz/patch_support.h"
#include "fuzz/require.h"
#include "patch/ips.h"
#include "patch/patch.h"
#include "support/bytes.h"

namespace {

using pkb::fuzz::Require;
using pkb::testing::Bytes;

// The records one by one; nothing where the patch runs out or goes on after its cut.
std::optional<Bytes> ReferenceIpsApply(const Bytes& patch, Bytes file) {
  if (patch.size() < 5 || std::memcmp(patch.data(), "PATCH", 5) != 0) return std::nullopt;
  std::size_t at = 5;
  const auto big = [&](std::size_t count) {
    std::size_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value << 8 | patch.at(at++);
    return value;
  };
  try {
    while (at + 3 > patch.size() || std::memcmp(&patch.at(at), "EOF", 3) != 0) {
      const std::size_t offset = big(3), size = big(2);
      const std::size_t count = size == 0 ? big(2) : size;
      if (file.size() < offset + count) file.resize(offset + count);
      for (std::size_t i = 0; i < count; ++i) file[offset + i] = size == 0 ? patch.at(at) : patch.at(at + i);
      at += size == 0 ? 1 : size;
    }
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
  at += 3;
  if (patch.size() - at == 3) file.resize(big(3));
  else if (at != patch.size()) return std::nullopt;
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes bytes(data, data + size);
  const pkb::ByteBuffer source = pkb::fuzz::CountingSource(64);
  const std::optional<Bytes> expected = ReferenceIpsApply(bytes, Bytes(source.data(), source.data() + 64));
  try {
    const pkb::ByteBuffer target = pkb::ApplyIps(pkb::ByteBuffer(data, static_cast<std::int64_t>(size)), source);
    Require(expected == Bytes(target.data(), target.data() + target.size()), "the records as the plain loop applies them");
  } catch (const pkb::PatchError& error) {
    Require(!expected && error.fault() == pkb::PatchError::Fault::kBroken, "refused only when the loop cannot apply it");
  }
  const pkb::fuzz::FuzzPair pair = pkb::fuzz::PairOf(data, size);
  const pkb::ByteBuffer patch = pkb::CreateIps(pair.source, pair.target);
  Require(pkb::ApplyIps(patch, pair.source) == pair.target, "a made patch gives its target");
  return 0;
}
