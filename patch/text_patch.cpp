/*
 * Reads, applies and writes a line-based text patch. Reading yields runs in offset order that do
 * not overlap, and applying depends on that: it checks each run against the source first, then
 * builds the target in one pass, copying the source between the runs. Creating goes the other way:
 * two ways of comparing the files each give a list of splices, and the shorter text wins. Faults
 * in reading and applying are thrown as PatchError with a line number in the message.
 */
#include "patch/text_patch.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "base/hex_text.h"
#include "patch/bps.h"
#include "patch/patch.h"

namespace pkb {

namespace {

[[noreturn]] void Broken(int line, const std::string& what) {
  throw PatchError(PatchError::Fault::kBroken, "line " + std::to_string(line) + ": " + what);
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Hex pairs, blanks allowed between pairs; nothing for anything else.
std::optional<std::vector<std::uint8_t>> BytesOf(std::string_view text) {
  // Empty or blank text gives an empty vector, not nullopt, which lets one side of a run be empty:
  // a pure insertion or deletion.
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    // A pair must be unbroken: "123" fails here for its odd last digit, and "1 2" fails below
    // because the blank is no hex digit.
    if (i + 1 >= text.size()) return std::nullopt;
    const std::optional<int> high = HexDigitValue(static_cast<unsigned char>(text[i]));
    const std::optional<int> low = HexDigitValue(static_cast<unsigned char>(text[i + 1]));
    if (!high || !low) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(*high * 16 + *low));
    i += 2;
  }
  return bytes;
}

std::string SpacedHex(const std::uint8_t* bytes, std::int64_t count) {
  std::string text;
  text.reserve(static_cast<std::size_t>(count) * 3);
  for (std::int64_t i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    text += HexByte(bytes[i]);
  }
  return text;
}

// "size OLD NEW".
void ReadSizeLine(std::string_view text, int line, TextPatch& patch) {
  // The caller has matched "size" and trimmed the line, so there are at least four characters to
  // cut; a bare "size" leaves an empty rest and is refused below.
  const std::string_view rest = Trimmed(text.substr(4));
  const std::size_t blank = rest.find_first_of(" \t");
  const std::optional<std::int64_t> old_size = ReadDigits(rest.substr(0, blank), 10);
  const std::optional<std::int64_t> new_size =
      blank == std::string_view::npos ? std::nullopt : ReadDigits(Trimmed(rest.substr(blank)), 10);
  if (!old_size || !new_size) Broken(line, "expected size OLD NEW, in decimal");
  if (patch.old_size) Broken(line, "a second size line");
  if (!patch.runs.empty()) Broken(line, "the size line comes before the runs");
  // Both sizes are set together or not at all, so size_line is valid whenever either one is
  // present.
  patch.old_size = old_size;
  patch.new_size = new_size;
  patch.size_line = line;
}

// "OFFSET: OLD -> NEW".
TextPatchRun ReadRunLine(std::string_view text, int line) {
  const std::size_t colon = text.find(':');
  const std::size_t arrow = text.find("->");
  // An arrow ahead of the colon must be refused before the bytes are cut out: the unsigned length
  // arrow - colon - 1 would wrap around.
  if (colon == std::string_view::npos || arrow == std::string_view::npos || arrow < colon)
    Broken(line, "expected OFFSET: OLD -> NEW");
  const std::optional<std::int64_t> offset = ReadDigits(Trimmed(text.substr(0, colon)), 16);
  if (!offset) Broken(line, "the offset is not a hex number");
  auto old_bytes = BytesOf(text.substr(colon + 1, arrow - colon - 1));
  auto new_bytes = BytesOf(text.substr(arrow + 2));
  if (!old_bytes || !new_bytes) Broken(line, "the bytes are not hex pairs");
  // A line with offset 4, old bytes 01 02 and new byte 03 becomes a run that replaces two bytes at
  // 4 by one.
  return {line, *offset, std::move(*old_bytes), std::move(*new_bytes)};
}

std::string LineHolds(const TextPatchRun& run) { return "line " + std::to_string(run.line) + " does not hold: "; }

[[noreturn]] void WrongBase(const std::string& what) { throw PatchError(PatchError::Fault::kWrongBase, what); }

// One line's run: at `offset`, `old_count` bytes of the source become the
// `new_count` bytes of the target from `new_from`.
struct Splice {
  std::int64_t offset = 0, old_count = 0, new_from = 0, new_count = 0;
};

// `splice` as lines without the bytes both sides share: runs of equal length
// split where their bytes agree, others cut of their equal ends.
void AddSplice(const ByteBuffer& source, const ByteBuffer& target, Splice splice, std::vector<Splice>& splices) {
  const std::uint8_t* old_bytes = source.data() + splice.offset;
  const std::uint8_t* new_bytes = target.data() + splice.new_from;
  // Old 01 02 03 04 against new 01 09 03 08 gives two splices of one byte, at 1 and 3 from the
  // start. Identical sides add nothing.
  if (splice.old_count == splice.new_count) {
    for (std::int64_t i = 0; i < splice.old_count;) {
      if (old_bytes[i] == new_bytes[i]) {
        ++i;
        continue;
      }
      // With not_equal_to as its test, std::mismatch stops at the first pair that is equal, so end
      // is where the differing stretch stops. It lies past i, as the bytes at i differ, and the
      // loop moves on.
      const std::int64_t end =
          std::mismatch(old_bytes + i, old_bytes + splice.old_count, new_bytes + i, std::not_equal_to<>()).first -
          old_bytes;
      splices.push_back({splice.offset + i, end - i, splice.new_from + i, end - i});
      i = end;
    }
    return;
  }
  std::int64_t front = 0;
  while (front < std::min(splice.old_count, splice.new_count) && old_bytes[front] == new_bytes[front]) ++front;
  std::int64_t back = 0;
  // The back may take only what the front left of the shorter side. Old 07 07 against new 07 07
  // 07: the front takes 2, the back 0, and one 07 is inserted after them. Without the "- front"
  // the same bytes would count twice and the lengths go negative.
  while (back < std::min(splice.old_count, splice.new_count) - front &&
         old_bytes[splice.old_count - 1 - back] == new_bytes[splice.new_count - 1 - back])
    ++back;
  // The counts differ here and the ends take no more than the shorter one, so the longer side
  // keeps at least one byte and the splice is never empty.
  splices.push_back({splice.offset + front, splice.old_count - front - back, splice.new_from + front,
                     splice.new_count - front - back});
}

std::vector<Splice> InPlaceSplices(const ByteBuffer& source, const ByteBuffer& target) {
  std::vector<Splice> splices;
  for (const ByteRun& run : ChangedRuns(source, target)) {
    const std::int64_t count = run.last - run.first + 1;
    // A run's last byte is included in it, and each side is cut to what its file holds. A run from
    // 3 to 5 with a source of 4 bytes and a target of 6 has an old_count of 1 and a new_count of
    // 3. The max with 0 covers a run that starts beyond a file's end.
    splices.push_back({run.first, std::min(count, std::max<std::int64_t>(source.size() - run.first, 0)), run.first,
                       std::min(count, std::max<std::int64_t>(target.size() - run.first, 0))});
  }
  return splices;
}

// Nothing where a copy comes from before the one ahead of it (a moved block):
// runs of a text patch keep the source's order.
std::optional<std::vector<Splice>> AlignedSplices(const ByteBuffer& source, const ByteBuffer& target) {
  std::vector<Splice> splices;
  // The ends of the last copy on both sides. What lies between them and the next copy is the
  // splice. Only the source side is tested for order, so the copies must come in target order
  // without overlap.
  std::int64_t source_at = 0, target_at = 0;
  for (const SourceMatch& copy : MatchSource(source, target)) {
    if (copy.source < source_at) return std::nullopt;
    AddSplice(source, target, {source_at, copy.source - source_at, target_at, copy.target - target_at}, splices);
    source_at = copy.source + copy.length;
    target_at = copy.target + copy.length;
  }
  // The rest after the last copy, which is the whole of both files when there was no copy.
  AddSplice(source, target, {source_at, source.size() - source_at, target_at, target.size() - target_at}, splices);
  return splices;
}

std::string TextOf(const ByteBuffer& source, const ByteBuffer& target, const std::vector<Splice>& splices) {
  std::string text(kTextPatchFirstLine);
  text += '\n';
  if (source.size() != target.size())
    text += "size " + std::to_string(source.size()) + ' ' + std::to_string(target.size()) + '\n';
  for (const Splice& splice : splices) {
    text += HexOffset(splice.offset) + ':';
    // An empty side is left out altogether, which BytesOf reads back as no bytes.
    if (splice.old_count > 0) text += ' ' + SpacedHex(source.data() + splice.offset, splice.old_count);
    text += " ->";
    if (splice.new_count > 0) text += ' ' + SpacedHex(target.data() + splice.new_from, splice.new_count);
    text += '\n';
  }
  return text;
}

}  // namespace

TextPatch ReadTextPatch(const ByteBuffer& patch) {
  const std::string_view text(reinterpret_cast<const char*>(patch.data()), static_cast<std::size_t>(patch.size()));
  TextPatch read;
  int line = 0;
  for (std::size_t start = 0; start < text.size() || line == 0;) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view content = text.substr(start, end - start);
    // After a final newline start equals the text's size, so the newline does not open another,
    // empty line.
    start = end + 1;
    ++line;
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    if (line == 1) {
      if (content != kTextPatchFirstLine) Broken(1, "not a text patch (the first line is not " +
                                                       std::string(kTextPatchFirstLine) + ")");
      continue;
    }
    content = Trimmed(content.substr(0, content.find('#')));
    if (content.empty()) continue;
    if (content.substr(0, 4) == "size" && (content.size() == 4 || content[4] == ' ' || content[4] == '\t')) {
      ReadSizeLine(content, line, read);
      continue;
    }
    TextPatchRun run = ReadRunLine(content, line);
    if (!read.runs.empty()) {
      const TextPatchRun& last = read.runs.back();
      // Runs may touch: after one at 16 with 4 old bytes the next may start at 20, but not at 19.
      if (run.offset < last.offset + static_cast<std::int64_t>(last.old_bytes.size()))
        Broken(line, "the run overlaps or comes before the one on line " + std::to_string(last.line));
    }
    read.runs.push_back(std::move(run));
  }
  return read;
}

ByteBuffer ApplyTextPatch(const ByteBuffer& patch, const ByteBuffer& source) {
  const TextPatch read = ReadTextPatch(patch);
  if (read.old_size && *read.old_size != source.size())
    WrongBase("line " + std::to_string(read.size_line) + " does not hold: the file has " +
              std::to_string(source.size()) + " bytes, not " + std::to_string(*read.old_size));
  // The new size is added up while the runs are checked, so it is compared before any of the
  // target is built.
  std::int64_t size = source.size();
  for (const TextPatchRun& run : read.runs) {
    const auto old_count = static_cast<std::int64_t>(run.old_bytes.size());
    // Subtracting avoids the overflow that offset + old_count could have, and the first test keeps
    // the difference from being negative. A run without old bytes may sit exactly at the end,
    // where it appends.
    if (run.offset > source.size() || old_count > source.size() - run.offset)
      WrongBase(LineHolds(run) + "the file ends at " + HexOffset(source.size()));
    // An insertion has no old bytes, and an empty vector's data() may be null, which memcmp must
    // not be given.
    if (old_count > 0 && std::memcmp(source.data() + run.offset, run.old_bytes.data(), run.old_bytes.size()) != 0)
      WrongBase(LineHolds(run) + HexOffset(run.offset) + " holds " + SpacedHex(source.data() + run.offset, old_count) +
                ", not " + SpacedHex(run.old_bytes.data(), old_count));
    size += static_cast<std::int64_t>(run.new_bytes.size()) - old_count;
  }
  if (read.new_size && *read.new_size != size)
    Broken(read.size_line, "the runs give " + std::to_string(size) + " bytes, not " + std::to_string(*read.new_size));
  ByteBuffer target;
  target.Reserve(size);
  std::int64_t copied = 0;  // the source up to here is in the target
  for (const TextPatchRun& run : read.runs) {
    // The order kept by ReadTextPatch makes this length zero or more. With a source of 10 bytes
    // and a run at 4 turning 2 bytes into 3, this writes 4 bytes, then 3 new ones, and the final
    // write adds the last 4: 11 in all.
    target.Write(source.data() + copied, run.offset - copied);
    target.Write(run.new_bytes.data(), static_cast<std::int64_t>(run.new_bytes.size()));
    copied = run.offset + static_cast<std::int64_t>(run.old_bytes.size());
  }
  target.Write(source.data() + copied, source.size() - copied);
  return target;
}

ByteBuffer CreateTextPatch(const ByteBuffer& source, const ByteBuffer& target) {
  // Runs at equal offsets, or runs between the copies the BPS creator finds
  // (an inserted element is then one line, not a change of every byte after
  // it): whichever reads shorter.
  std::string text = TextOf(source, target, InPlaceSplices(source, target));
  if (const std::optional<std::vector<Splice>> aligned = AlignedSplices(source, target)) {
    std::string shorter = TextOf(source, target, *aligned);
    // A tie keeps the runs at equal offsets.
    if (shorter.size() < text.size()) text.swap(shorter);
  }
  return ByteBuffer(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::int64_t>(text.size()));
}

}  // namespace pkb
