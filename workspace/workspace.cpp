#include "workspace/workspace.h"

#include <algorithm>

#include "base/counted_words.h"
#include "base/file_names.h"
#include "codec/codec.h"
#include "codec/trailer_verdict.h"
#include "hexview/cell_tooltip.h"
#include "hexview/go_to_offset.h"
#include "hexview/scans.h"
#include "search/find.h"

namespace pkb {

namespace {

constexpr Pane Other(Pane pane) { return pane == Pane::kLeft ? Pane::kRight : Pane::kLeft; }

ViewChange PageRefresh() { return {.refresh_page = true, .thumb = std::nullopt, .changed = std::nullopt}; }

// The bytes `edit` wrote or takes back: a grown pane's gap counts, as it came or goes with the byte.
ChangedBytes BytesOfEdit(Pane pane, const ByteEdit& edit) {
  const std::int64_t first = edit.grown_from.value_or(edit.address);
  return {.pane = pane, .first = first, .count = edit.address + 1 - first, .resized = edit.grown_from.has_value()};
}

ChangedBytes Joined(const ChangedBytes& a, const ChangedBytes& b) {
  const std::int64_t first = std::min(a.first, b.first);
  return {.pane = a.pane,
          .first = first,
          .count = std::max(a.last(), b.last()) + 1 - first,
          .resized = a.resized || b.resized};
}

}  // namespace

bool Workspace::CanUndo() const {
  return std::any_of(kBothPanes.begin(), kBothPanes.end(), [this](Pane p) { return Document(p).history.CanUndo(); });
}

bool Workspace::CanRedo() const {
  return std::any_of(kBothPanes.begin(), kBothPanes.end(), [this](Pane p) { return Document(p).history.CanRedo(); });
}

std::string Workspace::NameBoxTooltip(Pane pane) const {
  const PaneDocument& document = Document(pane);
  const std::string about = document.offer == CodecOffer::kPacked
                                ? CheckTrailer(document.stream).text
                                : CountedWords(document.stream.size(), "byte", "bytes");
  return NameBoxTooltipText(document.file_name, about, IsEdited(pane));
}

ViewChange Workspace::Open(Pane pane, const std::optional<std::string>& chosen) {
  PaneDocument& document = Doc(pane);
  if (chosen) {
    // Loaded before the pane changes: a file that cannot be read leaves the pane as it was.
    document.stream.LoadFromFile(*chosen);
    document.file_name = *chosen;
    document.history.Restart(false);
  }
  document.shown_name = NameWithoutFolder(document.file_name);
  if (!document.file_name.empty()) document.save_offered = true;
  document.offer = IsDecodedName(document.file_name) ? CodecOffer::kPlain : CodecOffer::kPacked;
  return MoveTo(0);
}

ViewChange Workspace::Load(Pane pane, ByteBuffer bytes, const std::string& file_name) {
  Doc(pane).stream = std::move(bytes);
  Doc(pane).stream.Seek(0);
  Doc(pane).file_name = file_name;
  Doc(pane).history.Restart(false);
  return Open(pane, std::nullopt);
}

void Workspace::Save(Pane pane, const std::string& path) {
  PaneDocument& document = Doc(pane);
  // Written whole and renamed over the target; the pane takes the new name
  // only once the file is there.
  document.stream.SaveToFile(path);
  document.file_name = path;
  document.shown_name = NameWithoutFolder(path);
  document.history.MarkSaved();
}

ViewChange Workspace::Clear(Pane pane) {
  PaneDocument& document = Doc(pane);
  document.stream.Release();
  work_.Release();
  document.file_name.clear();
  document.save_offered = false;
  document.offer = CodecOffer::kNone;
  document.history.Restart(false);
  if (Stream(Other(pane)).empty()) view_offset_ = 0;
  return PageRefresh();
}

ViewChange Workspace::RunCodec(Pane pane, Codec codec, const ProgressFn& progress) {
  PaneDocument& document = Doc(pane);
  const auto run = codec == Codec::kDecode ? &DecodePane : &EncodePane;
  run(document.stream, document.file_name, work_, progress);
  // The result is copied in whole, which leaves the read position at its end.
  document.stream.Seek(document.stream.size());
  // The file on disk still holds what the result was made from: no new edit,
  // and unsaved edits stay unsaved.
  document.history.Restart(document.history.IsEdited());
  document.shown_name = NameWithoutFolder(document.file_name);
  document.offer = codec == Codec::kDecode ? CodecOffer::kPlain : CodecOffer::kPacked;
  view_offset_ = 0;
  return {.refresh_page = true, .thumb = 0};
}

ViewChange Workspace::Decode(Pane pane, const ProgressFn& progress) { return RunCodec(pane, Codec::kDecode, progress); }

ViewChange Workspace::Encode(Pane pane, const ProgressFn& progress) { return RunCodec(pane, Codec::kEncode, progress); }

ViewChange Workspace::ShowOutcome(const ScrollOutcome& outcome) {
  if (outcome.redraw == PageRedraw::kRefresh) view_offset_ = outcome.view_offset;
  return {.refresh_page = outcome.redraw == PageRedraw::kRefresh, .thumb = outcome.thumb};
}

ViewChange Workspace::Scroll(ScrollCode code, int proposed_thumb) {
  return ShowOutcome(
      HandleScrollCode(code, proposed_thumb, view_offset_, Stream(Pane::kLeft).size(), Stream(Pane::kRight).size()));
}

ViewChange Workspace::JumpUp() {
  return ShowOutcome(pkb::JumpUp(view_offset_, Stream(Pane::kLeft).size(), Stream(Pane::kRight).size()));
}

ViewChange Workspace::JumpDown() {
  return ShowOutcome(pkb::JumpDown(view_offset_, Stream(Pane::kLeft).size(), Stream(Pane::kRight).size()));
}

ViewChange Workspace::MoveTo(std::int64_t view_offset) {
  view_offset_ = view_offset;
  return PageRefresh();
}

ViewChange Workspace::ScanUp() { return MoveTo(pkb::ScanUp(Stream(Pane::kLeft), Stream(Pane::kRight), view_offset_)); }

ViewChange Workspace::ScanDown() {
  return MoveTo(pkb::ScanDown(Stream(Pane::kLeft), Stream(Pane::kRight), view_offset_));
}

ViewChange Workspace::SkipOverZeros(const ProgressFn& progress) {
  return MoveTo(pkb::SkipOverZeros(Doc(Pane::kLeft).stream, view_offset_, progress));
}

ViewChange Workspace::Commit(Pane pane, std::string_view cell_text) {
  PaneDocument& document = Doc(pane);
  const std::optional<ByteEdit> edit = CommitCellText(document.stream, cell_text, CellAddress(view_offset_, selected_));
  if (!edit) return {};
  // A commit that changes no byte leaves nothing to undo.
  if (edit->grown_from || edit->old_byte != edit->new_byte) document.history.Record(*edit, next_stamp_++);
  return {.refresh_page = false, .thumb = std::nullopt, .changed = BytesOfEdit(pane, *edit)};
}

ViewChange Workspace::ReplaceBytes(Pane pane, std::int64_t address, std::span<const std::uint8_t> bytes) {
  PaneDocument& document = Doc(pane);
  const std::uint64_t stamp = next_stamp_++;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const ByteEdit edit{.address = address + static_cast<std::int64_t>(i),
                        .old_byte = document.stream.data()[address + static_cast<std::int64_t>(i)],
                        .new_byte = bytes[i],
                        .grown_from = {}};
    if (edit.old_byte == edit.new_byte) continue;
    ApplyEdit(document.stream, edit);
    document.history.Record(edit, stamp);
  }
  const ChangedBytes changed{
      .pane = pane, .first = address, .count = static_cast<std::int64_t>(bytes.size()), .resized = false};
  return ShowEditedByte(address, changed);
}

ViewChange Workspace::Undo() {
  const auto newest = [this](Pane pane) {
    const EditHistory& history = Document(pane).history;
    return history.CanUndo() ? static_cast<std::int64_t>(history.UndoStamp()) : -1;
  };
  if (!CanUndo()) return {};
  const Pane pane = newest(Pane::kLeft) > newest(Pane::kRight) ? Pane::kLeft : Pane::kRight;
  EditHistory& history = Doc(pane).history;
  // The bytes of one edit share its stamp and go back together, the last written first.
  const std::uint64_t stamp = history.UndoStamp();
  ByteEdit edit = history.TakeUndo();
  RevertEdit(Doc(pane).stream, edit);
  ChangedBytes changed = BytesOfEdit(pane, edit);
  while (history.CanUndo() && history.UndoStamp() == stamp) {
    edit = history.TakeUndo();
    RevertEdit(Doc(pane).stream, edit);
    changed = Joined(changed, BytesOfEdit(pane, edit));
  }
  return ShowEditedByte(edit.address, changed);
}

ViewChange Workspace::Redo() {
  // Undo went from the newest commit down, so the oldest undone one comes back first.
  const auto oldest = [this](Pane pane) {
    const EditHistory& history = Document(pane).history;
    return history.CanRedo() ? history.RedoStamp() : UINT64_MAX;
  };
  if (!CanRedo()) return {};
  const Pane pane = oldest(Pane::kLeft) < oldest(Pane::kRight) ? Pane::kLeft : Pane::kRight;
  EditHistory& history = Doc(pane).history;
  const std::uint64_t stamp = history.RedoStamp();
  const ByteEdit first = history.TakeRedo();
  ApplyEdit(Doc(pane).stream, first);
  ChangedBytes changed = BytesOfEdit(pane, first);
  while (history.CanRedo() && history.RedoStamp() == stamp) {
    const ByteEdit edit = history.TakeRedo();
    ApplyEdit(Doc(pane).stream, edit);
    changed = Joined(changed, BytesOfEdit(pane, edit));
  }
  return ShowEditedByte(first.address, changed);
}

std::int64_t Workspace::MaxOffset() const {
  return MaxViewOffset(Stream(Pane::kLeft).size(), Stream(Pane::kRight).size());
}

ViewChange Workspace::ShowEditedByte(std::int64_t address, const ChangedBytes& changed) {
  const std::int64_t base = PageBase(view_offset_);
  if (address >= base && address < base + kPageBytes)
    return {.refresh_page = true, .thumb = std::nullopt, .changed = changed};
  // The byte in the first row, or on the last page when a shrunk pane no longer reaches its row.
  view_offset_ = std::min(PageBase(address), MaxOffset());
  return {.refresh_page = true, .thumb = ThumbOfOffset(view_offset_, MaxOffset()), .changed = changed};
}

ViewChange Workspace::Find(std::span<const std::uint8_t> pattern, const MessageFn& found, const ProgressFn& progress) {
  if (pattern.empty()) return {};
  search_pattern_.assign(pattern.begin(), pattern.end());
  last_match_.reset();
  const auto match = FindInPanes(Doc(Pane::kLeft).stream, Doc(Pane::kRight).stream, pattern, view_offset_, progress);
  if (!match) return {};
  found(SearchFoundMessage(match->offset));
  return MoveToMatch(*match);
}

ViewChange Workspace::FindNext(const MessageFn& not_found) {
  const std::int64_t from = last_match_ ? last_match_->offset + 1 : view_offset_;
  return ShowMatch(FindNextMatch(Stream(Pane::kLeft), Stream(Pane::kRight), search_pattern_, from), not_found);
}

ViewChange Workspace::FindPrevious(const MessageFn& not_found) {
  const std::int64_t before = last_match_ ? last_match_->offset : PageBase(view_offset_);
  return ShowMatch(FindPreviousMatch(Stream(Pane::kLeft), Stream(Pane::kRight), search_pattern_, before), not_found);
}

ViewChange Workspace::ShowMatch(const std::optional<PaneMatch>& match, const MessageFn& not_found) {
  if (!match) {
    not_found(kSearchNotFound);
    return {};
  }
  return MoveToMatch(*match);
}

ViewChange Workspace::MoveToMatch(const PaneMatch& match) {
  last_match_ = ShownMatch{match.pane, match.offset, std::ssize(search_pattern_)};
  view_offset_ = PageBase(match.offset);
  return {.refresh_page = true,
          .thumb = SearchThumb(match.offset, Stream(Pane::kLeft).size(), Stream(Pane::kRight).size())};
}

ViewChange Workspace::GoTo(std::int64_t offset) {
  const GoToTarget target = GoToOffset(offset, Stream(Pane::kLeft).size(), Stream(Pane::kRight).size());
  view_offset_ = target.view_offset;
  const std::int64_t index = target.address - target.view_offset;
  selected_ = {static_cast<int>(index % kPageColumns), static_cast<int>(index / kPageColumns)};
  return {.refresh_page = true, .thumb = target.thumb};
}

MapInspection Workspace::InspectMap(const MapFaultHandler& report) {
  MapInspection inspection{.change = {}, .result = WalkMapElements(Doc(Pane::kLeft).stream, report)};
  if (inspection.result.end == WalkEnd::kFault) inspection.change = MoveTo(inspection.result.end_offset);
  return inspection;
}

MapElementComparison Workspace::CompareMapElements() const {
  return pkb::CompareMapElements(Stream(Pane::kLeft), Stream(Pane::kRight));
}

std::vector<ByteRun> Workspace::RunsOutsideMapLists(const MapElementComparison& comparison) const {
  std::vector<ByteRun> runs;
  ForEachRunOutsideLists(Stream(Pane::kLeft), Stream(Pane::kRight), comparison, [&runs](const ByteRun& run) {
    runs.push_back(run);
    return true;
  });
  return runs;
}

ViewChange Workspace::ShowMapElement(const ElementDifference& difference) {
  return MoveTo(difference.change == ElementChange::kAdded ? difference.right_offset : difference.left_offset);
}

}  // namespace pkb
