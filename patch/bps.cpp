#include "patch/bps.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "base/hex_text.h"
#include "patch/crc32.h"
#include "patch/match_length.h"
#include "patch/patch.h"

namespace pkb {

using patch_detail::BackwardMatch;
using patch_detail::ForwardMatch;
using patch_detail::Load64;

namespace {

constexpr char kMagic[] = {'B', 'P', 'S', '1'};
constexpr std::int64_t kMagicSize = 4;
constexpr std::int64_t kFooterSize = 12;  // three CRC-32s
enum Action : std::uint64_t { kSourceRead = 0, kTargetRead = 1, kSourceCopy = 2, kTargetCopy = 3 };

[[noreturn]] void Broken(const std::string& what) { throw PatchError(PatchError::Fault::kBroken, what); }

std::uint32_t LoadLittle32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

void WriteLittle32(ByteBuffer& out, std::uint32_t value) {
  const std::uint8_t bytes[] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  out.Write(bytes, 4);
}

// A size or count of the header: a number below 2^62, so that sums of two stay in range.
std::int64_t ReadSize(const std::uint8_t*& at, const std::uint8_t* end, const char* what) {
  const std::optional<std::uint64_t> value = ReadBpsNumber(at, end);
  if (!value) Broken(std::string("the BPS patch is truncated in its ") + what);
  if (*value >= (std::uint64_t{1} << 62)) Broken(std::string("the BPS patch's ") + what + " is past any file's");
  return static_cast<std::int64_t>(*value);
}

// Moves `cursor` by the signed number at `at` (bit 0 the sign); false when
// the number is missing or the cursor would leave [0, limit].
bool MoveCursor(const std::uint8_t*& at, const std::uint8_t* end, std::int64_t& cursor, std::int64_t limit) {
  const std::optional<std::uint64_t> number = ReadBpsNumber(at, end);
  if (!number) return false;
  const std::uint64_t magnitude = *number >> 1;
  if (magnitude > static_cast<std::uint64_t>(limit)) return false;
  const auto distance = static_cast<std::int64_t>(magnitude);
  cursor = (*number & 1) ? cursor - distance : cursor + distance;
  return cursor >= 0 && cursor <= limit;
}

// target[out + i] = target[from + i] for each i in turn, as a copy from the
// output already written does: where the two overlap the bytes between them
// repeat. Whole blocks, each twice as long as the one before.
void CopyWithin(std::uint8_t* target, std::int64_t from, std::int64_t out, std::int64_t length) {
  const std::int64_t period = out - from;
  for (std::int64_t done = 0; done < length;) {
    const std::int64_t phase = done % period;
    const std::int64_t n = std::min(length - done, period + done - phase);
    std::memcpy(target + out + done, target + from + phase, static_cast<std::size_t>(n));
    done += n;
  }
}

// Runs the actions between `at` and `end`. With `target` null it only
// checks them: each stays inside the source and the target, and together
// they make exactly `target_size` bytes. Returns the number of actions, or
// throws PatchError kBroken naming the action's offset in the patch.
std::int64_t RunActions(const std::uint8_t* begin, const std::uint8_t* at, const std::uint8_t* end,
                        const std::uint8_t* source, std::int64_t source_size, std::uint8_t* target,
                        std::int64_t target_size) {
  std::int64_t out = 0, source_cursor = 0, target_cursor = 0, actions = 0;
  while (at < end) {
    const std::int64_t place = at - begin;
    const auto fault = [place](const char* what) {
      Broken("the BPS patch is malformed: the action at byte " + std::to_string(place) + ' ' + what);
    };
    const std::optional<std::uint64_t> number = ReadBpsNumber(at, end);
    if (!number) fault("is cut off");
    const std::uint64_t length_less_one = *number >> 2;
    if (length_less_one >= static_cast<std::uint64_t>(target_size - out)) fault("runs past the target's size");
    const auto length = static_cast<std::int64_t>(length_less_one) + 1;
    switch (*number & 3) {
      case kSourceRead:
        if (out + length > source_size) fault("reads past the source");
        if (target) std::memcpy(target + out, source + out, static_cast<std::size_t>(length));
        break;
      case kTargetRead:
        if (length > end - at) fault("runs past the patch");
        if (target) std::memcpy(target + out, at, static_cast<std::size_t>(length));
        at += length;
        break;
      case kSourceCopy:
        if (!MoveCursor(at, end, source_cursor, source_size) || length > source_size - source_cursor)
          fault("copies from outside the source");
        if (target) std::memcpy(target + out, source + source_cursor, static_cast<std::size_t>(length));
        source_cursor += length;
        break;
      default:
        if (!MoveCursor(at, end, target_cursor, out) || target_cursor >= out)
          fault("copies from target bytes not yet written");
        if (target) CopyWithin(target, target_cursor, out, length);
        target_cursor += length;
        break;
    }
    out += length;
    ++actions;
  }
  if (out != target_size)
    Broken("the BPS patch is malformed: its actions make " + std::to_string(out) + " bytes, not the target's " +
           std::to_string(target_size));
  return actions;
}

// --- creation ----------------------------------------------------------------

// Where the target's bytes can be found in the source: every kStride-th
// position of the source under a hash of the kKeySize bytes there, the first
// such position kept. Keys that long are rarely alike in a save's records,
// so the first is mostly the only one. Built on the first look-up, so a
// target that differs only in place (edits, no shift) costs none.
class SourceIndex {
 public:
  static constexpr std::int64_t kKeySize = 32;
  static constexpr std::int64_t kStride = 16;

  SourceIndex(const std::uint8_t* source, std::int64_t size) : source_(source), size_(size) {}

  // A position whose key bytes may equal those at `key`; -1 for none.
  std::int64_t Candidate(const std::uint8_t* key) {
    if (size_ < kKeySize) return -1;
    if (slots_.empty()) Build();
    const std::uint32_t slot = slots_[Slot(key)];
    return slot == 0 ? -1 : (slot - 1) * stride_;
  }

 private:
  [[nodiscard]] std::size_t Slot(const std::uint8_t* key) const {
    std::uint64_t hash = 0;
    for (int word = 0; word < kKeySize / 8; ++word)
      hash = (hash ^ Load64(key + 8 * word)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(hash >> shift_);
  }

  void Build() {
    while ((size_ - kKeySize) / stride_ >= std::numeric_limits<std::uint32_t>::max() - 1) stride_ *= 2;
    const std::int64_t blocks = (size_ - kKeySize) / stride_ + 1;
    int bits = 10;
    while (bits < 40 && (std::int64_t{1} << bits) < 2 * blocks) ++bits;
    shift_ = 64 - bits;
    slots_.assign(std::size_t{1} << bits, 0);
    for (std::int64_t block = 0; block < blocks; ++block) {
      std::uint32_t& slot = slots_[Slot(source_ + block * stride_)];
      if (slot == 0) slot = static_cast<std::uint32_t>(block + 1);
    }
  }

  const std::uint8_t* source_;
  std::int64_t size_;
  std::int64_t stride_ = kStride;
  int shift_ = 64;
  std::vector<std::uint32_t> slots_;  // block number + 1; 0 for none
};

using Match = SourceMatch;

class BpsCreator {
 public:
  BpsCreator(const ByteBuffer& source, const ByteBuffer& target, ByteBuffer& out,
             std::vector<SourceMatch>* copies = nullptr)
      : source_(source.data()), source_size_(source.size()), target_(target.data()), target_size_(target.size()),
        out_(out), index_(source_, source_size_), copies_(copies) {}

  void Run() {
    std::int64_t at = 0, literal = 0;
    while (at < target_size_) {
      Match match = Find(at);
      if (match.length == 0) {
        // Through bytes that match nothing, ever longer steps: the back
        // extension of the next copy takes back whatever was stepped over.
        // The steps are odd, so that they meet every place of the index's stride.
        at += std::min<std::int64_t>((at - literal) >> 8, kLongestStep) | 1;
        continue;
      }
      const std::int64_t back = BackwardMatch(target_ + match.target, source_ + match.source,
                                              std::min(match.target - literal, match.source));
      match.target -= back;
      match.source -= back;
      match.length += back;
      Literal(literal, match.target);
      Copy(match);
      at = match.target + match.length;
      literal = at;
    }
    Literal(literal, target_size_);
  }

 private:
  // Shortest matches worth a copy: where the last copy's shift goes on (a
  // changed byte between two stretches) and where the bytes stand at their
  // own offset. A match this long where the shift goes on is taken at once.
  static constexpr std::int64_t kSameShiftMatch = 4;
  static constexpr std::int64_t kInPlaceMatch = 8;
  static constexpr std::int64_t kLongMatch = 64;
  static constexpr std::int64_t kLongestStep = 15;
  // A run of new bytes this long is a copy of its first byte over itself.
  static constexpr std::int64_t kRunCopy = 8;

  [[nodiscard]] std::int64_t MatchAt(std::int64_t at, std::int64_t source) const {
    if (source < 0 || source >= source_size_) return 0;
    return ForwardMatch(target_ + at, source_ + source, std::min(target_size_ - at, source_size_ - source));
  }

  // The copy to make at `at`, or a few bytes on: a short match where the
  // shift goes on gives way to a copy from elsewhere found within a stride
  // (the start of a moved block), which the back extension then reaches.
  Match Find(std::int64_t at) {
    Match best;
    if (const std::int64_t n = MatchAt(at, at + shift_); n >= kSameShiftMatch) best = {at, at + shift_, n};
    if (best.length >= kLongMatch) return best;
    if (shift_ != 0)
      if (const std::int64_t n = MatchAt(at, at); n >= kInPlaceMatch && n > best.length) best = {at, at, n};
    const std::int64_t ahead = best.length > 0 ? SourceIndex::kStride : 1;
    for (std::int64_t t = at; t < at + ahead && target_size_ - t >= SourceIndex::kKeySize; ++t) {
      const std::int64_t candidate = index_.Candidate(target_ + t);
      if (candidate < 0) continue;
      const std::int64_t n = MatchAt(t, candidate);
      if (n >= SourceIndex::kKeySize && n > best.length + (t - at)) return {t, candidate, n};
    }
    return best;
  }

  void WriteAction(Action kind, std::int64_t length) {
    WriteBpsNumber(out_, (static_cast<std::uint64_t>(length - 1) << 2) | kind);
  }

  // New bytes: read from the patch, but a run of one byte (new zeros, say)
  // as its first byte and a copy of it from the output over itself.
  void Literal(std::int64_t from, std::int64_t to) {
    std::int64_t bytes = from;
    for (std::int64_t at = from; at < to;) {
      const std::uint8_t* start = target_ + at;
      const std::int64_t run = std::find_if(start + 1, target_ + to, [b = *start](std::uint8_t c) { return c != b; }) - start;
      if (run < kRunCopy) {
        at += run;
        continue;
      }
      ReadFromPatch(bytes, at + 1);
      WriteAction(kTargetCopy, run - 1);
      WriteSigned(at - target_cursor_);
      target_cursor_ = at + run - 1;
      at += run;
      bytes = at;
    }
    ReadFromPatch(bytes, to);
  }

  void ReadFromPatch(std::int64_t from, std::int64_t to) {
    if (from == to) return;
    WriteAction(kTargetRead, to - from);
    out_.Write(target_ + from, to - from);
  }

  void WriteSigned(std::int64_t move) {
    WriteBpsNumber(out_, (static_cast<std::uint64_t>(move < 0 ? -move : move) << 1) | (move < 0 ? 1 : 0));
  }

  void Copy(const Match& match) {
    if (copies_) copies_->push_back(match);
    shift_ = match.source - match.target;
    if (shift_ == 0) return WriteAction(kSourceRead, match.length);
    WriteAction(kSourceCopy, match.length);
    WriteSigned(match.source - source_cursor_);
    source_cursor_ = match.source + match.length;
  }

  const std::uint8_t* source_;
  std::int64_t source_size_;
  const std::uint8_t* target_;
  std::int64_t target_size_;
  ByteBuffer& out_;
  SourceIndex index_;
  std::vector<SourceMatch>* copies_;
  std::int64_t shift_ = 0;  // source offset minus target offset of the last copy
  std::int64_t source_cursor_ = 0;
  std::int64_t target_cursor_ = 0;
};

}  // namespace

void WriteBpsNumber(ByteBuffer& out, std::uint64_t value) {
  std::uint8_t bytes[10];
  int n = 0;
  for (;;) {
    const auto low = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
    if (value == 0) {
      bytes[n++] = low | 0x80;
      break;
    }
    bytes[n++] = low;
    --value;
  }
  out.Write(bytes, n);
}

std::optional<std::uint64_t> ReadBpsNumber(const std::uint8_t*& at, const std::uint8_t* end) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0, shift = 1;
  for (const std::uint8_t* p = at; p < end; ++p) {
    const std::uint64_t bits = *p & 0x7F;
    if (bits > (kMax - value) / shift) return std::nullopt;
    value += bits * shift;
    if (*p & 0x80) {
      at = p + 1;
      return value;
    }
    if (shift > (kMax >> 7)) return std::nullopt;
    shift <<= 7;
    if (value > kMax - shift) return std::nullopt;
    value += shift;
  }
  return std::nullopt;
}

BpsHeader ReadBpsHeader(const ByteBuffer& patch) {
  const std::uint8_t* begin = patch.data();
  if (patch.size() < kMagicSize || std::memcmp(begin, kMagic, kMagicSize) != 0) Broken("not a BPS patch");
  if (patch.size() < kMagicSize + 3 + kFooterSize) Broken("the BPS patch is truncated");
  const std::uint8_t* footer = begin + patch.size() - kFooterSize;
  const std::uint32_t stored = LoadLittle32(footer + 8);
  const std::uint32_t computed = WholeCrc32(begin, patch.size() - 4);
  if (stored != computed)
    Broken("the BPS patch is damaged or truncated: it holds the CRC32 " + HexWord(stored) + ", its bytes give " +
           HexWord(computed));
  BpsHeader header;
  const std::uint8_t* at = begin + kMagicSize;
  header.source_size = ReadSize(at, footer, "source size");
  header.target_size = ReadSize(at, footer, "target size");
  const std::int64_t metadata_size = ReadSize(at, footer, "metadata size");
  if (metadata_size > footer - at) Broken("the BPS patch is truncated in its metadata");
  header.metadata.assign(reinterpret_cast<const char*>(at), static_cast<std::size_t>(metadata_size));
  at += metadata_size;
  header.actions_begin = at - begin;
  header.actions = RunActions(begin, at, footer, nullptr, header.source_size, nullptr, header.target_size);
  header.source_crc = LoadLittle32(footer);
  header.target_crc = LoadLittle32(footer + 4);
  return header;
}

ByteBuffer BuildBpsTarget(const ByteBuffer& patch, const BpsHeader& header, const ByteBuffer& source) {
  ByteBuffer target;
  std::uint8_t* bytes = target.ResizeForOverwrite(header.target_size);
  RunActions(patch.data(), patch.data() + header.actions_begin, patch.data() + patch.size() - kFooterSize,
             source.data(), header.source_size, bytes, header.target_size);
  return target;
}

ByteBuffer ApplyBps(const ByteBuffer& patch, const ByteBuffer& source) {
  const BpsHeader header = ReadBpsHeader(patch);
  const std::uint32_t source_crc = WholeCrc32(source.data(), source.size());
  if (source.size() != header.source_size || source_crc != header.source_crc)
    throw PatchError(PatchError::Fault::kWrongBase,
                     "found " + std::to_string(source.size()) + " bytes with CRC32 " + HexWord(source_crc) +
                         ", the patch expects " + std::to_string(header.source_size) + " bytes with CRC32 " +
                         HexWord(header.source_crc));
  ByteBuffer target = BuildBpsTarget(patch, header, source);
  const std::uint32_t target_crc = WholeCrc32(target.data(), target.size());
  if (target_crc != header.target_crc)
    Broken("the BPS patch is false: its result has the CRC32 " + HexWord(target_crc) + ", the patch promises " +
           HexWord(header.target_crc));
  return target;
}

ByteBuffer CreateBps(const ByteBuffer& source, const ByteBuffer& target, const std::string& metadata) {
  ByteBuffer out;
  out.Reserve(64 + static_cast<std::int64_t>(metadata.size()));
  out.Write(kMagic, kMagicSize);
  WriteBpsNumber(out, static_cast<std::uint64_t>(source.size()));
  WriteBpsNumber(out, static_cast<std::uint64_t>(target.size()));
  WriteBpsNumber(out, metadata.size());
  out.Write(metadata.data(), static_cast<std::int64_t>(metadata.size()));
  BpsCreator(source, target, out).Run();
  WriteLittle32(out, WholeCrc32(source.data(), source.size()));
  WriteLittle32(out, WholeCrc32(target.data(), target.size()));
  WriteLittle32(out, WholeCrc32(out.data(), out.size()));
  return out;
}

std::vector<SourceMatch> MatchSource(const ByteBuffer& source, const ByteBuffer& target) {
  ByteBuffer actions;
  std::vector<SourceMatch> copies;
  BpsCreator(source, target, actions, &copies).Run();
  return copies;
}

}  // namespace pkb
