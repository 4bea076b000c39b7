// The window program's state without the window: the two pane documents, the
// shared view offset, the selected cell and the codec's scratch buffer, with
// one method per command. Each command changes the state and says what the
// window must redraw; the window reads everything else (names, enabled
// states, the edited marks) from here after every command.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_buffer.h"
#include "base/pane.h"
#include "base/progress.h"
#include "hexview/byte_editing.h"
#include "hexview/page_model.h"
#include "hexview/scrolling.h"
#include "mapcheck/map_compare.h"
#include "mapcheck/map_walk.h"
#include "search/find_step.h"
#include "watch/snapshot_history.h"
#include "search/value_find.h"
#include "workspace/byte_selection.h"
#include "workspace/edit_history.h"

namespace pkb {

// Which of a pane's two codec buttons is enabled.
enum class CodecOffer {
  kNone,    // neither: at start and after Clear
  kPacked,  // Decode
  kPlain,   // Encode
};

struct PaneDocument {
  ByteBuffer stream;
  std::string file_name;   // the full path, empty for none
  std::string shown_name;  // what the name box shows: Clear leaves it as it was
  bool save_offered = false;
  CodecOffer offer = CodecOffer::kNone;
  EditHistory history;
  // What the Decode that made the bytes found wrong with the packed file
  // ("PARK.SV4: ends inside a packet"); empty when nothing was, or when the
  // bytes came otherwise.
  std::string decode_note;
};

// The bytes an edit, its undo or its redo changed in one pane: written or
// taken back, or, when the pane's size changed (`resized`), everything from
// the first of them to the larger of the two ends.
struct ChangedBytes {
  Pane pane = Pane::kLeft;
  std::int64_t first = 0;
  std::int64_t count = 0;
  bool resized = false;

  [[nodiscard]] std::int64_t last() const { return first + count - 1; }
  friend bool operator==(const ChangedBytes&, const ChangedBytes&) = default;
};

// What a command leaves for the views to redraw: the page, the thumb, and
// what became of the panes' bytes. That is nothing, or the bytes `changed`
// names (an edit, its undo or redo), or a pane's bytes as a whole (`replaced`:
// Open, Load, Clear, Decode, Encode, a watched version).
struct ViewChange {
  bool refresh_page = false;                           // RefreshPage(ViewOffset())
  std::optional<int> thumb;                            // the scroll bar's new position, Thumb() from now on
  std::optional<ChangedBytes> changed = std::nullopt;  // the difference marks to compare again there
  bool replaced = false;                               // the difference marks to compare afresh

  friend bool operator==(const ViewChange&, const ViewChange&) = default;
};

// A message box the command shows while it runs, before the page moves.
using MessageFn = std::function<void(const std::string& text)>;

// The match that Find, Find Next or Find Previous showed last.
struct ShownMatch {
  Pane pane = Pane::kLeft;
  std::int64_t offset = 0;
  std::int64_t length = 0;
  friend bool operator==(const ShownMatch&, const ShownMatch&) = default;
};

struct MapInspection {
  ViewChange change;
  MapInspectionResult result;
};

class Workspace {
 public:
  [[nodiscard]] const PaneDocument& Document(Pane pane) const { return documents_[Index(pane)]; }
  [[nodiscard]] const ByteBuffer& Stream(Pane pane) const { return Document(pane).stream; }
  [[nodiscard]] const ByteBuffer& WorkStream() const { return work_; }
  [[nodiscard]] std::int64_t ViewOffset() const { return view_offset_; }
  // The scroll bar's position, as the last command that moved it left it.
  [[nodiscard]] int Thumb() const { return thumb_; }
  [[nodiscard]] GridCell SelectedCell() const { return selected_; }
  // The pane's bytes were changed by commits since it was last opened or saved.
  [[nodiscard]] bool IsEdited(Pane pane) const { return Document(pane).history.IsEdited(); }
  [[nodiscard]] bool CanUndo() const;
  [[nodiscard]] bool CanRedo() const;
  // The name box's tooltip: the file's full path, its checksum verdict (a
  // pane that offers Decode holds a packed file) or its size and the decode
  // note, and the edited mark.
  [[nodiscard]] std::string NameBoxTooltip(Pane pane) const;

  // Open with the file the dialog chose (nothing when it was cancelled): a
  // file that cannot be read throws and leaves the pane as it was. Confirmed
  // or cancelled, the name box, the codec offer and the page follow.
  ViewChange Open(Pane pane, const std::optional<std::string>& chosen);
  // Puts bytes under a name into a pane as a confirmed Open of a file holding them would.
  ViewChange Load(Pane pane, ByteBuffer bytes, const std::string& file_name);
  // Two kept versions of the watched file at `path`, the older in the left
  // pane and the newer in the right, as confirmed Opens of files holding them
  // would put them (workspace_versions.cpp): the new image is copied once out
  // of the history, and so is the one before unless the right pane holds it
  // already, when it moves over; all before any pane changes. The page
  // is then at their first change as Go To Offset shows it, read from the
  // changes the history computed, or at the top when they are the same.
  ViewChange ShowVersions(const std::string& path, const Snapshot& before, const Snapshot& after);
  // Writes the pane to `path` (throws on failure, the pane's name unchanged); the pane is then clean.
  void Save(Pane pane, const std::string& path);
  ViewChange Clear(Pane pane);
  // The codec in place; throws OutOfMemory with the pane as it was.
  ViewChange Decode(Pane pane, const ProgressFn& progress = {});
  ViewChange Encode(Pane pane, const ProgressFn& progress = {});

  // Scrolling: a scroll bar event, the 2048-byte jumps, or a plain move.
  ViewChange Scroll(ScrollCode code, int proposed_thumb);
  ViewChange JumpUp();
  ViewChange JumpDown();
  ViewChange MoveTo(std::int64_t view_offset);
  ViewChange ScanUp();
  ViewChange ScanDown();
  ViewChange SkipOverZeros(const ProgressFn& progress = {});

  // Byte editing: one selected cell for both grids; Enter in a grid commits
  // its text into the selected cell's byte. Nothing is redrawn (the cell
  // keeps its typed text), and a text that is no byte changes nothing.
  void SelectCell(GridCell cell) { selected_ = cell; }
  // The bytes selected for Copy As: the cell chosen in a grid of `pane` on the
  // page shown, the selection extended to it when `extend` asks (Shift, a drag).
  void ChooseCell(Pane pane, GridCell cell, bool extend) {
    selection_ = ChooseByte(selection_, pane, CellAddress(view_offset_, cell), extend);
  }
  [[nodiscard]] const ByteSelection& Selection() const { return selection_; }
  ViewChange Commit(Pane pane, std::string_view cell_text);
  // Puts `bytes` in place of the `count` bytes of the pane from `address` on,
  // whatever the two lengths: the bytes after them move, the pane grows or
  // shrinks. The range must lie inside the pane: std::out_of_range, and
  // nothing changes, otherwise. One edit, which one Undo takes back whole; the
  // bytes at either end that already hold their value are left out of it, and
  // a replacement that changes nothing leaves nothing to undo. The page then
  // shows the first byte changed (the byte at `address` when none was).
  ViewChange ReplaceRange(Pane pane, std::int64_t address, std::int64_t count, std::span<const std::uint8_t> bytes);
  // The pane's whole image replaced by `image`, as ReplaceRange does.
  ViewChange ReplaceImage(Pane pane, std::span<const std::uint8_t> image);
  // Writes `bytes` over as many of the pane's bytes from `address` on, all inside the pane.
  ViewChange ReplaceBytes(Pane pane, std::int64_t address, std::span<const std::uint8_t> bytes);
  // The newest commit of either pane taken back, or the newest undone one
  // made again; the page then shows the byte.
  ViewChange Undo();
  ViewChange Redo();

  // Find from the page on; `found` shows the match's message before the page
  // moves. An empty pattern searches nothing. The caller resets the bar.
  ViewChange Find(std::span<const std::uint8_t> pattern, const MessageFn& found, const ProgressFn& progress = {});
  // Find Next and Find Previous: the last Find's pattern again, from one byte
  // after (before) the match shown last, or from the page when there was
  // none; a match in either pane, the page moving as Find's does. When nothing
  // is left, `not_found` shows kSearchNotFound and nothing moves. They need a
  // pattern: before any Find the window runs Find instead.
  [[nodiscard]] bool HasSearchPattern() const { return !search_pattern_.empty() || search_value_.has_value(); }
  ViewChange FindNext(const MessageFn& not_found);
  ViewChange FindPrevious(const MessageFn& not_found);
  [[nodiscard]] const std::optional<ShownMatch>& LastMatch() const { return last_match_; }
  // Find Value: the first offset from the page on where either pane holds a
  // value in the query's range, shown as a match of the value's width; Find
  // Next and Find Previous then go through the value's matches, until the
  // next Find. When there is none, `not_found` shows kSearchNotFound.
  ViewChange FindValue(const ValueQuery& query, const MessageFn& not_found);
  // Go To Offset: the page whose row 0 holds the offset (the last page for an
  // offset past both panes' ends, at the last byte), the offset's cell selected.
  ViewChange GoTo(std::int64_t offset);

  // The map inspection of the left pane; each fault goes to `report` first.
  MapInspection InspectMap(const MapFaultHandler& report);
  // Which map elements differ between the panes; reads both, changes nothing.
  [[nodiscard]] MapElementComparison CompareMapElements() const;
  // The runs of differing bytes outside the element lists `comparison` found:
  // before the first element, then after the lists.
  [[nodiscard]] std::vector<ByteRun> RunsOutsideMapLists(const MapElementComparison& comparison) const;
  // The page at a differing element: where the right pane holds an added
  // one, where the left pane holds the others.
  ViewChange ShowMapElement(const ElementDifference& difference);

 private:
  enum class Codec { kDecode, kEncode };

  static std::size_t Index(Pane pane) { return pane == Pane::kLeft ? 0 : 1; }
  PaneDocument& Doc(Pane pane) { return documents_[Index(pane)]; }
  // The pane's bytes and name as an Open of a file holding them leaves them; the page does not move.
  void PutBytes(Pane pane, ByteBuffer bytes, const std::string& file_name);
  // The name box, the Save command and the codec offer after an Open, confirmed or cancelled.
  void ShowOpened(Pane pane);
  ViewChange RunCodec(Pane pane, Codec codec, const ProgressFn& progress);
  ViewChange ShowOutcome(const ScrollOutcome& outcome);
  // `change`, its thumb kept as the one shown from now on.
  ViewChange WithThumb(const ViewChange& change);
  // The page after an edit, its undo or its redo changed `changed`, showing the byte at `address`.
  ViewChange ShowEditedByte(std::int64_t address, const std::optional<ChangedBytes>& changed);
  [[nodiscard]] std::int64_t MaxOffset() const;
  ViewChange ShowMatch(const std::optional<PaneMatch>& match, const MessageFn& not_found);
  // Moves the page to `match`, a match of the last pattern, and keeps it as the match shown last.
  ViewChange MoveToMatch(const PaneMatch& match);

  std::array<PaneDocument, 2> documents_;
  ByteBuffer work_;
  std::int64_t view_offset_ = 0;
  int thumb_ = 0;
  GridCell selected_;
  ByteSelection selection_;
  std::uint64_t next_stamp_ = 0;
  std::vector<std::uint8_t> search_pattern_;  // of the last Find that searched
  std::optional<ValueQuery> search_value_;    // of the last Find Value, when it came after
  std::optional<ShownMatch> last_match_;
};

}  // namespace pkb
