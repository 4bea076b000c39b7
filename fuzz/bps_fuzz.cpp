// Any bytes as a BPS patch: read or refused, never past the input. With its
// CRC-32 made right, a patch that reads gives what the format's own loop
// gives. And any bytes as a source and a target: the patch made of them gives
// the target, through ours and through that loop.
#include <cstring>

#include "fuzz/patch_support.h"
#include "fuzz/require.h"
#include "patch/bps.h"
#include "patch/crc32.h"
#include "patch/patch.h"
#include "support/patch_pairs.h"

namespace {

using pkb::fuzz::Require;
using pkb::testing::Bytes;

Bytes BytesOf(const pkb::ByteBuffer& buffer) { return Bytes(buffer.data(), buffer.data() + buffer.size()); }

void ReadWithRightCrc(const std::uint8_t* data, std::size_t size) {
  if (size < 19) return;
  pkb::ByteBuffer patch(data, static_cast<std::int64_t>(size));
  const std::uint32_t crc = pkb::Crc32(patch.data(), patch.size() - 4);
  for (int i = 0; i < 4; ++i) patch.data()[patch.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  pkb::BpsHeader header;
  try {
    header = pkb::ReadBpsHeader(patch);
  } catch (const pkb::PatchError& error) {
    Require(error.fault() == pkb::PatchError::Fault::kBroken, "a read fault is a broken patch");
    return;
  }
  if (header.source_size > (1 << 20) || header.target_size > (1 << 22)) return;
  const pkb::ByteBuffer source = pkb::fuzz::CountingSource(header.source_size);
  const pkb::ByteBuffer target = pkb::BuildBpsTarget(patch, header, source);
  Require(pkb::testing::ReferenceBpsApply(BytesOf(patch), BytesOf(source)) == BytesOf(target),
          "the actions give what the format's loop gives");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)pkb::ApplyBps(pkb::ByteBuffer(data, static_cast<std::int64_t>(size)), pkb::fuzz::CountingSource(64));
  } catch (const pkb::PatchError&) {
  }
  ReadWithRightCrc(data, size);
  const pkb::fuzz::FuzzPair pair = pkb::fuzz::PairOf(data, size);
  const pkb::ByteBuffer patch = pkb::CreateBps(pair.source, pair.target, "{}");
  Require(pkb::ApplyBps(patch, pair.source) == pair.target, "a made patch gives its target");
  Require(pkb::testing::ReferenceBpsApply(BytesOf(patch), BytesOf(pair.source)) == BytesOf(pair.target),
          "a made patch gives its target through the format's loop");
  return 0;
}
