// Patches over decoded images, in three formats: BPS (checks the source, the
// target and itself), IPS (checks nothing) and a text patch that people read
// and that applies to any file holding the old bytes. Every view makes and
// applies them through these calls: a patch is checked whole before its
// result is handed back, so a caller writes either all of it or nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/byte_buffer.h"
#include "codec/codec.h"
#include "hexview/scans.h"

namespace pkb {

enum class PatchFormat { kBps, kIps, kText };

// Why a patch was not made or applied, in the words the user sees.
class PatchError : public std::runtime_error {
 public:
  enum class Fault {
    kBroken,     // the patch is malformed, truncated, damaged, or its result is not what it promises
    kWrongBase,  // the file is not the one the patch was made for
    kTooLarge,   // the format cannot hold these files (IPS past 16 MiB)
  };
  PatchError(Fault fault, const std::string& message) : std::runtime_error(message), fault_(fault) {}
  [[nodiscard]] Fault fault() const { return fault_; }

 private:
  Fault fault_;
};

// The format its first bytes give; nothing for anything else.
[[nodiscard]] std::optional<PatchFormat> FormatOfPatch(const ByteBuffer& patch);
// "BPS", "IPS", "text"; and "bps", "ips", "text" as the command line types them.
[[nodiscard]] const char* FormatName(PatchFormat format);
[[nodiscard]] const char* FormatWord(PatchFormat format);
[[nodiscard]] std::optional<PatchFormat> FormatOfWord(const std::string& word);
// ".bps", ".ips", ".txt".
[[nodiscard]] const char* FormatExtension(PatchFormat format);

// The metadata of our BPS patches: a small JSON object with the kind of the
// files it was made from ("sv4", "td4" or "plain") and the tool that made it.
// Further fields (changed elements, labels) go beside these two.
[[nodiscard]] std::string PatchMetadata(std::optional<PackedKind> kind, const std::string& tool);

// The patch that turns `source` into `target`. `metadata` goes into a BPS
// patch only. Throws PatchError kTooLarge where IPS cannot reach a change.
[[nodiscard]] ByteBuffer CreatePatch(PatchFormat format, const ByteBuffer& source, const ByteBuffer& target,
                                     const std::string& metadata = {});

struct AppliedPatch {
  ByteBuffer target;
  bool base_checked = true;  // false for IPS, which holds nothing to check the base by
};

// `patch` applied to `source`, checked before and after. Throws PatchError
// (kBroken, kWrongBase), and OutOfMemory.
[[nodiscard]] AppliedPatch ApplyPatch(const ByteBuffer& patch, const ByteBuffer& source);

// What a patch says of itself, once its whole structure has been checked.
struct PatchSummary {
  PatchFormat format = PatchFormat::kBps;
  std::optional<std::int64_t> source_size, target_size;
  std::optional<std::uint32_t> source_crc, target_crc;
  std::string metadata;      // BPS only
  std::int64_t records = 0;  // IPS records, text runs, BPS actions
};
// Throws PatchError kBroken.
[[nodiscard]] PatchSummary SummaryOfPatch(const ByteBuffer& patch);

// What a patch changes in offset terms: the runs of bytes that differ at
// equal offsets, and the bytes from the shorter end to the longer one as one
// more run. These are the range edits a view makes of an applied patch.
[[nodiscard]] std::vector<ByteRun> ChangedRuns(const ByteBuffer& source, const ByteBuffer& target);

// Several targets made from one source, combined: where no two change the
// same byte, the source with each one's changes; else every overlap.
struct PatchOverlap {
  std::size_t first = 0, second = 0;  // indexes into the targets, first < second
  ByteRun run;
  friend bool operator==(const PatchOverlap&, const PatchOverlap&) = default;
};
struct MergedTargets {
  std::optional<ByteBuffer> target;  // none when there are overlaps
  std::vector<PatchOverlap> overlaps;
};
[[nodiscard]] MergedTargets MergeTargets(const ByteBuffer& source, const std::vector<ByteBuffer>& targets);

// The name a patched copy gets beside the file: "-patched" before the
// extension. "PARK.SV4" -> "PARK-patched.SV4", "dir.x/PARK" -> "dir.x/PARK-patched".
[[nodiscard]] std::string PatchedName(const std::string& name);

}  // namespace pkb
