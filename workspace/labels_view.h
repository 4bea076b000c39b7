// The labels table without a window: the labels loaded for each kind of file
// (saved games, track designs), the one of the open file's kind shown as its
// leaves, one row each, read only when a row is asked for; the leaf a byte
// belongs to; labels added, changed and removed; a typed value written into a
// pane as one edit. The window and the page paint what it says and do the
// file input and output themselves: labels come in and go out as text.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/pane.h"
#include "labels/leaf_layout.h"
#include "mapcheck/map_compare.h"
#include "records/record_table.h"
#include "watch/value_search.h"
#include "workspace/workspace.h"

namespace pkb {

enum LabelsColumn { kLabelName, kLabelOffset, kLabelType, kLabelLeft, kLabelRight, kLabelComment, kLabelsColumns };

// One row of the table: a leaf and its value in each pane.
struct LabelRow {
  std::array<std::string, kLabelsColumns> cells;
  bool differing = false;  // yellow: the two panes hold different values
  // Each pane's value as it is typed to write it ("cloudy", a text unquoted), for an editor to start from.
  std::array<std::string, 2> typed;
};

// What the fields of the label form hold: a label to add or the one to change.
struct LabelDraft {
  std::string name;
  std::int64_t at = 0;
  std::string type;
  std::int64_t size = 0;  // text and bytes only
  std::string comment;
  friend bool operator==(const LabelDraft&, const LabelDraft&) = default;
};

// The label form's texts as a label: the offset read by ReadOffset and the
// size a number above 0 or nothing, both with the blanks around them left
// out; nothing, and in `fault` why, when either is not.
[[nodiscard]] std::optional<LabelDraft> DraftOfTexts(std::string name, std::string_view at, std::string type,
                                                     std::string_view size, std::string comment, std::string& fault);

// What writing a value did: the edit, or nothing and why.
struct LabelWrite {
  bool written = false;
  ViewChange change;
  std::string refused;
};

// The result of reading a labels file's text: empty, or the fault with its line.
struct LabelsLoad {
  std::string fault;
  std::vector<std::string> conflicts;  // Merge: the names the two files place differently
  std::optional<PackedKind> kind;      // whose labels were loaded or merged
};

// The name Export... proposes for the labels' values.
inline constexpr char kLabelsExportName[] = "labels.csv";

class LabelsView {
 public:
  explicit LabelsView(Workspace& workspace);
  ~LabelsView();
  LabelsView(const LabelsView&) = delete;
  LabelsView& operator=(const LabelsView&) = delete;

  // The kind of the file open in the left pane, else in the right pane (a
  // saved game when neither has a name that says otherwise).
  [[nodiscard]] PackedKind ShownKind() const;
  // The pane whose file's name says the kind: the left one, else the right.
  [[nodiscard]] Pane ShownPane() const;
  [[nodiscard]] bool HasLabels() const { return Shown() != nullptr; }
  // The file the shown labels were read from; empty for none or new ones.
  [[nodiscard]] std::string ShownPath() const;
  [[nodiscard]] std::string LoadedPath(PackedKind kind) const;

  // A labels file's text replaces the labels of its kind (of the shown kind
  // when it names none), remembered as read from `path`.
  LabelsLoad Open(std::string_view text, const std::string& path);
  // Another file's labels merged into the shown ones (as Open when none are loaded).
  LabelsLoad Merge(std::string_view text);
  // The shown labels as a labels file; empty when none are loaded.
  [[nodiscard]] std::string SaveText() const;
  // The labels were written to `path`.
  void Saved(const std::string& path);

  [[nodiscard]] std::int64_t RowCount() const;
  [[nodiscard]] LabelRow Row(std::int64_t row) const;
  // The row of the leaf holding the byte at `offset`: of those that hold it,
  // the one that starts last. Nothing for a byte no leaf holds.
  [[nodiscard]] std::optional<std::int64_t> RowHolding(std::int64_t offset) const;
  // Every row's leaf with its value in the shown pane, as `labels` prints
  // that file's values with --json or --format; empty when no labels are loaded.
  [[nodiscard]] std::string RecordsText(RecordFormat format) const;
  // "cash (u32)" for the cell tooltip, empty for a byte no leaf holds.
  [[nodiscard]] std::string LeafTooltip(std::int64_t offset) const;

  // A label for the byte of the selected cell, a Value Changes candidate, or
  // an element of Compare Map Elements (the left pane's).
  [[nodiscard]] LabelDraft DraftFromCell() const;
  [[nodiscard]] static LabelDraft DraftFromCandidate(std::int64_t offset, ValueType type);
  [[nodiscard]] static LabelDraft DraftFromElement(const ElementDifference& difference);
  // The label a row's leaf belongs to, as the form shows it.
  [[nodiscard]] std::optional<LabelDraft> DraftOfRow(std::int64_t row) const;

  // Adds the label, or changes the one a row belongs to; removes that label.
  // Empty, or why the labels file could not hold it (they are unchanged then).
  std::string Add(const LabelDraft& draft);
  std::string Change(std::int64_t row, const LabelDraft& draft);
  void Remove(std::int64_t row);

  // `typed` written to the row's leaf in `pane`: one edit, which one Undo takes
  // back. A value the leaf holds already writes nothing and is no refusal.
  LabelWrite Write(std::int64_t row, Pane pane, std::string_view typed);

 private:
  struct Loaded;

  [[nodiscard]] const Loaded* Shown() const;
  // The shown labels replaced by `labels`; a fault leaves them as they were.
  std::string Replace(LabelsFile labels);
  [[nodiscard]] std::optional<std::size_t> LabelOfRow(std::int64_t row) const;

  Workspace& workspace_;
  std::array<std::unique_ptr<Loaded>, 2> loaded_;  // by kind
};

}  // namespace pkb
