// The page's way into the core: a Workspace with one call per command, each
// answered with what the page must paint. Runs in the page's worker; nothing
// here decides a rule, it only forwards and collects.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/file_names.h"
#include "hexview/byte_editing.h"
#include "hexview/cell_tooltip.h"
#include "hexview/difference_marks.h"
#include "hexview/go_to_offset.h"
#include "hexview/grid_input.h"
#include "hexview/page_model.h"
#include "mapcheck/map_compare.h"
#include "mapcheck/map_element_table.h"
#include "mapcheck/map_walk.h"
#include "search/pattern.h"
#include "watch/snapshot_history.h"
#include "web/copy_answers.h"
#include "web/element_answers.h"
#include "web/js_values.h"
#include "web/label_answers.h"
#include "web/patch_answers.h"
#include "web/value_answers.h"
#include "workspace/about_text.h"
#include "workspace/element_view.h"
#include "workspace/labels_view.h"
#include "workspace/pane_patches.h"
#include "workspace/pane_texts.h"
#include "workspace/view_rules.h"
#include "workspace/workspace.h"

namespace pkb::web {

namespace {

using emscripten::val;

// Saves go through the file layer into memory; the page downloads the bytes.
constexpr char kSaveFolder[] = "/tmp/";
// An untyped position of the cell editor, as the window's edit mask shows it.
constexpr char32_t kCellBlank = U'_';

// Texts that hold no space, in one string with a space between: one
// conversion to JavaScript in place of one per text.
std::string Joined(const auto& texts) {
  // An empty text still gets its separator, so positions survive a split at spaces: "41", "" and
  // "42" become "41", two spaces and "42".
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) joined += (i == 0 ? "" : " ") + texts[i];
  return joined;
}

}  // namespace

class PageWorkspace {
 public:
  explicit PageWorkspace(val progress) : progress_(std::move(progress)) {}

  // Each command: run, then answer {change, messages, error}; the page then asks for Snapshot().
  val Load(int pane, const val& bytes, const std::string& name) {
    return Run([&] { return workspace_.Load(PaneOf(pane), BufferOf(bytes), name); });
  }
  // A file the browser could not read: the error box the window shows for it.
  val OpenFailed(const std::string& name, const std::string& reason) {
    return Run([&]() -> ViewChange { throw CannotOpenFile(name, reason); });
  }
  val Clear(int pane) { return Run([&] { return workspace_.Clear(PaneOf(pane)); }); }
  // With what the decode found wrong with the packed file, for the status line ("" for nothing).
  val Decode(int pane) {
    val answer = Run([&] { return workspace_.Decode(PaneOf(pane), Progress()); });
    if (answer["error"].isUndefined()) answer.set("note", workspace_.Document(PaneOf(pane)).decode_note);
    return answer;
  }
  val Encode(int pane) { return Run([&] { return workspace_.Encode(PaneOf(pane), Progress()); }); }
  // The bytes written by Save, as a download under the pane's name; the pane is then clean.
  val Save(int pane) {
    val bytes = val::null();
    val answer = Run(
        [&] {
          const std::string name = NameWithoutFolder(workspace_.Document(PaneOf(pane)).file_name);
          const std::string path = kSaveFolder + (name.empty() ? std::string("untitled") : name);
          workspace_.Save(PaneOf(pane), path);
          const ByteBuffer& saved = workspace_.Stream(PaneOf(pane));
          bytes = ArrayOf(saved.data(), saved.size());
          std::remove(path.c_str());
          return ViewChange{};
        });
    answer.set("bytes", bytes);
    return answer;
  }
  // Export Patch: {bytes, name} to download; Apply Patch: a patch the page read, applied as one edit.
  val ExportPatch(const std::string& format) {
    val download = val::null();
    val answer = Run([&] {
      download = PatchDownloadOf(workspace_, format);
      return ViewChange{};
    });
    if (!download.isNull()) {
      answer.set("bytes", download["bytes"]);
      answer.set("name", download["name"]);
    }
    return answer;
  }
  val ApplyPatch(int pane, const val& bytes) {
    return Run([&] { return ApplyPatchToPane(workspace_, PaneOf(pane), BufferOf(bytes), Message()); });
  }
  val Scroll(int code, int proposed) {
    return Run([&] { return workspace_.Scroll(static_cast<ScrollCode>(code), proposed); });
  }
  val MoveTo(double offset) {
    return Run([&] { return workspace_.MoveTo(static_cast<std::int64_t>(offset)); });
  }
  val JumpUp() { return Run([&] { return workspace_.JumpUp(); }); }
  val JumpDown() { return Run([&] { return workspace_.JumpDown(); }); }
  val ScanUp() { return Run([&] { return workspace_.ScanUp(); }); }
  val ScanDown() { return Run([&] { return workspace_.ScanDown(); }); }
  val SkipOverZeros() { return Run([&] { return workspace_.SkipOverZeros(Progress()); }); }
  val SelectCell(int column, int row, int pane, bool extend) {  // the selection extended by Shift or a drag
    return SelectCellAnswer(workspace_, {column, row}, PaneOf(pane), extend);
  }
  val Commit(int pane, const std::string& text) {
    return Run([&] { return workspace_.Commit(PaneOf(pane), text); });
  }
  val Undo() { return Undone(true); }
  val Redo() { return Undone(false); }
  // Find with what the search dialog's OK took: the typed text read as hex or ASCII.
  val Find(const std::string& typed, bool hex) {
    framed_.reset();  // the match framed again even where the last one was
    return Run(
        [&] {
          const auto pattern = SearchPatternOf(typed, hex ? PatternMode::kHex : PatternMode::kText);
          if (!pattern || pattern->empty()) return ViewChange{};
          return workspace_.Find(*pattern, Message(), Progress());
        });
  }
  // Find Next and Find Previous; {runFind} before any Find, which the page then runs.
  val FindNext() { return StepFind(SearchStep::kNext); }
  val FindPrevious() { return StepFind(SearchStep::kPrevious); }
  val GoTo(const std::string& typed) {
    return Run(
        [&] {
          const auto offset = ParseGoToOffset(typed);
          return offset ? workspace_.GoTo(*offset) : ViewChange{};
        });
  }
  val InspectMap() {
    val report = val::null();
    val answer = Run(
        [&] {
          const MapInspection inspection = workspace_.InspectMap(Message());
          report = Strings(MapReportLines(inspection.result));
          return inspection.change;
        });
    answer.set("report", report);
    return answer;
  }
  // The rows as the window lists them (web/element_answers.cpp).
  val CompareMapElements() {
    comparison_ = workspace_.CompareMapElements();
    runs_ = workspace_.RunsOutsideMapLists(comparison_);
    header_runs_ = HeaderRunCount(runs_);
    return ComparisonRowsOf(comparison_, runs_, header_runs_);
  }
  // A chosen row: an element's shows it, a run's moves the page to its first byte.
  val ShowMapElement(int row) {
    const auto index = static_cast<std::size_t>(row);
    const std::size_t elements = comparison_.elements.size();
    return Run([&] {
      if (index >= header_runs_ && index - header_runs_ < elements)
        return workspace_.ShowMapElement(comparison_.elements[index - header_runs_]);
      return workspace_.MoveTo(runs_.at(index < header_runs_ ? index : index - elements).first);
    });
  }

  // The map-element table: the list of `pane` against the other pane's,
  // filtered as the boxes say (kind -1: all kinds). Answers the row count.
  double FilterElements(int pane, int kind, bool faulty_only, bool differing_only) {
    ElementFilter filter{std::nullopt, faulty_only, differing_only};
    if (kind >= 0) filter.kind = static_cast<MapElementKind>(kind);
    elements_.Show(PaneOf(pane), filter);
    return static_cast<double>(elements_.RowCount());
  }
  val ElementColumns() const { return ElementColumnsOf(elements_); }
  val ElementRows(double first, int count) const {
    return ElementRowsOf(elements_, static_cast<std::int64_t>(first), count);
  }
  val SelectedElement() { return SelectedElementOf(elements_); }
  // A chosen row: the page moves to the element, its byte 0 selected.
  val ShowElementRow(double row) {
    return Run([&] { return elements_.ChooseRow(static_cast<std::int64_t>(row)); });
  }
  // A value typed into the field editor: only the field's bits change, as one edit.
  val WriteElementField(int field, int value) {
    std::string refused;
    val answer = Run(
        [&] {
          FieldWrite written = elements_.WriteField(field, value);
          refused = std::move(written.refused);
          return written.change;
        });
    if (!refused.empty()) answer.set("refused", refused);
    return answer;
  }

  // The labels panel (web/label_answers.cpp); a value written is one edit, drawn as the others.
  val Labels(const std::string& command, const val& arguments) {
    if (command == "fromElement") return ElementLabelDraft(comparison_, header_runs_, arguments[0].as<int>());
    std::optional<ViewChange> change;
    val answer = LabelsAnswer(labels_, command, arguments, change);
    return Drawn(std::move(answer), change, "labels");
  }
  val Copy(const std::string& command, const val& arguments) const {  // Copy As, the lists' Copy, Export...
    return CopyAnswer(workspace_, {elements_, comparison_, runs_, labels_}, command, arguments);
  }
  // Find Value and the Data Inspector (web/value_answers.cpp); a value found is framed even where one was.
  val Values(const std::string& command, const val& arguments) {
    if (command == "find") framed_.reset();
    std::optional<ViewChange> change;
    return Drawn(ValuesAnswer(workspace_, command, arguments, change), change, "values");
  }

  // A file watched as it is rewritten: StartWatching forgets the versions kept;
  // each version read is kept (decoded when packed) and shown beside the one
  // before it as the window's watch shows them (not when the user kept edits).
  void StartWatching(const std::string& name) {
    versions_ = SnapshotHistory();
    watched_name_ = name;
  }
  val TakeVersion(const val& bytes, bool show) {
    return Run([&] {
      (void)versions_.Add(BufferOf(bytes), SnapshotClock::now());
      if (!show) return ViewChange{};
      return workspace_.ShowVersions(watched_name_, versions_.BeforeLatest(), versions_.Latest());
    });
  }

  // Everything the page paints, after any command.
  val Snapshot() const {
    const std::int64_t offset = workspace_.ViewOffset();
    val page = val::object();
    page.set("viewOffset", static_cast<double>(offset));
    page.set("thumb", workspace_.Thumb());
    page.set("addresses", Joined(PageAddressTexts(offset)));
    PaneGridTexts texts[2];
    val panes = val::array();
    for (const Pane pane : kBothPanes) {
      PaneGridTexts& cells = texts[pane == Pane::kLeft ? 0 : 1];
      FillPaneGrid(cells, workspace_.Stream(pane), offset);
      panes.call<void>("push", PaneSnapshot(pane, cells));
    }
    std::string yellow(kPageBytes, '0');
    for (int cell = 0; cell < kPageBytes; ++cell) {
      const auto index = static_cast<std::size_t>(cell);
      if (Highlighted(texts[0][index], texts[1][index], CellAddress(offset, {cell % kPageColumns, cell / kPageColumns})))
        yellow[index] = '1';
    }
    page.set("panes", panes);
    page.set("yellow", yellow);
    page.set("labelled", LabelledCells(labels_, offset));
    page.set("selected", Cell(workspace_.SelectedCell()));
    page.set("selection", SelectionShown(workspace_));
    page.set("canUndo", workspace_.CanUndo());
    page.set("canRedo", workspace_.CanRedo());
    page.set("marks", Marks());
    page.set("bytesVersion", bytes_version_);
    return page;
  }
  // Whether a cell's typed, uncommitted text makes it yellow, as in the window.
  bool Highlighted(const std::string& left, const std::string& right, std::int64_t address) const {
    return IsCellHighlighted(left, right, address, workspace_.Stream(Pane::kLeft).size(),
                             workspace_.Stream(Pane::kRight).size());
  }
  bool IsHighlighted(const std::string& left, const std::string& right, int column, int row) const {
    return Highlighted(left, right, CellAddress(workspace_.ViewOffset(), {column, row}));
  }
  std::string CellTooltip(int column, int row) const {
    const std::int64_t address = CellAddress(workspace_.ViewOffset(), {column, row});
    const std::string leaf = labels_.LeafTooltip(address);
    return CellTooltipText(address, workspace_.Stream(Pane::kLeft), workspace_.Stream(Pane::kRight)) +
           (leaf.empty() ? leaf : "\nLabel: " + leaf);
  }
  // Read when the pointer rests on the name box: a packed pane's checksum is summed for it.
  std::string NameBoxTooltip(int pane) const { return workspace_.NameBoxTooltip(PaneOf(pane)); }
  std::string SaveQuestion(int pane) const {
    return SaveQuestionText(QuestionName(workspace_.Document(PaneOf(pane)), PaneOf(pane)));
  }
  // The cell editor of the grids: opened on a cell's text, all of it selected;
  // each key typed through the key filter. Both answer {text, shown}.
  val BeginCellEdit(const std::string& text) {
    cell_edit_.Begin(std::u32string(text.begin(), text.end()));
    return CellEditTexts();
  }
  val TypeCellKey(int key) {
    cell_edit_.Type(FilterCellKey(static_cast<char32_t>(key)).character);
    return CellEditTexts();
  }
  bool IsEdited(int pane) const { return workspace_.IsEdited(PaneOf(pane)); }
  // The scroll track's height in pixels: one difference mark per pixel row.
  void SetTrackRows(int rows) {
    track_rows_ = rows;
    RecomputeMarks();
  }

 private:
  // A panel's answer (its own file's) under `key`; a change it made is drawn as a command's.
  val Drawn(val answer, const std::optional<ViewChange>& change, const char* key) {
    if (!change) return answer;
    val drawn = Run([&] { return *change; });
    drawn.set(key, answer);
    return drawn;
  }

  template <class Command>
  val Run(const Command& command) {
    messages_ = val::array();
    val answer = val::object();
    answer.set("refresh", false);
    try {
      const ViewChange change = command();
      answer.set("refresh", change.refresh_page);
      if (change.refresh_page) ShowMatch(answer);
      // A replaced pane is compared afresh for the marks, the bytes an edit, undo or redo changed again.
      if (change.replaced)
        RecomputeMarks();
      else if (change.changed)
        UpdateMarks(change.changed->first, change.changed->last());
    } catch (const std::exception&) {
      answer.set("error", ErrorBoxText(std::current_exception()));
    }
    answer.set("messages", messages_);
    return answer;
  }

  val StepFind(SearchStep step) {
    bool run_find = false;
    val answer = Run(
        [&] {
          const std::optional<ViewChange> change = StepSearch(workspace_, step, Message());
          run_find = !change;
          return change.value_or(ViewChange{});
        });
    answer.set("runFind", run_find);
    return answer;
  }

  // The cell editor's texts; a cell holds only the key filter's characters and hex digits.
  val CellEditTexts() const {
    const auto narrow = [](const std::u32string& text) {
      std::string narrowed;
      for (const char32_t character : text) narrowed += static_cast<char>(character);
      return narrowed;
    };
    val texts = val::object();
    texts.set("text", narrow(cell_edit_.Text()));
    texts.set("shown", narrow(cell_edit_.ShownText(kCellBlank)));
    return texts;
  }

  val Undone(bool undo) {
    return Run([&] { return undo ? workspace_.Undo() : workspace_.Redo(); });
  }

  // The match Find, Find Next or Find Previous moved to stays framed until the page moves again.
  void ShowMatch(val& answer) const {
    const std::optional<ShownMatch>& match = workspace_.LastMatch();
    // A match already framed is not sent again, so a later refresh, such as a scroll, answers
    // without a frame. While framed_ is empty it equals no match, and the first one found is sent.
    if (!match || match.value() == framed_) return;
    framed_ = *match;
    val frame = val::object();
    frame.set("pane", match->pane == Pane::kLeft ? 0 : 1);
    // Counted from the start of the page: with a page base of 4608, a match at 4660 has first 52.
    frame.set("first", static_cast<double>(match->offset - PageBase(workspace_.ViewOffset())));
    // A match longer than a page is cut to the page's size, as there are no more cells to frame.
    frame.set("length", static_cast<double>(std::min(match->length, kPageBytes)));
    answer.set("match", frame);
  }

  val PaneSnapshot(Pane pane, const PaneGridTexts& cells) const {
    const PaneDocument& document = workspace_.Document(pane);
    val shown = val::object();
    shown.set("name", document.shown_name);
    shown.set("edited", workspace_.IsEdited(pane));
    shown.set("save", document.save_offered);
    // The offer holds a single value, so decode and encode are never both true.
    shown.set("decode", document.offer == CodecOffer::kPacked);
    shown.set("encode", document.offer == CodecOffer::kPlain);
    shown.set("size", static_cast<double>(document.stream.size()));
    shown.set("cells", Joined(cells));
    return shown;
  }

  static val Cell(GridCell cell) {
    val shown = val::object();
    shown.set("column", cell.column);
    shown.set("row", cell.row);
    return shown;
  }

  std::string Marks() const {
    // One character per track row, all unmarked at first: of 5 rows with only row 3 marked, the
    // text is "00010".
    std::string shown(static_cast<std::size_t>(marks_.rows()), '0');
    for (int row = 0; row < marks_.rows(); ++row)
      if (marks_.IsMarked(row)) shown[static_cast<std::size_t>(row)] = '1';
    return shown;
  }
  // Compares both streams anew for the current track height, whereas UpdateMarks looks again only
  // at a given range. Both raise the version, so the page can tell from Snapshot that its table
  // may be out of date.
  void RecomputeMarks() {
    ++bytes_version_;
    marks_.Recompute(workspace_.Stream(Pane::kLeft), workspace_.Stream(Pane::kRight), track_rows_);
  }
  void UpdateMarks(std::int64_t first, std::int64_t last) {
    ++bytes_version_;
    marks_.Update(workspace_.Stream(Pane::kLeft), workspace_.Stream(Pane::kRight), first, last);
  }

  ProgressFn Progress() const {
    // Captures this, so the function must not outlive the workspace object. It calls the page's
    // callback directly, in the middle of the command.
    return [this](int percent) { progress_(percent); };
  }
  MessageFn Message() {
    // Looks up messages_ when it is called, so a message lands in the array Run made for the
    // command in progress.
    return [this](const std::string& text) { messages_.call<void>("push", val(text)); };
  }

  Workspace workspace_;
  val progress_;
  val messages_ = val::array();
  int track_rows_ = 0;
  int bytes_version_ = 0;  // counts the changes of the panes' bytes, for the map-element table
  DifferenceMarks marks_;
  MapElementComparison comparison_;
  std::vector<ByteRun> runs_;  // outside the lists, in offset order
  std::size_t header_runs_ = 0;
  ElementView elements_{workspace_};
  LabelsView labels_{workspace_};
  CellEdit cell_edit_;
  mutable std::optional<ShownMatch> framed_;
  SnapshotHistory versions_;
  std::string watched_name_;
};

EMSCRIPTEN_BINDINGS(pkbrle) {
  emscripten::class_<PageWorkspace>("PageWorkspace")
      .constructor<val>()
      .function("Load", &PageWorkspace::Load)
      .function("OpenFailed", &PageWorkspace::OpenFailed)
      .function("Clear", &PageWorkspace::Clear)
      .function("Decode", &PageWorkspace::Decode)
      .function("Encode", &PageWorkspace::Encode)
      .function("Save", &PageWorkspace::Save)
      .function("ExportPatch", &PageWorkspace::ExportPatch)
      .function("ApplyPatch", &PageWorkspace::ApplyPatch)
      .function("Scroll", &PageWorkspace::Scroll)
      .function("MoveTo", &PageWorkspace::MoveTo)
      .function("JumpUp", &PageWorkspace::JumpUp)
      .function("JumpDown", &PageWorkspace::JumpDown)
      .function("ScanUp", &PageWorkspace::ScanUp)
      .function("ScanDown", &PageWorkspace::ScanDown)
      .function("SkipOverZeros", &PageWorkspace::SkipOverZeros)
      .function("SelectCell", &PageWorkspace::SelectCell)
      .function("Commit", &PageWorkspace::Commit)
      .function("Undo", &PageWorkspace::Undo)
      .function("Redo", &PageWorkspace::Redo)
      .function("Find", &PageWorkspace::Find)
      .function("FindNext", &PageWorkspace::FindNext)
      .function("FindPrevious", &PageWorkspace::FindPrevious)
      .function("GoTo", &PageWorkspace::GoTo)
      .function("InspectMap", &PageWorkspace::InspectMap)
      .function("CompareMapElements", &PageWorkspace::CompareMapElements)
      .function("ShowMapElement", &PageWorkspace::ShowMapElement)
      .function("FilterElements", &PageWorkspace::FilterElements)
      .function("ElementColumns", &PageWorkspace::ElementColumns)
      .function("ElementRows", &PageWorkspace::ElementRows)
      .function("SelectedElement", &PageWorkspace::SelectedElement)
      .function("ShowElementRow", &PageWorkspace::ShowElementRow)
      .function("WriteElementField", &PageWorkspace::WriteElementField)
      .function("Labels", &PageWorkspace::Labels)
      .function("Copy", &PageWorkspace::Copy)
      .function("Values", &PageWorkspace::Values)
      .function("Snapshot", &PageWorkspace::Snapshot)
      .function("IsHighlighted", &PageWorkspace::IsHighlighted)
      .function("CellTooltip", &PageWorkspace::CellTooltip)
      .function("SaveQuestion", &PageWorkspace::SaveQuestion)
      .function("BeginCellEdit", &PageWorkspace::BeginCellEdit)
      .function("TypeCellKey", &PageWorkspace::TypeCellKey)
      .function("NameBoxTooltip", &PageWorkspace::NameBoxTooltip)
      .function("IsEdited", &PageWorkspace::IsEdited)
      .function("SetTrackRows", &PageWorkspace::SetTrackRows)
      .function("StartWatching", &PageWorkspace::StartWatching)
      .function("TakeVersion", &PageWorkspace::TakeVersion);
}

}  // namespace pkb::web
