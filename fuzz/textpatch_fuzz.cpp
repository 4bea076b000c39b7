// Any bytes as a text patch: applied, or refused naming a line, never read
// past the input. And any bytes as a source and a target: the text patch made
// of them gives the target.
#include <string>

#include "fuzz/patch_support.h"
#include "fuzz/require.h"
#include "patch/patch.h"
#include "patch/text_patch.h"

using pkb::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)pkb::ApplyTextPatch(pkb::ByteBuffer(data, static_cast<std::int64_t>(size)), pkb::fuzz::CountingSource(64));
  } catch (const pkb::PatchError& error) {
    Require(std::string(error.what()).starts_with("line "), "a refusal names its line");
  }
  const pkb::fuzz::FuzzPair pair = pkb::fuzz::PairOf(data, size);
  const pkb::ByteBuffer patch = pkb::CreateTextPatch(pair.source, pair.target);
  Require(pkb::ApplyTextPatch(patch, pair.source) == pair.target, "a made patch gives its target");
  return 0;
}
