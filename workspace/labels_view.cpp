/*
 * Keeps one set of loaded labels per packed kind and shows the set for the kind of the shown
 * pane's file, one row per leaf. Open fills a set from text; Merge, Add, Change and Remove make an
 * altered copy of the shown labels and hand it to Replace, which swaps it in only if the reader
 * accepts it. Row numbers are leaf numbers of the set then shown, so they hold only until the
 * labels or the shown file change. Write leaves the labels alone and edits a pane's bytes through
 * the workspace.
 */
#include "workspace/labels_view.h"

#include <algorithm>

#include "base/hex_text.h"
#include "base/numbers.h"
#include "hexview/page_model.h"
#include "labels/json_text.h"
#include "labels/leaf_records.h"
#include "labels/leaf_values.h"
#include "mapcheck/map_element.h"
#include "mapcheck/map_walk.h"

namespace pkb {

namespace {

std::string_view WithoutBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\r\f\v";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

// Only the offset and the size are read here, and `fault` is set only when no draft is returned.
// Name, type and comment pass through as typed; the reader judges them once the label reaches
// Replace.
std::optional<LabelDraft> DraftOfTexts(std::string name, std::string_view at, std::string type, std::string_view size,
                                       std::string comment, std::string& fault) {
  const std::optional<std::int64_t> offset = ReadOffset(std::string(WithoutBlanks(at)));
  if (!offset) {
    fault = "The offset is no offset: " + std::string(at);
    return std::nullopt;
  }
  LabelDraft draft{std::move(name), *offset, std::move(type), 0, std::move(comment)};
  // A blank size means no size, which the draft holds as 0, so a typed 0 is refused like a
  // negative number.
  if (const std::string_view bytes = WithoutBlanks(size); !bytes.empty()) {
    const std::optional<std::int64_t> number = ReadNumber(std::string(bytes));
    if (!number || *number <= 0) {
      fault = "The size is no size: " + std::string(bytes);
      return std::nullopt;
    }
    draft.size = *number;
  }
  return draft;
}

// The labels of one kind, with the file's labels in the order of their first
// bytes, so the leaf under a byte is found without walking the leaves.
struct LabelsView::Loaded {
  explicit Loaded(LabelsFile file) : layout(std::move(file)) {
    const std::size_t count = layout.labels().labels.size();
    places.reserve(count);
    for (std::size_t label = 0; label < count; ++label) {
      const LabelShape& shape = layout.LabelShapeAt(label);
      // `end` is one past the label's last byte: a label at 16 with three elements of 4 bytes runs
      // from 16 to 28.
      places.push_back({shape.label->at, shape.label->at + shape.element_size * shape.count, label});
    }
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.first < b.first; });
    // The running maximum never falls along `places`, which lets RowHolding stop early. Ends of
    // 100, 12 and 24 give 100, 100 and 100.
    reach.reserve(count);
    std::int64_t furthest = 0;
    for (const Place& place : places) reach.push_back(furthest = std::max(furthest, place.end));
  }

  struct Place {
    std::int64_t first = 0;
    std::int64_t end = 0;
    std::size_t label = 0;
  };

  LeafLayout layout;
  std::string path;
  std::vector<Place> places;        // by first byte
  std::vector<std::int64_t> reach;  // the furthest end of places [0, i]
};

namespace {

// "u16", "u8 bits 3-5", "text 32".
std::string TypeText(const Label& label) {
  std::string text = label.type;
  if (label.size > 0) text += " " + std::to_string(label.size);
  if (label.bits) text += " bits " + std::to_string(label.bits->first) + "-" + std::to_string(label.bits->last);
  return text;
}

std::string ValueText(const Leaf& leaf, const LeafValue& value) {
  std::string text;
  AppendLeafText(text, leaf, value);
  return text;
}

// What PlanLeafWrite reads back as the value: an enum's name, a text as it
// stands, the rest as shown; nothing past the end.
std::string TypedText(const Leaf& leaf, const LeafValue& value) {
  std::string text;
  if (!value.present) return text;
  if (leaf.shape->kind == LeafKind::kText) {
    AppendLatin1AsUtf8(text, value.bytes);
  } else if (const EnumName* name = EnumNameOf(leaf.label(), value.pattern)) {
    text = name->name;
  } else {
    AppendLeafText(text, leaf, value);
  }
  return text;
}

LabelDraft DraftAt(std::int64_t offset, const std::string& prefix, std::string type) {
  return {prefix + "_" + HexOffset(offset), offset, std::move(type), 0, {}};
}

// Of two leaves that hold a byte, the one that starts last; the later one when both start there.
struct HoldingLeaf {
  std::int64_t index = -1;
  std::int64_t offset = 0;

  // The outcome does not depend on the order in which leaves are offered: starts are compared
  // first, then leaf numbers. For byte 5, a leaf at 4 beats one at 0 that is 8 bytes long.
  void Consider(const Leaf& leaf, std::int64_t leaf_index, std::int64_t byte) {
    if (leaf.offset > byte || byte >= leaf.offset + leaf.size()) return;
    if (index >= 0 && std::pair(leaf.offset, leaf_index) < std::pair(offset, index)) return;
    index = leaf_index;
    offset = leaf.offset;
  }
};

}  // namespace

LabelsView::LabelsView(Workspace& workspace) : workspace_(workspace) {}

LabelsView::~LabelsView() = default;

Pane LabelsView::ShownPane() const {
  return workspace_.Document(Pane::kLeft).file_name.empty() ? Pane::kRight : Pane::kLeft;
}

PackedKind LabelsView::ShownKind() const { return KindOfName(workspace_.Document(ShownPane()).file_name); }

// Null when no labels are loaded for the shown kind. The pointer goes stale as soon as Open or
// Replace stores a new set for that kind.
const LabelsView::Loaded* LabelsView::Shown() const { return loaded_[static_cast<std::size_t>(ShownKind())].get(); }

std::string LabelsView::ShownPath() const { return Shown() ? Shown()->path : std::string(); }

std::string LabelsView::LoadedPath(PackedKind kind) const {
  const Loaded* loaded = loaded_[static_cast<std::size_t>(kind)].get();
  return loaded ? loaded->path : std::string();
}

LabelsLoad LabelsView::Open(std::string_view text, const std::string& path) {
  LabelsReading read = ReadLabels(text);
  if (!read.labels) return {"line " + std::to_string(read.fault.line) + ": " + read.fault.message, {}, std::nullopt};
  // The kind must be read before the labels are moved out below. A file that names no kind counts
  // for the kind shown; one that names another is stored under that kind and stays out of view
  // until a file of that kind is shown.
  const PackedKind kind = read.labels->kind.value_or(ShownKind());
  auto loaded = std::make_unique<Loaded>(std::move(*read.labels));
  loaded->path = path;
  loaded_[static_cast<std::size_t>(kind)] = std::move(loaded);
  return {{}, {}, kind};
}

LabelsLoad LabelsView::Merge(std::string_view text) {
  if (!Shown()) return Open(text, {});
  LabelsReading theirs = ReadLabels(text);
  if (!theirs.labels)
    return {"line " + std::to_string(theirs.fault.line) + ": " + theirs.fault.message, {}, std::nullopt};
  MergedLabels merged = MergeLabels(Shown()->layout.labels(), *theirs.labels);
  // A refused merge leaves the old labels in place, yet the conflicts are returned along with the
  // message.
  LabelsLoad load{Replace(std::move(merged.labels)), std::move(merged.conflicts), ShownKind()};
  return load;
}

std::string LabelsView::SaveText() const { return Shown() ? WriteLabels(Shown()->layout.labels()) : std::string(); }

void LabelsView::Saved(const std::string& path) {
  if (auto& loaded = loaded_[static_cast<std::size_t>(ShownKind())]) loaded->path = path;
}

// Gives the reader's message, or an empty text once the new set is in place. A refusal changes
// nothing, since the slot is written last.
std::string LabelsView::Replace(LabelsFile labels) {
  // The reader's checks, and its words for what they refuse.
  LabelsReading read = ReadLabels(WriteLabels(labels));
  if (!read.labels) return read.fault.message;
  auto& slot = loaded_[static_cast<std::size_t>(ShownKind())];
  auto loaded = std::make_unique<Loaded>(std::move(*read.labels));
  // The path stays with the kind's labels through edits, so ShownPath still names their file;
  // labels added where none were loaded have no path.
  if (slot) loaded->path = slot->path;
  slot = std::move(loaded);
  return {};
}

std::int64_t LabelsView::RowCount() const { return Shown() ? Shown()->layout.LeafCount() : 0; }

LabelRow LabelsView::Row(std::int64_t row) const {
  LabelRow cells;
  // RowCount is 0 when no labels are shown, so this check also guards the use of Shown() below.
  if (row < 0 || row >= RowCount()) return cells;
  const LeafLayout& layout = Shown()->layout;
  const Leaf leaf = layout.LeafAt(row);
  const LeafValue left = ReadLeaf(leaf, workspace_.Stream(Pane::kLeft).bytes());
  const LeafValue right = ReadLeaf(leaf, workspace_.Stream(Pane::kRight).bytes());
  cells.cells[kLabelName] = layout.LeafName(row);
  cells.cells[kLabelOffset] = HexOffset(leaf.offset);
  cells.cells[kLabelType] = TypeText(leaf.label());
  cells.cells[kLabelLeft] = ValueText(leaf, left);
  cells.cells[kLabelRight] = ValueText(leaf, right);
  cells.cells[kLabelComment] = leaf.label().comment;
  cells.differing = !(left == right);
  cells.typed = {TypedText(leaf, left), TypedText(leaf, right)};
  return cells;
}

std::string LabelsView::RecordsText(RecordFormat format) const {
  if (!Shown()) return {};
  return LeafRecordsText(Shown()->layout, workspace_.Stream(ShownPane()).bytes(), format);
}

std::optional<std::int64_t> LabelsView::RowHolding(std::int64_t offset) const {
  const Loaded* loaded = Shown();
  if (!loaded) return std::nullopt;
  const auto after = std::upper_bound(loaded->places.begin(), loaded->places.end(), offset,
                                      [](std::int64_t at, const Loaded::Place& place) { return at < place.first; });
  // Back from the last label that starts at or before the byte, while one of them may still reach it.
  HoldingLeaf holding;
  // A label that starts far back can still hold the byte. With labels spanning 0 to 100, 10 to 12
  // and 20 to 24, byte 50 skips the last two and finds the first; byte 120 stops at once, because
  // no label reaches past 100.
  for (auto index = after - loaded->places.begin() - 1;
       index >= 0 && loaded->reach[static_cast<std::size_t>(index)] > offset; --index) {
    const Loaded::Place& place = loaded->places[static_cast<std::size_t>(index)];
    if (place.end <= offset) continue;
    const LabelShape& shape = loaded->layout.LabelShapeAt(place.label);
    // The label is known to end after the byte, so element_size is not zero here. With a label at
    // 16 and elements of 4 bytes, byte 21 lies in element 1, and only that element's leaves are
    // tried.
    const std::int64_t element = (offset - place.first) / shape.element_size;
    const std::int64_t first = shape.first_leaf + element * shape.leaves_per_element;
    for (std::int64_t leaf = first; leaf < first + shape.leaves_per_element; ++leaf)
      holding.Consider(loaded->layout.LeafAt(leaf), leaf, offset);
  }
  if (holding.index < 0) return std::nullopt;
  return holding.index;
}

std::string LabelsView::LeafTooltip(std::int64_t offset) const {
  const std::optional<std::int64_t> row = RowHolding(offset);
  if (!row) return {};
  const LeafLayout& layout = Shown()->layout;
  return layout.LeafName(*row) + " (" + TypeText(layout.LeafAt(*row).label()) + ")";
}

LabelDraft LabelsView::DraftFromCell() const {
  return DraftAt(CellAddress(workspace_.ViewOffset(), workspace_.SelectedCell()), "at", "u8");
}

LabelDraft LabelsView::DraftFromCandidate(std::int64_t offset, ValueType type) {
  // The width counts bytes, so a signed type of width 2 becomes "s16".
  return DraftAt(offset, "value", (type.is_signed ? "s" : "u") + std::to_string(type.width * 8));
}

LabelDraft LabelsView::DraftFromElement(const ElementDifference& difference) {
  // The left element is taken when there is one. Otherwise the right kind is read without a check,
  // so the difference must have at least one side.
  const bool left = difference.left_kind.has_value();
  LabelDraft draft = DraftAt(left ? difference.left_offset : difference.right_offset, "element", "bytes");
  draft.size = kMapElementBytes;
  draft.comment = MapElementKindWord(*(left ? difference.left_kind : difference.right_kind));
  return draft;
}

// A label with several leaves has several rows, and each of them leads back to that one label.
// Change and Remove therefore act on the whole label, whichever of its rows was chosen.
std::optional<std::size_t> LabelsView::LabelOfRow(std::int64_t row) const {
  if (row < 0 || row >= RowCount()) return std::nullopt;
  return Shown()->layout.LabelOfLeaf(row);
}

std::optional<LabelDraft> LabelsView::DraftOfRow(std::int64_t row) const {
  const std::optional<std::size_t> label = LabelOfRow(row);
  if (!label) return std::nullopt;
  const Label& shown = Shown()->layout.labels().labels[*label];
  return LabelDraft{shown.name, shown.at, shown.type, shown.size, shown.comment};
}

namespace {

// Only these five members are replaced. What a draft does not carry, such as the label's bits,
// stays as it was in Change and at its default in Add.
void TakeDraft(Label& label, const LabelDraft& draft) {
  label.name = draft.name;
  label.at = draft.at;
  label.type = draft.type;
  label.size = draft.size;
  label.comment = draft.comment;
}

}  // namespace

std::string LabelsView::Add(const LabelDraft& draft) {
  // Works on a copy, so a refused label leaves the loaded set untouched; the first label for a
  // kind starts an empty file of that kind.
  LabelsFile labels = Shown() ? Shown()->layout.labels() : LabelsFile{ShownKind(), {}, {}};
  TakeDraft(labels.labels.emplace_back(), draft);
  return Replace(std::move(labels));
}

std::string LabelsView::Change(std::int64_t row, const LabelDraft& draft) {
  const std::optional<std::size_t> label = LabelOfRow(row);
  if (!label) return {};
  LabelsFile labels = Shown()->layout.labels();
  TakeDraft(labels.labels[*label], draft);
  return Replace(std::move(labels));
}

void LabelsView::Remove(std::int64_t row) {
  const std::optional<std::size_t> label = LabelOfRow(row);
  if (!label) return;
  LabelsFile labels = Shown()->layout.labels();
  labels.labels.erase(labels.labels.begin() + static_cast<std::ptrdiff_t>(*label));
  Replace(std::move(labels));
}

LabelWrite LabelsView::Write(std::int64_t row, Pane pane, std::string_view typed) {
  if (row < 0 || row >= RowCount()) return {};
  const Leaf leaf = Shown()->layout.LeafAt(row);
  const ImageBytes image = workspace_.Stream(pane).bytes();
  // A value the leaf holds already writes nothing: a text keeps the bytes after its NUL.
  if (LeafHolds(leaf, typed, image).holds.value_or(false)) return {};
  // When `holds` has no value the planner decides, giving either the edit or the reason for none.
  // A row stands for the same offset in both panes, but only the bytes of `pane` change.
  const PlannedEdit planned = PlanLeafWrite(leaf, typed, image);
  if (!planned.edit) return {false, {}, planned.fault};
  return {true, workspace_.ReplaceBytes(pane, planned.edit->offset, planned.edit->bytes), {}};
}

}  // namespace pkb
