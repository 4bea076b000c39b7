/*
 * Shows the rows of a LabelsView in a table and edits its labels through a form below. LabelsModel
 * fetches rows from the view on demand and passes typed values back through WriteValue. Opening,
 * merging, adding and changing follow one path: read the file or the form, call the view, then
 * either show its fault and stop or go on to LabelsChanged, which resets the table and tells the
 * main window. The model keeps its own row count and one cached row, so a change in the view has
 * to be followed by Refresh.
 */
#include "app/labels_window.h"

#include <QAbstractTableModel>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/numbers.h"
#include "widgets/controls.h"

namespace pkb::ui {

namespace {

constexpr int kWindowWidth = 680;
constexpr int kWindowHeight = 520;
// headerData indexes this by column number, so each title must stand at the place of its column
// constant.
const char* const kColumnTitles[kLabelsColumns] = {"Name", "Offset", "Type", "Left", "Right", "Comment"};
const QString kLabelsFilter = QStringLiteral("Labels files (*.json);;All files (*)");

QString QText(const std::string& text) { return QString::fromStdString(text); }

// The view counts in 64 bits but Qt's rows are ints: 3,000,000,000 rows would be shown as the
// first 2,147,483,647.
int RowsShown(const LabelsView& view) { return static_cast<int>(std::min<std::int64_t>(view.RowCount(), INT_MAX)); }

bool IsValueColumn(int column) { return column == kLabelLeft || column == kLabelRight; }

// Where a file named on the command line is, wherever the program starts next time.
std::string FullPath(const std::string& path) { return std::filesystem::absolute(path).lexically_normal().string(); }

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file passes as an empty text: inserting no characters sets the fail state of `text`,
  // not of `in`.
  if (in.bad()) return std::nullopt;
  return text.str();
}

}  // namespace

// The labels view's rows, read only when the table asks for them, so that
// half a million leaves open at once; the row drawn last is kept for its
// other cells. A value typed into a pane's column is written there.
class LabelsModel : public QAbstractTableModel {
 public:
  LabelsModel(LabelsView& view, std::function<bool(std::int64_t, Pane, const std::string&)> write)
      : view_(view), write_(std::move(write)) {}

  // The rows afresh: all of them when their number may have changed, else their values.
  void Refresh(bool reset) {
    // Dropped before a signal goes out, as the table may ask for data while handling it and would
    // get the old row.
    cached_.reset();
    // A reset makes the table forget its selection and current row, while dataChanged keeps them;
    // so the reset is left for a caller's request or a changed row count.
    if (reset || rows_ != RowsShown(view_)) {
      beginResetModel();
      rows_ = RowsShown(view_);
      endResetModel();
    } else if (rows_ > 0) {
      emit dataChanged(index(0, 0), index(rows_ - 1, kLabelsColumns - 1));
    }
  }

  // The table is flat: a valid parent is a cell, and a cell has no children.
  [[nodiscard]] int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
  [[nodiscard]] int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : kLabelsColumns;
  }

  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const LabelRow& row = RowAt(index.row());
    switch (role) {
      case Qt::DisplayRole:
        return QText(row.cells[static_cast<std::size_t>(index.column())]);
      case Qt::EditRole:
        // Editing a value starts from `typed` rather than from the text shown; typed[0] is the
        // left pane's, typed[1] the right one's.
        return IsValueColumn(index.column()) ? QText(row.typed[index.column() == kLabelLeft ? 0 : 1])
                                             : QText(row.cells[static_cast<std::size_t>(index.column())]);
      case Qt::BackgroundRole:
        return row.differing && IsValueColumn(index.column()) ? QVariant(kDifferingYellow) : QVariant();
      default:
        return {};
    }
  }

  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override {
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return IsValueColumn(index.column()) ? flags | Qt::ItemIsEditable : flags;
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !IsValueColumn(index.column())) return false;
    const Pane pane = index.column() == kLabelLeft ? Pane::kLeft : Pane::kRight;
    return write_(index.row(), pane, value.toString().toStdString());
  }

  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QString::fromLatin1(kColumnTitles[section]);
  }

 private:
  const LabelRow& RowAt(int number) const {
    // The reference returned holds until another row is asked for or Refresh runs; data copies
    // what it needs out of it at once.
    if (!cached_ || cached_->first != number) cached_.emplace(number, view_.Row(number));
    return cached_->second;
  }

  LabelsView& view_;
  std::function<bool(std::int64_t, Pane, const std::string&)> write_;
  mutable std::optional<std::pair<int, LabelRow>> cached_;
  int rows_ = 0;  // as the table was last told
};

TLabelsWindow::TLabelsWindow(Workspace& workspace, Window window, QWidget* parent)
    : QWidget(parent, Qt::Window),
      view_(workspace),
      window_(std::move(window)),
      model_(std::make_unique<LabelsModel>(view_, [this](std::int64_t row, Pane pane, const std::string& typed) {
        return WriteValue(row, pane, typed);
      })) {
  setObjectName(QStringLiteral("LabelsWindow"));
  setWindowTitle(QStringLiteral("Labels"));
  resize(kWindowWidth, kWindowHeight);
  // Runs before the connections: it makes the buttons and, through setModel, the table's selection
  // model. A later setModel would bring a new selection model without the connection made below.
  CreateControls();
  connect(OpenButton, &QPushButton::clicked, this, [this] { ChooseAndOpen(false); });
  connect(MergeButton, &QPushButton::clicked, this, [this] { ChooseAndOpen(true); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { ChooseAndSave(); });
  connect(FromCellButton, &QPushButton::clicked, this, [this] { FillFromCell(); });
  connect(AddButton, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(ChangeButton, &QPushButton::clicked, this, [this] { ChangeClick(); });
  connect(RemoveButton, &QPushButton::clicked, this, [this] { RemoveClick(); });
  connect(LabelTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) RowChosen(current.row());
          });
}

// Defined here because unique_ptr needs the complete LabelsModel to delete it, and that class is
// defined in this file.
TLabelsWindow::~TLabelsWindow() = default;

void TLabelsWindow::CreateControls() {
  OpenButton = Named(new QPushButton(QStringLiteral("&Open..."), this), "OpenButton");
  SaveButton = Named(new QPushButton(QStringLiteral("&Save..."), this), "SaveButton");
  MergeButton = Named(new QPushButton(QStringLiteral("&Merge..."), this), "MergeButton");
  LabelTable = Named(new QTableView(this), "LabelTable");
  LabelTable->setModel(model_.get());
  LabelTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  LabelTable->setSelectionMode(QAbstractItemView::SingleSelection);
  LabelTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
  LabelTable->verticalHeader()->hide();
  // Fixed row heights: the view never measures the rows it does not show.
  LabelTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  LabelTable->verticalHeader()->setDefaultSectionSize(LabelTable->fontMetrics().height() + 6);
  // The comment column takes the rest of the width, so it has no entry among the widths below.
  LabelTable->horizontalHeader()->setStretchLastSection(true);
  for (const auto& [column, width] :
       {std::pair{kLabelName, 130}, {kLabelOffset, 60}, {kLabelType, 80}, {kLabelLeft, 110}, {kLabelRight, 110}})
    LabelTable->setColumnWidth(column, width);
  NameEdit = Named(new QLineEdit(this), "NameEdit");
  OffsetEdit = Named(new QLineEdit(this), "OffsetEdit");
  TypeEdit = Named(new QLineEdit(this), "TypeEdit");
  SizeEdit = Named(new QLineEdit(this), "SizeEdit");
  CommentEdit = Named(new QLineEdit(this), "CommentEdit");
  FromCellButton = Named(new QPushButton(QStringLiteral("From &Cell"), this), "FromCellButton");
  AddButton = Named(new QPushButton(QStringLiteral("&Add"), this), "AddButton");
  ChangeButton = Named(new QPushButton(QStringLiteral("C&hange"), this), "ChangeButton");
  RemoveButton = Named(new QPushButton(QStringLiteral("&Remove"), this), "RemoveButton");
  StatusLabel = Named(new QLabel(this), "StatusLabel");
  StatusLabel->setWordWrap(true);

  auto* files = new QHBoxLayout;
  for (QPushButton* button : {OpenButton, SaveButton, MergeButton}) files->addWidget(button);
  files->addStretch();
  auto* form = new QGridLayout;
  const std::pair<const char*, QLineEdit*> fields[] = {{"&Name:", NameEdit},
                                                       {"O&ffset:", OffsetEdit},
                                                       {"&Type:", TypeEdit},
                                                       {"Si&ze:", SizeEdit},
                                                       {"Co&mment:", CommentEdit}};
  // Name, offset, type and size in one row; the comment below them, across the row.
  constexpr int kFieldsInRow = 4;
  // Each field takes a caption and an edit, side by side in the grid. Field 1, the offset, lands
  // in row 0, columns 2 and 3; field 4, the comment, in row 1 with its caption in column 0 and its
  // edit across the remaining 2 * 4 - 1 = 7 columns.
  for (int field = 0; field < static_cast<int>(std::size(fields)); ++field) {
    const auto& [caption, edit] = fields[field];
    auto* label = new QLabel(QString::fromLatin1(caption), this);
    label->setBuddy(edit);
    const int row = field / kFieldsInRow;
    const int column = 2 * (field % kFieldsInRow);
    form->addWidget(label, row, column);
    form->addWidget(edit, row, column + 1, 1, row == 0 ? 1 : 2 * kFieldsInRow - 1);
  }
  auto* commands = new QHBoxLayout;
  for (QPushButton* button : {FromCellButton, AddButton, ChangeButton, RemoveButton}) commands->addWidget(button);
  commands->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(files);
  layout->addWidget(LabelTable, 1);
  layout->addLayout(form);
  layout->addLayout(commands);
  layout->addWidget(StatusLabel);
}

void TLabelsWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The model counts no rows until its first Refresh, so showing the window has to bring one.
  model_->Refresh(true);
}

void TLabelsWindow::ShowStatus(const std::string& message) { StatusLabel->setText(QText(message)); }

std::string TLabelsWindow::StatusText() const { return StatusLabel->text().toStdString(); }

void TLabelsWindow::BytesChanged() {
  // A file of the other kind may have been opened: the rows are then its labels'.
  const bool other_rows = view_.ShownKind() != shown_kind_;
  // Both kinds may have equally many rows, which Refresh would take for the same rows with new
  // values; the kept kind forces the reset then.
  shown_kind_ = view_.ShownKind();
  model_->Refresh(other_rows);
}

// Called once the view holds the new labels. The table is reset before labels_changed runs, so the
// main window's answer meets a table that is up to date; storing the kind here spares the next
// BytesChanged a second reset.
void TLabelsWindow::LabelsChanged(const std::string& message) {
  shown_kind_ = view_.ShownKind();
  model_->Refresh(true);
  ShowStatus(message);
  if (window_.labels_changed) window_.labels_changed();
}

void TLabelsWindow::Remember(const std::string& path) {
  if (window_.remember && !path.empty()) window_.remember(view_.ShownKind(), FullPath(path));
}

bool TLabelsWindow::OpenLabelsFile(const std::string& path) {
  const std::optional<std::string> text = ReadText(path);
  if (!text) {
    ShowStatus("Cannot read " + path);
    return false;
  }
  const LabelsLoad load = view_.Open(*text, path);
  if (!load.fault.empty()) {
    ShowStatus(path + ": " + load.fault);
    return false;
  }
  // The path is stored under the kind the file itself is for, whichever kind is shown; Remember
  // would use the shown one. `kind` is read only after the fault test.
  if (window_.remember) window_.remember(*load.kind, FullPath(path));
  LabelsChanged(std::string("Labels for ") + std::string(KindName(*load.kind)) + " files: " + path);
  return true;
}

bool TLabelsWindow::MergeLabelsFile(const std::string& path) {
  const std::optional<std::string> text = ReadText(path);
  if (!text) {
    ShowStatus("Cannot read " + path);
    return false;
  }
  const LabelsLoad load = view_.Merge(*text);
  if (!load.fault.empty()) {
    ShowStatus(path + ": " + load.fault);
    return false;
  }
  std::string message = "Merged " + path;
  // Conflicts do not make the merge fail: each adds a line to the status, so two of them give a
  // message of three lines, and the result is still true.
  for (const std::string& conflict : load.conflicts) message += "\n" + conflict;
  LabelsChanged(message);
  return true;
}

bool TLabelsWindow::SaveLabelsFile(const std::string& path) {
  const std::string text = view_.SaveText();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes what is still buffered, so a full disk shows in the test below; only after
  // that test is the view told that it is saved.
  out.close();
  if (!out) {
    ShowStatus("Cannot write " + path);
    return false;
  }
  view_.Saved(path);
  Remember(path);
  ShowStatus("Saved " + path);
  return true;
}

void TLabelsWindow::ChooseAndOpen(bool merge) {
  const QString chosen =
      QFileDialog::getOpenFileName(this, merge ? QStringLiteral("Merge Labels") : QStringLiteral("Open Labels"),
                                   QText(view_.ShownPath()), kLabelsFilter);
  if (chosen.isEmpty()) return;
  if (merge)
    MergeLabelsFile(chosen.toStdString());
  else
    OpenLabelsFile(chosen.toStdString());
}

void TLabelsWindow::ChooseAndSave() {
  // Asked before the dialog, so that no name is chosen for nothing.
  if (!view_.HasLabels()) {
    ShowStatus("No labels to save");
    return;
  }
  const QString chosen =
      QFileDialog::getSaveFileName(this, QStringLiteral("Save Labels"), QText(view_.ShownPath()), kLabelsFilter);
  if (!chosen.isEmpty()) SaveLabelsFile(chosen.toStdString());
}

void TLabelsWindow::FillForm(const LabelDraft& draft) {
  NameEdit->setText(QText(draft.name));
  // An offset of 4660 shows as 0x1234; below, a size of zero leaves its field empty.
  OffsetEdit->setText(QStringLiteral("0x%1").arg(draft.at, 0, 16));
  TypeEdit->setText(QText(draft.type));
  SizeEdit->setText(draft.size > 0 ? QString::number(draft.size) : QString());
  CommentEdit->setText(QText(draft.comment));
}

// Reads the form back into a draft. When DraftOfTexts refuses the texts, its fault is already in
// the status when this returns, so callers just stop on an empty result.
std::optional<LabelDraft> TLabelsWindow::FormDraft() {
  std::string fault;
  std::optional<LabelDraft> draft =
      DraftOfTexts(NameEdit->text().trimmed().toStdString(), OffsetEdit->text().toStdString(),
                   TypeEdit->text().trimmed().toStdString(), SizeEdit->text().toStdString(),
                   CommentEdit->text().toStdString(), fault);
  if (!draft) ShowStatus(fault);
  return draft;
}

std::optional<std::int64_t> TLabelsWindow::CurrentRow() const {
  const QModelIndex current = LabelTable->selectionModel()->currentIndex();
  if (!current.isValid()) return std::nullopt;
  return current.row();
}

void TLabelsWindow::RowChosen(int row) {
  if (const std::optional<LabelDraft> draft = view_.DraftOfRow(row)) FillForm(*draft);
}

void TLabelsWindow::AddClick() {
  const std::optional<LabelDraft> draft = FormDraft();
  if (!draft) return;
  const std::string fault = view_.Add(*draft);
  if (!fault.empty()) return ShowStatus(fault);
  LabelsChanged("Added " + draft->name);
  // The reset in LabelsChanged cleared the selection, and the new label need not be the last row,
  // so it is looked up by its offset. Selecting it makes RowChosen fill the form from the view's
  // label.
  if (const std::optional<std::int64_t> row = view_.RowHolding(draft->at))
    LabelTable->selectRow(static_cast<int>(*row));
}

void TLabelsWindow::ChangeClick() {
  const std::optional<std::int64_t> row = CurrentRow();
  // Without a current row the form is not read, so no fault about its texts appears. A draft
  // therefore implies a row, and *row can be used below.
  const std::optional<LabelDraft> draft = row ? FormDraft() : std::nullopt;
  if (!draft) return;
  const std::string fault = view_.Change(*row, *draft);
  if (!fault.empty()) return ShowStatus(fault);
  LabelsChanged("Changed " + draft->name);
}

void TLabelsWindow::RemoveClick() {
  const std::optional<std::int64_t> row = CurrentRow();
  if (!row) return;
  // Read before the removal, since the same row number may stand for another label afterwards.
  const std::optional<LabelDraft> removed = view_.DraftOfRow(*row);
  view_.Remove(*row);
  LabelsChanged("Removed " + (removed ? removed->name : std::string()));
}

// Writes a typed value through the view and answers setData. A refusal with a reason shows it and
// gives false. Nothing written and no reason counts as success, with the status cleared and no
// redraw. A real write is reported through show_change, together with its pane.
bool TLabelsWindow::WriteValue(std::int64_t row, Pane pane, const std::string& typed) {
  const LabelWrite written = view_.Write(row, pane, typed);
  if (!written.written) {
    ShowStatus(written.refused);
    return written.refused.empty();
  }
  ShowStatus({});
  if (window_.show_change) window_.show_change(pane, written.change);
  // Drops the cached row, which still has the old value; as no reset is asked for, the selection
  // stays while the row count does.
  model_->Refresh(false);
  return true;
}

}  // namespace pkb::ui
