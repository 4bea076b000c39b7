/*
 * Holds two panes' documents and the one page position, selection, thumb and search they share,
 * and turns each command into a ViewChange that tells the view what to redraw. Commands that load,
 * clear or run the codec restart the pane's edit history; edits are recorded there under stamps
 * from one counter, which lets Undo and Redo pick the right pane. Finding stores a pattern or a
 * value and the last match, from which the next and previous steps go on. Movement ends in a new
 * view_offset_, with a thumb position only where the command sets one.
 */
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

// Without a thumb in the change, WithThumb and the view have no new position to take, so thumb_
// stays as it was.
ViewChange PageRefresh() { return {.refresh_page = true, .thumb = std::nullopt, .changed = std::nullopt}; }

// The bytes `edit` writes or takes back: with a change of size, every byte
// from there to the larger end, the bytes that move and a grown gap included.
ChangedBytes BytesOfEdit(Pane pane, const ByteEdit& edit) {
  if (!edit.Resizes())
    return {.pane = pane, .first = edit.address, .count = std::ssize(edit.new_bytes), .resized = false};
  // An edit at 10 that grows a pane from 100 to 104 bytes gives first 10 and count 94. One at 120
  // that grows it from 100 to 124 starts at 100, the old end, and gives count 24, so the gap is
  // counted.
  const std::int64_t first = std::min(edit.address, edit.size_before);
  return {.pane = pane,
          .first = first,
          .count = std::max(edit.size_before, edit.size_after) - first,
          .resized = true};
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
  std::string about = document.offer == CodecOffer::kPacked ? CheckTrailer(document.stream).text
                                                            : CountedWords(document.stream.size(), "byte", "bytes");
  if (!document.decode_note.empty()) about += "\n" + document.decode_note;
  return NameBoxTooltipText(document.file_name, about, IsEdited(pane));
}

ViewChange Workspace::Open(Pane pane, const std::optional<std::string>& chosen) {
  PaneDocument& document = Doc(pane);
  // Without a chosen file the bytes, name and history stay; the pane's name and offer are still
  // worked out again and the page goes to the start.
  if (chosen) {
    // Loaded before the pane changes: a file that cannot be read leaves the pane as it was.
    document.stream.LoadFromFile(*chosen);
    document.file_name = *chosen;
    document.history.Restart(false);
    document.decode_note.clear();
  }
  ShowOpened(pane);
  ViewChange change = MoveTo(0);
  change.replaced = chosen.has_value();
  return change;
}

void Workspace::ShowOpened(Pane pane) {
  PaneDocument& document = Doc(pane);
  // Reads file_name, so callers set that first. save_offered is only raised here; Clear is what
  // lowers it.
  document.shown_name = NameWithoutFolder(document.file_name);
  if (!document.file_name.empty()) document.save_offered = true;
  // The offer follows from the name alone; the bytes are not looked at.
  document.offer = IsDecodedName(document.file_name) ? CodecOffer::kPlain : CodecOffer::kPacked;
}

void Workspace::PutBytes(Pane pane, ByteBuffer bytes, const std::string& file_name) {
  PaneDocument& document = Doc(pane);
  document.stream = std::move(bytes);
  // The buffer handed in may stand at any read position, so it is set to the start.
  document.stream.Seek(0);
  document.file_name = file_name;
  document.history.Restart(false);
  document.decode_note.clear();
  ShowOpened(pane);
}

ViewChange Workspace::Load(Pane pane, ByteBuffer bytes, const std::string& file_name) {
  PutBytes(pane, std::move(bytes), file_name);
  ViewChange change = MoveTo(0);
  change.replaced = true;
  return change;
}

void Workspace::Save(Pane pane, const std::string& path) {
  PaneDocument& document = Doc(pane);
  // Written whole and renamed over the target; the pane takes the new name
  // only once the file is there.
  document.stream.SaveToFile(path);
  document.file_name = path;
  // The offer is left alone: saving changes the name, not whether the bytes are packed.
  document.shown_name = NameWithoutFolder(path);
  document.history.MarkSaved();
}

ViewChange Workspace::Clear(Pane pane) {
  PaneDocument& document = Doc(pane);
  document.stream.Release();
  // The work buffer serves the codec for both panes; what it holds is not needed once a run is
  // over.
  work_.Release();
  document.file_name.clear();
  document.save_offered = false;
  document.offer = CodecOffer::kNone;
  document.history.Restart(false);
  document.decode_note.clear();
  // Both panes share the offset, so it goes back to 0 only when the other pane is empty as well.
  if (Stream(Other(pane)).empty()) view_offset_ = 0;
  ViewChange change = PageRefresh();
  change.replaced = true;
  return change;
}

ViewChange Workspace::RunCodec(Pane pane, Codec codec, const ProgressFn& progress) {
  PaneDocument& document = Doc(pane);
  if (codec == Codec::kDecode) {
    // Taken before the decode, so that the note names the packed file even if file_name is another
    // one afterwards.
    const std::string packed_name = NameWithoutFolder(document.file_name);
    const std::optional<std::string> warning =
        DecodeWarning(DecodePane(document.stream, document.file_name, work_, progress));
    document.decode_note = warning ? DecodeNoteText(packed_name, *warning) : std::string();
  } else {
    EncodePane(document.stream, document.file_name, work_, progress);
    document.decode_note.clear();
  }
  // The result is copied in whole, which leaves the read position at its end.
  document.stream.Seek(document.stream.size());
  // The file on disk still holds what the result was made from: no new edit,
  // and unsaved edits stay unsaved.
  document.history.Restart(document.history.IsEdited());
  document.shown_name = NameWithoutFolder(document.file_name);
  document.offer = codec == Codec::kDecode ? CodecOffer::kPlain : CodecOffer::kPacked;
  view_offset_ = 0;
  return WithThumb({.refresh_page = true, .thumb = 0, .changed = std::nullopt, .replaced = true});
}

ViewChange Workspace::Decode(Pane pane, const ProgressFn& progress) { return RunCodec(pane, Codec::kDecode, progress); }

ViewChange Workspace::Encode(Pane pane, const ProgressFn& progress) { return RunCodec(pane, Codec::kEncode, progress); }

ViewChange Workspace::ShowOutcome(const ScrollOutcome& outcome) {
  // The new offset is taken only with a refresh; otherwise the page on screen and view_offset_
  // would part. The thumb is passed on in either case.
  if (outcome.redraw == PageRedraw::kRefresh) view_offset_ = outcome.view_offset;
  return WithThumb({.refresh_page = outcome.redraw == PageRedraw::kRefresh, .thumb = outcome.thumb});
}

ViewChange Workspace::WithThumb(const ViewChange& change) {
  // Keeps thumb_ the same as the position handed to the view, which is why changes that carry a
  // thumb are returned through here.
  if (change.thumb) thumb_ = *change.thumb;
  return change;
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
  // The offset is taken unchecked and the thumb is not moved, so the caller answers for the range.
  view_offset_ = view_offset;
  return PageRefresh();
}

ViewChange Workspace::ScanUp() { return MoveTo(pkb::ScanUp(Stream(Pane::kLeft), Stream(Pane::kRight), view_offset_)); }

ViewChange Workspace::ScanDown() {
  return MoveTo(pkb::ScanDown(Stream(Pane::kLeft), Stream(Pane::kRight), view_offset_));
}

ViewChange Workspace::SkipOverZeros(const ProgressFn& progress) {
  // Only the left pane is scanned, though the page moves for both.
  return MoveTo(pkb::SkipOverZeros(Doc(Pane::kLeft).stream, view_offset_, progress));
}

ViewChange Workspace::Commit(Pane pane, std::string_view cell_text) {
  PaneDocument& document = Doc(pane);
  // The address comes from the page position and the selected cell together, so both must still be
  // those the text was typed at. No edit means nothing was written.
  std::optional<ByteEdit> edit = CommitCellText(document.stream, cell_text, CellAddress(view_offset_, selected_));
  if (!edit) return {};
  // Worked out before the edit is moved into the history. The range is reported even when the
  // bytes turn out the same, so the view can paint the cell again.
  const ChangedBytes changed = BytesOfEdit(pane, *edit);
  // A commit that changes no byte leaves nothing to undo.
  if (!edit->ChangesNothing()) document.history.Record(std::move(*edit), next_stamp_++);
  return {.refresh_page = false, .thumb = std::nullopt, .changed = changed};
}

ViewChange Workspace::ReplaceRange(Pane pane, std::int64_t address, std::int64_t count,
                                   std::span<const std::uint8_t> bytes) {
  PaneDocument& document = Doc(pane);
  ByteEdit edit = ReplacementOf(document.stream, address, count, bytes);
  // Nothing is recorded and no stamp is used, but the page still moves to the address asked for.
  if (edit.ChangesNothing()) return ShowEditedByte(address, std::nullopt);
  // Applied before it is recorded: if this throws, the history holds no edit that never took
  // place.
  ApplyEdit(document.stream, edit);
  const ChangedBytes changed = BytesOfEdit(pane, edit);
  // Copied because the edit is moved away on the next line; its address is used since it need not
  // be the one asked for.
  const std::int64_t address_changed = edit.address;
  document.history.Record(std::move(edit), next_stamp_++);
  return ShowEditedByte(address_changed, changed);
}

ViewChange Workspace::ReplaceImage(Pane pane, std::span<const std::uint8_t> image) {
  // The count is the whole pane, so an image of another length changes the pane's size within the
  // same edit.
  return ReplaceRange(pane, 0, Stream(pane).size(), image);
}

ViewChange Workspace::ReplaceBytes(Pane pane, std::int64_t address, std::span<const std::uint8_t> bytes) {
  // As many bytes are replaced as are given, so this asks for no bytes to be moved along.
  return ReplaceRange(pane, address, std::ssize(bytes), bytes);
}

ViewChange Workspace::Undo() {
  const auto newest = [this](Pane pane) {
    const EditHistory& history = Document(pane).history;
    // -1 is below any stamp, so a pane with nothing to undo loses the comparison.
    return history.CanUndo() ? static_cast<std::int64_t>(history.UndoStamp()) : -1;
  };
  if (!CanUndo()) return {};
  // With stamps 5 on the left and 7 on the right, the right pane is undone first. The shared
  // counter keeps two edits from having the same stamp.
  const Pane pane = newest(Pane::kLeft) > newest(Pane::kRight) ? Pane::kLeft : Pane::kRight;
  EditHistory& history = Doc(pane).history;
  const ByteEdit& edit = history.UndoEdit();
  // Taken back before it moves: a pane that cannot grow back keeps it to undo.
  RevertEdit(Doc(pane).stream, edit);
  const ChangedBytes changed = BytesOfEdit(pane, edit);
  // `edit` refers into the history, so the address and range are copied out before TakeUndo moves
  // it.
  const std::int64_t address = edit.address;
  history.TakeUndo();
  return ShowEditedByte(address, changed);
}

ViewChange Workspace::Redo() {
  // Undo went from the newest commit down, so the oldest undone one comes back first.
  const auto oldest = [this](Pane pane) {
    const EditHistory& history = Document(pane).history;
    // The largest value stands for nothing to redo, so the other pane wins. If edits 1 (left) and
    // 2 (right) were both undone, edit 1 comes back first.
    return history.CanRedo() ? history.RedoStamp() : UINT64_MAX;
  };
  if (!CanRedo()) return {};
  const Pane pane = oldest(Pane::kLeft) < oldest(Pane::kRight) ? Pane::kLeft : Pane::kRight;
  EditHistory& history = Doc(pane).history;
  const ByteEdit& edit = history.RedoEdit();
  // As in Undo, the bytes change before the history does: if this throws, the edit is still there
  // to redo.
  ApplyEdit(Doc(pane).stream, edit);
  const ChangedBytes changed = BytesOfEdit(pane, edit);
  const std::int64_t address = edit.address;
  history.TakeRedo();
  return ShowEditedByte(address, changed);
}

std::int64_t Workspace::MaxOffset() const {
  return MaxViewOffset(Stream(Pane::kLeft).size(), Stream(Pane::kRight).size());
}

ViewChange Workspace::ShowEditedByte(std::int64_t address, const std::optional<ChangedBytes>& changed) {
  const std::int64_t base = PageBase(view_offset_);
  // A byte already on the page does not scroll it, and the thumb stays where it is.
  if (address >= base && address < base + kPageBytes)
    return {.refresh_page = true, .thumb = std::nullopt, .changed = changed};
  // The byte in the first row, or on the last page when a shrunk pane no longer reaches its row.
  view_offset_ = std::min(PageBase(address), MaxOffset());
  return WithThumb({.refresh_page = true, .thumb = ThumbOfOffset(view_offset_, MaxOffset()), .changed = changed});
}

ViewChange Workspace::Find(std::span<const std::uint8_t> pattern, const MessageFn& found, const ProgressFn& progress) {
  // An empty pattern leaves the earlier search whole, so stepping still works with it.
  if (pattern.empty()) return {};
  // A stored value takes precedence over the pattern in the steps and in MoveToMatch, so it has to
  // go before a pattern is searched for.
  search_value_.reset();
  search_pattern_.assign(pattern.begin(), pattern.end());
  last_match_.reset();
  const auto match = FindInPanes(Doc(Pane::kLeft).stream, Doc(Pane::kRight).stream, pattern, view_offset_, progress);
  // The pattern is already stored, so after a miss the steps can still search for it, from the
  // page shown.
  if (!match) return {};
  found(SearchFoundMessage(match->offset));
  return MoveToMatch(*match);
}

ViewChange Workspace::FindNext(const MessageFn& not_found) {
  // One past the last match, not past its end, so overlapping matches count: in AA AA AA the
  // pattern AA AA is found at 0 and then at 1. With no match yet the search starts at the page.
  const std::int64_t from = last_match_ ? last_match_->offset + 1 : view_offset_;
  const ByteBuffer &left = Stream(Pane::kLeft), &right = Stream(Pane::kRight);
  return ShowMatch(search_value_ ? FirstValueInPanes(left, right, *search_value_, from)
                                 : FindNextMatch(left, right, search_pattern_, from),
                   not_found);
}

ViewChange Workspace::FindPrevious(const MessageFn& not_found) {
  // The last match's own offset is the limit, so stepping back does not stop on it again.
  const std::int64_t before = last_match_ ? last_match_->offset : PageBase(view_offset_);
  const ByteBuffer &left = Stream(Pane::kLeft), &right = Stream(Pane::kRight);
  return ShowMatch(search_value_ ? LastValueInPanes(left, right, *search_value_, before)
                                 : FindPreviousMatch(left, right, search_pattern_, before),
                   not_found);
}

ViewChange Workspace::FindValue(const ValueQuery& query, const MessageFn& not_found) {
  // The old pattern is kept but not used while a value is set.
  search_value_ = query;
  last_match_.reset();
  return ShowMatch(FirstValueInPanes(Stream(Pane::kLeft), Stream(Pane::kRight), query, view_offset_), not_found);
}

ViewChange Workspace::ShowMatch(const std::optional<PaneMatch>& match, const MessageFn& not_found) {
  // A miss leaves the page and last_match_ alone, so a step the other way goes on from the same
  // match.
  if (!match) {
    not_found(kSearchNotFound);
    return {};
  }
  return MoveToMatch(*match);
}

ViewChange Workspace::MoveToMatch(const PaneMatch& match) {
  // A value match is as long as its type is wide, a pattern match as long as the pattern;
  // search_value_ tells which search is running.
  const std::int64_t length = search_value_ ? search_value_->range.type.width : std::ssize(search_pattern_);
  last_match_ = ShownMatch{match.pane, match.offset, length};
  view_offset_ = PageBase(match.offset);
  return WithThumb({.refresh_page = true,
                    .thumb = SearchThumb(match.offset, Stream(Pane::kLeft).size(), Stream(Pane::kRight).size())});
}

ViewChange Workspace::GoTo(std::int64_t offset) {
  const GoToTarget target = GoToOffset(offset, Stream(Pane::kLeft).size(), Stream(Pane::kRight).size());
  view_offset_ = target.view_offset;
  // The cell is worked out from the target's address, not the offset asked for. If a row had 16
  // columns, an address 37 bytes into the page would select column 5 of row 2, counted from 0.
  const std::int64_t index = target.address - target.view_offset;
  selected_ = {static_cast<int>(index % kPageColumns), static_cast<int>(index / kPageColumns)};
  return WithThumb({.refresh_page = true, .thumb = target.thumb});
}

MapInspection Workspace::InspectMap(const MapFaultHandler& report) {
  MapInspection inspection{.change = {}, .result = WalkMapElements(Doc(Pane::kLeft).stream, report)};
  // Only a fault moves the page, to where the walk ended; otherwise the change stays empty.
  if (inspection.result.end == WalkEnd::kFault) inspection.change = MoveTo(inspection.result.end_offset);
  return inspection;
}

MapElementComparison Workspace::CompareMapElements() const {
  return pkb::CompareMapElements(Stream(Pane::kLeft), Stream(Pane::kRight));
}

// The comparison holds offsets into the panes, so it has to be made from the bytes they hold now;
// an edit in between can leave it pointing elsewhere.
std::vector<ByteRun> Workspace::RunsOutsideMapLists(const MapElementComparison& comparison) const {
  std::vector<ByteRun> runs;
  ForEachRunOutsideLists(Stream(Pane::kLeft), Stream(Pane::kRight), comparison, [&runs](const ByteRun& run) {
    runs.push_back(run);
    return true;
  });
  return runs;
}

ViewChange Workspace::ShowMapElement(const ElementDifference& difference) {
  // An added element is in the right pane only, so its right offset is used; other changes go by
  // the left one. Both panes then show that same offset.
  return MoveTo(difference.change == ElementChange::kAdded ? difference.right_offset : difference.left_offset);
}

}  // namespace pkb
