#include "patch/ips.h"

#include <algorithm>
#include <cstring>

#include "base/hex_text.h"
#include "patch/patch.h"

namespace pkb {

namespace {

constexpr char kHeader[] = {'P', 'A', 'T', 'C', 'H'};
constexpr char kEnd[] = {'E', 'O', 'F'};
constexpr std::int64_t kLongestRecord = 0xFFFF;
// A run of equal bytes this long or longer becomes a run record (8 bytes)
// rather than part of a record of bytes, which it would otherwise cut in two
// (a record's head is 5 bytes).
constexpr std::int64_t kShortestRun = 14;
// Changed runs this close together share one record.
constexpr std::int64_t kJoinedGap = 5;

[[noreturn]] void Broken(const std::string& what) { throw PatchError(PatchError::Fault::kBroken, what); }

std::int64_t LoadBig(const std::uint8_t* bytes, int count) {
  std::int64_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
  return value;
}

void WriteBig(ByteBuffer& out, std::int64_t value, int count) {
  std::uint8_t bytes[3];
  for (int i = count - 1; i >= 0; --i, value >>= 8) bytes[i] = static_cast<std::uint8_t>(value);
  out.Write(bytes, count);
}

// Each record in turn; `record` gets the offset, the size (0 for a run), the
// run's count and the bytes (the run's one byte). Returns the cut, if any.
template <class Record>
IpsSummary ReadRecords(const ByteBuffer& patch, Record record) {
  const std::uint8_t* at = patch.data();
  const std::uint8_t* end = at + patch.size();
  if (patch.size() < 5 || std::memcmp(at, kHeader, 5) != 0) Broken("not an IPS patch");
  at += 5;
  IpsSummary summary;
  const auto truncated = [&at, &patch] {
    Broken("the IPS patch is truncated at byte " + std::to_string(at - patch.data()));
  };
  for (;;) {
    if (end - at < 3) truncated();
    if (std::memcmp(at, kEnd, 3) == 0) break;
    if (end - at < 5) truncated();
    const std::int64_t offset = LoadBig(at, 3), size = LoadBig(at + 3, 2);
    at += 5;
    const std::int64_t body = size == 0 ? 3 : size;
    if (end - at < body) truncated();
    if (size == 0)
      record(offset, size, LoadBig(at, 2), at + 2);
    else
      record(offset, size, size, at);
    at += body;
    ++summary.records;
  }
  at += 3;
  if (end - at == 3)
    summary.truncated_to = LoadBig(at, 3);
  else if (at != end)
    Broken("the IPS patch has " + std::to_string(end - at) + " bytes after its end marker");
  return summary;
}

class IpsWriter {
 public:
  IpsWriter(const std::uint8_t* target, ByteBuffer& out) : target_(target), out_(out) {}

  // The target's bytes [from, to) as records of bytes and runs.
  void Region(std::int64_t from, std::int64_t to) {
    std::int64_t literal = from;
    for (std::int64_t at = from; at < to;) {
      const std::int64_t run = RunLength(at, to);
      if (run < kShortestRun) {
        at += run;
        continue;
      }
      Bytes(literal, at);
      Run(at, run);
      at += run;
      literal = at;
    }
    Bytes(literal, to);
  }

 private:
  std::int64_t RunLength(std::int64_t at, std::int64_t to) const {
    const std::uint8_t* start = target_ + at;
    const auto* differs = std::find_if(start + 1, target_ + to, [b = *start](std::uint8_t c) { return c != b; });
    return differs - start;
  }

  static void CheckReach(std::int64_t offset) {
    if (offset >= kIpsOffsetLimit)
      throw PatchError(PatchError::Fault::kTooLarge, "IPS cannot hold a change at " + HexOffset(offset) +
                                                         ": its offsets end below 16 MiB (1000000)");
  }

  // A record never starts at the offset whose bytes read "EOF": it starts a
  // byte earlier, with the target's byte there.
  void Bytes(std::int64_t from, std::int64_t to) {
    while (from < to) {
      CheckReach(from);
      const std::int64_t start = from == kIpsEndMarkerOffset ? from - 1 : from;
      const std::int64_t size = std::min(to - start, kLongestRecord);
      WriteBig(out_, start, 3);
      WriteBig(out_, size, 2);
      out_.Write(target_ + start, size);
      from = start + size;
    }
  }

  void Run(std::int64_t from, std::int64_t count) {
    for (std::int64_t end = from + count; from < end;) {
      CheckReach(from);
      if (from == kIpsEndMarkerOffset) {
        Bytes(from, from + 1);
        ++from;
        continue;
      }
      const std::int64_t size = std::min(end - from, kLongestRecord);
      WriteBig(out_, from, 3);
      WriteBig(out_, 0, 2);
      WriteBig(out_, size, 2);
      out_.Write(target_ + from, 1);
      from += size;
    }
  }

  const std::uint8_t* target_;
  ByteBuffer& out_;
};

}  // namespace

IpsSummary ReadIpsSummary(const ByteBuffer& patch) {
  return ReadRecords(patch, [](std::int64_t, std::int64_t, std::int64_t, const std::uint8_t*) {});
}

ByteBuffer ApplyIps(const ByteBuffer& patch, const ByteBuffer& source) {
  (void)ReadIpsSummary(patch);  // whole before anything is changed
  ByteBuffer target = source;
  const IpsSummary summary =
      ReadRecords(patch, [&target](std::int64_t offset, std::int64_t size, std::int64_t count, const std::uint8_t* bytes) {
        if (offset + count > target.size()) target.Resize(offset + count);
        if (size == 0)
          std::memset(target.data() + offset, *bytes, static_cast<std::size_t>(count));
        else
          std::memcpy(target.data() + offset, bytes, static_cast<std::size_t>(count));
      });
  if (summary.truncated_to) target.Resize(*summary.truncated_to);
  return target;
}

ByteBuffer CreateIps(const ByteBuffer& source, const ByteBuffer& target) {
  ByteBuffer out;
  out.Write(kHeader, 5);
  IpsWriter writer(target.data(), out);
  std::int64_t from = -1, to = -1;  // the region being gathered
  for (const ByteRun& run : ChangedRuns(source, target)) {
    if (run.first >= target.size()) break;  // the bytes cut off the end
    if (from >= 0 && run.first - to > kJoinedGap) {
      writer.Region(from, to);
      from = -1;
    }
    if (from < 0) from = run.first;
    to = run.last + 1;
  }
  if (from >= 0) writer.Region(from, to);
  out.Write(kEnd, 3);
  if (target.size() < source.size()) {
    if (target.size() >= kIpsOffsetLimit)
      throw PatchError(PatchError::Fault::kTooLarge, "IPS cannot cut a file to " + std::to_string(target.size()) +
                                                         " bytes: its sizes end below 16 MiB (16777216)");
    WriteBig(out, target.size(), 3);
  }
  return out;
}

}  // namespace pkb
