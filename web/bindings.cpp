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
#include "base/hex_text.h"
#include "hexview/byte_editing.h"
#include "hexview/cell_tooltip.h"
#include "hexview/difference_marks.h"
#include "hexview/go_to_offset.h"
#include "hexview/page_model.h"
#include "mapcheck/map_compare.h"
#include "mapcheck/map_element_table.h"
#include "mapcheck/map_record.h"
#include "mapcheck/map_walk.h"
#include "search/pattern.h"
#include "workspace/about_text.h"
#include "workspace/pane_texts.h"
#include "workspace/workspace.h"

namespace pkb::web {

namespace {

using emscripten::val;

// Saves go through the file layer into memory; the page downloads the bytes.
constexpr char kSaveFolder[] = "/tmp/";

Pane PaneOf(int pane) { return pane == 0 ? Pane::kLeft : Pane::kRight; }

// Texts that hold no space, in one string with a space between: one
// conversion to JavaScript in place of one per text.
std::string Joined(const auto& texts) {
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) joined += (i == 0 ? "" : " ") + texts[i];
  return joined;
}

val Strings(const auto& texts) {
  val list = val::array();
  for (const auto& text : texts) list.call<void>("push", val(std::string(text)));
  return list;
}

ByteBuffer BufferOf(const val& bytes) {
  const auto size = bytes["length"].as<std::size_t>();
  ByteBuffer buffer;
  std::uint8_t* data = buffer.ResizeForOverwrite(static_cast<std::int64_t>(size));
  val(emscripten::typed_memory_view(size, data)).call<void>("set", bytes);
  return buffer;
}

}  // namespace

class PageWorkspace {
 public:
  explicit PageWorkspace(val progress) : progress_(std::move(progress)) {}

  // Each command: run, then answer {change, messages, error}; the page then asks for Snapshot().
  val Load(int pane, const val& bytes, const std::string& name) {
    return Run([&] { return workspace_.Load(PaneOf(pane), BufferOf(bytes), name); }, true);
  }
  // A file the browser could not read: the error box the window shows for it.
  val OpenFailed(const std::string& name, const std::string& reason) {
    return Run([&]() -> ViewChange { throw CannotOpenFile(name, reason); }, false);
  }
  val Clear(int pane) { return Run([&] { return workspace_.Clear(PaneOf(pane)); }, true); }
  val Decode(int pane) { return Run([&] { return workspace_.Decode(PaneOf(pane), Progress()); }, true); }
  val Encode(int pane) { return Run([&] { return workspace_.Encode(PaneOf(pane), Progress()); }, true); }
  // The bytes written by Save, as a download under the pane's name; the pane is then clean.
  val Save(int pane) {
    val bytes = val::null();
    val answer = Run(
        [&] {
          const std::string name = NameWithoutFolder(workspace_.Document(PaneOf(pane)).file_name);
          const std::string path = kSaveFolder + (name.empty() ? std::string("untitled") : name);
          workspace_.Save(PaneOf(pane), path);
          const ByteBuffer& saved = workspace_.Stream(PaneOf(pane));
          bytes = val::global("Uint8Array").new_(val(emscripten::typed_memory_view(static_cast<std::size_t>(saved.size()), saved.data())));
          std::remove(path.c_str());
          return ViewChange{};
        },
        false);
    answer.set("bytes", bytes);
    return answer;
  }
  val Scroll(int code, int proposed) {
    return Run([&] { return workspace_.Scroll(static_cast<ScrollCode>(code), proposed); }, false);
  }
  val MoveTo(double offset) {
    return Run([&] { return workspace_.MoveTo(static_cast<std::int64_t>(offset)); }, false);
  }
  val JumpUp() { return Run([&] { return workspace_.JumpUp(); }, false); }
  val JumpDown() { return Run([&] { return workspace_.JumpDown(); }, false); }
  val ScanUp() { return Run([&] { return workspace_.ScanUp(); }, false); }
  val ScanDown() { return Run([&] { return workspace_.ScanDown(); }, false); }
  val SkipOverZeros() { return Run([&] { return workspace_.SkipOverZeros(Progress()); }, false); }
  void SelectCell(int column, int row) { workspace_.SelectCell({column, row}); }
  val Commit(int pane, const std::string& text) {
    return Run([&] { return workspace_.Commit(PaneOf(pane), text); }, false);
  }
  val Undo() { return Undone(true); }
  val Redo() { return Undone(false); }
  // Find with what the search dialog's OK took: the typed text read as hex or ASCII.
  val Find(const std::string& typed, bool hex) {
    return Run(
        [&] {
          const auto pattern = SearchPatternOf(typed, hex ? PatternMode::kHex : PatternMode::kText);
          if (!pattern || pattern->empty()) return ViewChange{};
          return workspace_.Find(*pattern, Message(), Progress());
        },
        false);
  }
  bool HasSearchPattern() const { return workspace_.HasSearchPattern(); }
  val FindNext() { return Run([&] { return workspace_.FindNext(Message()); }, false); }
  val FindPrevious() { return Run([&] { return workspace_.FindPrevious(Message()); }, false); }
  val GoTo(const std::string& typed) {
    return Run(
        [&] {
          const auto offset = ParseGoToOffset(typed);
          return offset ? workspace_.GoTo(*offset) : ViewChange{};
        },
        false);
  }
  val InspectMap() {
    val report = val::null();
    val answer = Run(
        [&] {
          const MapInspection inspection = workspace_.InspectMap(Message());
          report = Strings(MapReportLines(inspection.result));
          return inspection.change;
        },
        false);
    answer.set("report", report);
    return answer;
  }
  // The rows as the window lists them: the header's runs of differing bytes,
  // the elements, the runs after the lists.
  val CompareMapElements() {
    comparison_ = workspace_.CompareMapElements();
    runs_ = workspace_.RunsOutsideMapLists(comparison_);
    header_runs_ = HeaderRunCount(runs_);
    val rows = val::array();
    for (std::size_t run = 0; run < header_runs_; ++run) rows.call<void>("push", Strings(ByteRunColumns(runs_[run])));
    for (const ElementDifference& difference : comparison_.elements)
      rows.call<void>("push", Strings(ElementDifferenceColumns(difference)));
    for (std::size_t run = header_runs_; run < runs_.size(); ++run)
      rows.call<void>("push", Strings(ByteRunColumns(runs_[run])));
    std::vector<std::string> lines;
    if (!comparison_.fully_aligned) lines.emplace_back(kNotFullyAlignedLine);
    for (std::string& line : ElementCountLines(comparison_)) lines.push_back(std::move(line));
    val answer = val::object();
    answer.set("rows", rows);
    answer.set("counts", Strings(lines));
    return answer;
  }
  // A chosen row: an element's shows it, a run's moves the page to its first byte.
  val ShowMapElement(int row) {
    const auto index = static_cast<std::size_t>(row);
    const std::size_t elements = comparison_.elements.size();
    return Run(
        [&] {
          if (index >= header_runs_ && index - header_runs_ < elements)
            return workspace_.ShowMapElement(comparison_.elements[index - header_runs_]);
          return workspace_.MoveTo(runs_.at(index < header_runs_ ? index : index - elements).first);
        },
        false);
  }

  // The map-element table: the list of `pane` against the other pane's,
  // filtered as the boxes say (kind -1: all kinds). Answers the row count.
  double FilterElements(int pane, int kind, bool faulty_only, bool differing_only) {
    element_pane_ = PaneOf(pane);
    ElementFilter filter{std::nullopt, faulty_only, differing_only};
    if (kind >= 0) filter.kind = static_cast<MapElementKind>(kind);
    element_table_.Rebuild(workspace_.Stream(element_pane_), workspace_.Stream(OtherPane(element_pane_)),
                           element_pane_ == Pane::kLeft ? ComparedSide::kLeft : ComparedSide::kRight, filter);
    return static_cast<double>(element_table_.RowCount());
  }
  // Rows first.. of the table: each {cells, rejected, yellow}, the last two
  // with a '1' per cell the window paints red or yellow.
  val ElementRows(double first, int count) const {
    val rows = val::array();
    const auto end = std::min(static_cast<std::int64_t>(first) + count, element_table_.RowCount());
    const ByteBuffer& other = workspace_.Stream(OtherPane(element_pane_));
    for (auto row = static_cast<std::int64_t>(first); row < end; ++row) {
      const MapElementRecord record = ReadMapElementRecord(workspace_.Stream(element_pane_), element_table_.IndexOfRow(row));
      const std::uint64_t differing = element_table_.DifferingFieldsOf(record, other);
      std::vector<std::string> cells{std::to_string(record.index), HexOffset(record.offset),
                                     std::string(MapElementKindWord(record.kind))};
      std::string rejected = record.fields.front().Rejected() ? "001" : "000";
      std::string yellow = differing & 1 ? "001" : "000";
      for (const std::size_t field : CheckedFieldNumbers(record)) {
        cells.push_back(FieldCellText(record.fields[field]));
        rejected += record.fields[field].Rejected() ? '1' : '0';
        yellow += differing >> field & 1 ? '1' : '0';
      }
      cells.push_back(ElementVerdictText(record));
      rejected += record.Faulty() ? '1' : '0';
      yellow += '0';
      val shown = val::object();
      shown.set("cells", Strings(cells));
      shown.set("rejected", rejected);
      shown.set("yellow", yellow);
      rows.call<void>("push", shown);
    }
    return rows;
  }
  // The element under the selected cell, as the table follows it: its row
  // (-1 when filtered out or none), the field editor's rows and the status.
  val SelectedElement() {
    const std::int64_t address = CellAddress(workspace_.ViewOffset(), workspace_.SelectedCell());
    const auto index = MapElementHolding(address, element_table_.ElementCount());
    const auto row = index ? element_table_.RowOfIndex(*index) : std::nullopt;
    val shown = val::object();
    shown.set("row", row ? static_cast<double>(*row) : -1.0);
    val fields = val::array();
    if (index) {
      edited_element_ = ReadMapElementRecord(workspace_.Stream(element_pane_), *index);
      for (const MapField& field : edited_element_->fields) {
        val editor_row = val::object();
        editor_row.set("title", FieldTitleText(field));
        editor_row.set("place", FieldPlaceText(field));
        editor_row.set("value", field.value);
        editor_row.set("verdict", FieldVerdictText(field));
        editor_row.set("rejected", field.Rejected());
        fields.call<void>("push", editor_row);
      }
    } else {
      edited_element_.reset();
    }
    shown.set("fields", fields);
    shown.set("status", edited_element_ ? ElementStatusText(*edited_element_) : std::string(kNoElementText));
    return shown;
  }
  // A chosen row: the page moves to the element, its byte 0 selected.
  val ShowElementRow(double row) {
    return Run([&] { return SelectByte(MapElementOffset(element_table_.IndexOfRow(static_cast<std::int64_t>(row)))); },
               false);
  }
  // A value typed into the field editor: only the field's bits change, as one edit.
  val WriteElementField(int field, int value) {
    std::string refused;
    val answer = Run(
        [&] {
          if (!edited_element_ || field < 0 || field >= static_cast<int>(edited_element_->fields.size()))
            return ViewChange{};
          const MapField& target = edited_element_->fields[static_cast<std::size_t>(field)];
          const std::optional<ElementBytes> bytes = WithFieldValue(edited_element_->bytes, target, value);
          if (!bytes) refused = FieldRangeText(target);
          if (!bytes || *bytes == edited_element_->bytes) return ViewChange{};
          const std::int64_t offset = edited_element_->offset;
          ViewChange change = workspace_.ReplaceBytes(element_pane_, offset, *bytes);
          const ViewChange shown = SelectByte(offset);
          change.refresh_page = change.refresh_page || shown.refresh_page;
          if (shown.thumb) change.thumb = shown.thumb;
          return change;
        },
        false);
    if (!refused.empty()) answer.set("refused", refused);
    return answer;
  }

  // Everything the page paints, after any command.
  val Snapshot() const {
    const std::int64_t offset = workspace_.ViewOffset();
    val page = val::object();
    page.set("viewOffset", static_cast<double>(offset));
    page.set("thumb", thumb_);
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
    page.set("selected", Cell(workspace_.SelectedCell()));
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
    return CellTooltipText(CellAddress(workspace_.ViewOffset(), {column, row}), workspace_.Stream(Pane::kLeft),
                           workspace_.Stream(Pane::kRight));
  }
  // Read when the pointer rests on the name box: a packed pane's checksum is summed for it.
  std::string NameBoxTooltip(int pane) const { return workspace_.NameBoxTooltip(PaneOf(pane)); }
  std::string QuestionName(int pane) const {
    return pkb::QuestionName(workspace_.Document(PaneOf(pane)), PaneOf(pane));
  }
  bool IsEdited(int pane) const { return workspace_.IsEdited(PaneOf(pane)); }
  // The scroll track's height in pixels: one difference mark per pixel row.
  void SetTrackRows(int rows) {
    track_rows_ = rows;
    RecomputeMarks();
  }

 private:
  template <class Command>
  val Run(const Command& command, bool panes_changed) {
    messages_ = val::array();
    val answer = val::object();
    answer.set("refresh", false);
    try {
      const ViewChange change = command();
      answer.set("refresh", change.refresh_page);
      if (change.thumb) thumb_ = *change.thumb;
      if (change.refresh_page) ShowMatch(answer);
      // The bytes an edit, undo or redo changed are compared again for the marks.
      if (change.changed) UpdateMarks(change.changed->first, change.changed->last());
    } catch (const std::exception&) {
      answer.set("error", ErrorBoxText(std::current_exception()));
    }
    if (panes_changed) RecomputeMarks();
    answer.set("messages", messages_);
    return answer;
  }

  static Pane OtherPane(Pane pane) { return pane == Pane::kLeft ? Pane::kRight : Pane::kLeft; }

  // The byte at `offset` selected: on the page shown, or the page moved to it.
  ViewChange SelectByte(std::int64_t offset) {
    if (const std::optional<GridCell> cell = CellOfAddress(workspace_.ViewOffset(), offset)) {
      workspace_.SelectCell(*cell);
      return ViewChange{};
    }
    return workspace_.GoTo(offset);
  }

  val Undone(bool undo) {
    return Run([&] { return undo ? workspace_.Undo() : workspace_.Redo(); }, false);
  }

  // The match Find, Find Next or Find Previous moved to stays framed until the page moves again.
  void ShowMatch(val& answer) const {
    const std::optional<ShownMatch>& match = workspace_.LastMatch();
    if (!match || match.value() == framed_) return;
    framed_ = *match;
    val frame = val::object();
    frame.set("pane", match->pane == Pane::kLeft ? 0 : 1);
    frame.set("first", static_cast<double>(match->offset - PageBase(workspace_.ViewOffset())));
    frame.set("length", static_cast<double>(std::min(match->length, kPageBytes)));
    answer.set("match", frame);
  }

  val PaneSnapshot(Pane pane, const PaneGridTexts& cells) const {
    const PaneDocument& document = workspace_.Document(pane);
    val shown = val::object();
    shown.set("name", document.shown_name);
    shown.set("edited", workspace_.IsEdited(pane));
    shown.set("save", document.save_offered);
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
    std::string shown(static_cast<std::size_t>(marks_.rows()), '0');
    for (int row = 0; row < marks_.rows(); ++row)
      if (marks_.IsMarked(row)) shown[static_cast<std::size_t>(row)] = '1';
    return shown;
  }
  void RecomputeMarks() {
    ++bytes_version_;
    marks_.Recompute(workspace_.Stream(Pane::kLeft), workspace_.Stream(Pane::kRight), track_rows_);
  }
  void UpdateMarks(std::int64_t first, std::int64_t last) {
    ++bytes_version_;
    marks_.Update(workspace_.Stream(Pane::kLeft), workspace_.Stream(Pane::kRight), first, last);
  }

  ProgressFn Progress() const {
    return [this](int percent) { progress_(percent); };
  }
  MessageFn Message() {
    return [this](const std::string& text) { messages_.call<void>("push", val(text)); };
  }

  Workspace workspace_;
  val progress_;
  val messages_ = val::array();
  int thumb_ = 0;
  int track_rows_ = 0;
  int bytes_version_ = 0;  // counts the changes of the panes' bytes, for the map-element table
  DifferenceMarks marks_;
  MapElementComparison comparison_;
  std::vector<ByteRun> runs_;  // outside the lists, in offset order
  std::size_t header_runs_ = 0;
  Pane element_pane_ = Pane::kLeft;
  MapElementTable element_table_;
  std::optional<MapElementRecord> edited_element_;
  mutable std::optional<ShownMatch> framed_;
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
      .function("HasSearchPattern", &PageWorkspace::HasSearchPattern)
      .function("FindNext", &PageWorkspace::FindNext)
      .function("FindPrevious", &PageWorkspace::FindPrevious)
      .function("GoTo", &PageWorkspace::GoTo)
      .function("InspectMap", &PageWorkspace::InspectMap)
      .function("CompareMapElements", &PageWorkspace::CompareMapElements)
      .function("ShowMapElement", &PageWorkspace::ShowMapElement)
      .function("FilterElements", &PageWorkspace::FilterElements)
      .function("ElementRows", &PageWorkspace::ElementRows)
      .function("SelectedElement", &PageWorkspace::SelectedElement)
      .function("ShowElementRow", &PageWorkspace::ShowElementRow)
      .function("WriteElementField", &PageWorkspace::WriteElementField)
      .function("Snapshot", &PageWorkspace::Snapshot)
      .function("IsHighlighted", &PageWorkspace::IsHighlighted)
      .function("CellTooltip", &PageWorkspace::CellTooltip)
      .function("QuestionName", &PageWorkspace::QuestionName)
      .function("NameBoxTooltip", &PageWorkspace::NameBoxTooltip)
      .function("IsEdited", &PageWorkspace::IsEdited)
      .function("SetTrackRows", &PageWorkspace::SetTrackRows);
  emscripten::function("AboutTexts", emscripten::optional_override([] {
                         val texts = val::object();
                         texts.set("product", val(std::string(kAboutProductName)));
                         texts.set("version", val(std::string(kAboutVersion)));
                         texts.set("notice", Strings(kAboutNoticeLines));
                         return texts;
                       }));
  emscripten::function("MapElementKindWords", emscripten::optional_override([] {
                         std::vector<std::string> words;
                         for (std::size_t kind = 0; kind < kMapElementKinds; ++kind)
                           words.emplace_back(MapElementKindWord(static_cast<MapElementKind>(kind)));
                         return Strings(words);
                       }));
  emscripten::function("FilterCellKey", emscripten::optional_override([](int key) {
                         return static_cast<int>(FilterCellKey(static_cast<char32_t>(key)).character);
                       }));
  emscripten::function("IsValidPattern", emscripten::optional_override([](const std::string& typed, bool hex) {
                         return SearchPatternOf(typed, hex ? PatternMode::kHex : PatternMode::kText).has_value();
                       }));
  emscripten::function("IsValidOffset", emscripten::optional_override([](const std::string& typed) {
                         return ParseGoToOffset(typed).has_value();
                       }));
}

}  // namespace pkb::web
