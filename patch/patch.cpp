/*
 * Tells the three patch formats apart by their first bytes and hands the work to each one's own
 * reader, writer and applier, so that callers need one set of calls. Creating takes the format
 * from the caller; applying and summarising find it in the patch itself. ChangedRuns describes two
 * images as runs of differing offsets, and MergeTargets builds on it: it takes each target's runs
 * against the shared source, compares them pair by pair, and copies bytes only when no pair meets.
 * No state is kept between calls.
 */
#include "patch/patch.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/file_names.h"
#include "patch/bps.h"
#include "patch/crc32.h"
#include "patch/ips.h"
#include "patch/text_patch.h"

namespace pkb {

namespace {

bool StartsWith(const ByteBuffer& bytes, std::string_view start) {
  // The size is compared first, so that memcmp never reads past the end of a patch shorter than
  // the marker.
  return bytes.size() >= static_cast<std::int64_t>(start.size()) &&
         std::memcmp(bytes.data(), start.data(), start.size()) == 0;
}

// Every character a JSON string may not hold as it is, escaped.
std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      constexpr char kDigits[] = "0123456789abcdef";
      quoted += "\\u00";
      quoted += kDigits[(c >> 4) & 0xF];
      quoted += kDigits[c & 0xF];
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

// The two runs' common bytes, if any.
std::optional<ByteRun> Overlap(const ByteRun& a, const ByteRun& b) {
  // Both ends of a run are inclusive, so runs 2-5 and 5-9 share the one byte 5, and first == last
  // still counts.
  const std::int64_t first = std::max(a.first, b.first), last = std::min(a.last, b.last);
  if (first > last) return std::nullopt;
  return ByteRun{first, last};
}

// One pass over both lists, which must be in ascending order with no overlaps inside a list. The
// run that ends first is left behind, since nothing later in the other list can reach it: 0-3 and
// 8-9 against 2-8 give 2-3, then 8-8.
void AddOverlaps(std::size_t first, std::size_t second, const std::vector<ByteRun>& a, const std::vector<ByteRun>& b,
                 std::vector<PatchOverlap>& overlaps) {
  for (std::size_t i = 0, j = 0; i < a.size() && j < b.size();) {
    if (const std::optional<ByteRun> common = Overlap(a[i], b[j])) overlaps.push_back({first, second, *common});
    if (a[i].last < b[j].last)
      ++i;
    else
      ++j;
  }
}

}  // namespace

std::optional<PatchFormat> FormatOfPatch(const ByteBuffer& patch) {
  if (StartsWith(patch, "BPS1")) return PatchFormat::kBps;
  if (StartsWith(patch, "PATCH")) return PatchFormat::kIps;
  if (StartsWith(patch, kTextPatchFirstLine)) return PatchFormat::kText;
  return std::nullopt;
}

const char* FormatName(PatchFormat format) {
  // The text format leaves the switch for the last return, so a value outside the enumerators gets
  // an answer too.
  switch (format) {
    case PatchFormat::kBps: return "BPS";
    case PatchFormat::kIps: return "IPS";
    case PatchFormat::kText: break;
  }
  return "text";
}

const char* FormatWord(PatchFormat format) {
  switch (format) {
    case PatchFormat::kBps: return "bps";
    case PatchFormat::kIps: return "ips";
    case PatchFormat::kText: break;
  }
  return "text";
}

std::optional<PatchFormat> FormatOfWord(const std::string& word) {
  // Compares with FormatWord's own answers, so the two directions cannot drift apart; the match is
  // exact, and "BPS" finds nothing.
  for (const PatchFormat format : {PatchFormat::kBps, PatchFormat::kIps, PatchFormat::kText})
    if (word == FormatWord(format)) return format;
  return std::nullopt;
}

const char* FormatExtension(PatchFormat format) {
  switch (format) {
    case PatchFormat::kBps: return ".bps";
    case PatchFormat::kIps: return ".ips";
    case PatchFormat::kText: break;
  }
  return ".txt";
}

std::string PatchMetadata(std::optional<PackedKind> kind, const std::string& tool) {
  const std::string_view word = kind ? KindName(*kind) : "plain";
  // Only the tool is escaped; the kind's word goes in as it is and so must hold no quote or
  // backslash.
  return std::string("{\"kind\":\"").append(word) + "\",\"tool\":" + JsonString(tool) + '}';
}

ByteBuffer CreatePatch(PatchFormat format, const ByteBuffer& source, const ByteBuffer& target,
                       const std::string& metadata) {
  switch (format) {
    case PatchFormat::kBps: return CreateBps(source, target, metadata);
    case PatchFormat::kIps: return CreateIps(source, target);
    case PatchFormat::kText: break;
  }
  return CreateTextPatch(source, target);
}

AppliedPatch ApplyPatch(const ByteBuffer& patch, const ByteBuffer& source) {
  // Bytes of no known format go to the BPS reader, which refuses them with a PatchError, so no
  // separate error is needed here.
  switch (FormatOfPatch(patch).value_or(PatchFormat::kBps)) {
    case PatchFormat::kBps: return {ApplyBps(patch, source), true};
    case PatchFormat::kIps: return {ApplyIps(patch, source), false};
    case PatchFormat::kText: break;
  }
  return {ApplyTextPatch(patch, source), true};
}

PatchSummary SummaryOfPatch(const ByteBuffer& patch) {
  PatchSummary summary;
  summary.format = FormatOfPatch(patch).value_or(PatchFormat::kBps);
  switch (summary.format) {
    case PatchFormat::kBps: {
      const BpsHeader header = ReadBpsHeader(patch);
      summary.source_size = header.source_size;
      summary.target_size = header.target_size;
      summary.source_crc = header.source_crc;
      summary.target_crc = header.target_crc;
      summary.metadata = header.metadata;
      summary.records = header.actions;
      break;
    }
    case PatchFormat::kIps: {
      const IpsSummary ips = ReadIpsSummary(patch);
      summary.records = ips.records;
      // Set only when the patch carries a size to cut to; otherwise the target's size stays
      // unknown, as the source's size and both CRC-32s do for IPS.
      summary.target_size = ips.truncated_to;
      break;
    }
    case PatchFormat::kText: {
      const TextPatch text = ReadTextPatch(patch);
      summary.source_size = text.old_size;
      summary.target_size = text.new_size;
      summary.records = static_cast<std::int64_t>(text.runs.size());
      break;
    }
  }
  return summary;
}

std::vector<ByteRun> ChangedRuns(const ByteBuffer& source, const ByteBuffer& target) {
  std::vector<ByteRun> runs;
  const std::int64_t common = std::min(source.size(), target.size());
  ForEachDifferingRun(source, target, 0, common, [&runs](const ByteRun& run) {
    runs.push_back(run);
    return true;
  });
  // Growing from 10 bytes to 14 and shrinking from 14 to 10 both give the run 10-13. It stays a
  // run of its own even when byte 9 differs too.
  if (source.size() != target.size()) runs.push_back({common, std::max(source.size(), target.size()) - 1});
  return runs;
}

MergedTargets MergeTargets(const ByteBuffer& source, const std::vector<ByteBuffer>& targets) {
  std::vector<std::vector<ByteRun>> changes;
  for (const ByteBuffer& target : targets) changes.push_back(ChangedRuns(source, target));
  MergedTargets merged;
  // Each pair is compared once, so a byte changed by three targets is reported three times: 0 with
  // 1, 0 with 2, 1 with 2.
  for (std::size_t i = 0; i < targets.size(); ++i)
    for (std::size_t j = i + 1; j < targets.size(); ++j) AddOverlaps(i, j, changes[i], changes[j], merged.overlaps);
  if (!merged.overlaps.empty()) return merged;
  // No two overlap, so at most one changes the size: that one's tail is the merged one's.
  ByteBuffer result = source;
  for (const ByteBuffer& target : targets)
    if (target.size() != source.size()) result.Resize(target.size());
  for (std::size_t i = 0; i < targets.size(); ++i)
    for (const ByteRun& run : changes[i]) {
      // The tail run of a shortened target lies past that target's end and has no bytes to copy:
      // with 14 bytes cut to 10 the run is 10-13, last becomes 9, and the copy is skipped.
      const std::int64_t last = std::min(run.last, targets[i].size() - 1);
      if (run.first <= last)
        std::memcpy(result.data() + run.first, targets[i].data() + run.first,
                    static_cast<std::size_t>(last - run.first + 1));
    }
  merged.target = std::move(result);
  return merged;
}

std::string PatchedName(const std::string& name) {
  // The extension is counted with its dot, so the cut falls before the dot; an empty one leaves
  // the whole name in front of the suffix.
  const std::string extension = Extension(name);
  return name.substr(0, name.size() - extension.size()) + "-patched" + extension;
}

}  // namespace pkb
