/*
 * Keeps the versions of a watched file as they appear and lets the user compare them and search
 * their values. A timer and file system notices both lead to PollWatchedFile, and a new version
 * then goes through TakeVersion into the history, the running value search, the panes and both
 * lists. The menu and dialog handlers work on that same history, search and pair of shown
 * versions, so whatever changes one of these lists it afresh afterwards. Signals reach their
 * handlers through the window's guarded runner, and stopping the watch leaves the versions already
 * taken open to comparison and search.
 */
#include "app/watch_tools.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "base/counted_words.h"
#include "base/hex_text.h"
#include "base/numbers.h"
#include "watch/candidate_records.h"
#include "widgets/controls.h"
#include "widgets/modal_interaction.h"
#include "widgets/placement.h"

namespace pkb::ui {

namespace {

// Candidates listed at most; the count says how many there are.
constexpr std::int64_t kListedCandidates = 1000;
// The position in this list becomes the ValueRule in Condition, so the texts have to stay in the
// order of that enumeration.
const char* const kRules[] = {"changed by", "increased", "decreased", "same", "equals"};
// In the order of the entries of ValueWidthBox: index 1 is "2 bytes" and gives 2. ResetClick goes
// from index to width, StartFrom from width to index.
constexpr int kWidths[] = {1, 2, 4};

// The steady clock keeps the times given to Poll from jumping when the system's time of day is
// set.
std::int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string ClockText(SnapshotClock::time_point time) {
  const std::time_t seconds = SnapshotClock::to_time_t(time);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  // A time such as "09:05:07" takes eight characters and the closing zero.
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

}  // namespace

WatchTools::WatchTools(Workspace& workspace, Window window)
    : QObject(window.form), workspace_(workspace), window_(std::move(window)) {
  setObjectName(QStringLiteral("WatchTools"));
  // The inner lambdas copy the handler pointer, because the connections outlive this constructor's
  // locals.
  const auto bind = [this](QAction* item, void (WatchTools::*handler)()) {
    connect(item, &QAction::triggered, this,
            [this, handler] { window_.guarded([this, handler] { (this->*handler)(); }); });
  };
  bind(window_.watch_file_item, &WatchTools::WatchFileItemClick);
  bind(window_.stop_watching_item, &WatchTools::StopWatchingItemClick);
  bind(window_.value_changes_item, &WatchTools::ValueChangesItemClick);
  // Only the interval is set here; ShowWatching starts and stops the timer with the watch.
  timer_.setInterval(static_cast<int>(FileWatch::kPollMilliseconds));
  // One look serves the timer and both notices, so a notice merely brings the next poll forward
  // and needs no handling of its own.
  const auto look = [this] { window_.guarded([this] { PollWatchedFile(SteadyMilliseconds()); }); };
  connect(&timer_, &QTimer::timeout, this, look);
  connect(&notices_, &QFileSystemWatcher::fileChanged, this, look);
  connect(&notices_, &QFileSystemWatcher::directoryChanged, this, look);
  CreateSnapshotsDlg();
  CreateValueChangesDlg();
}

void WatchTools::CreateSnapshotsDlg() {
  SnapshotsDlg = Named(new QDialog(window_.form), "SnapshotsDlg");
  SnapshotsDlg->setWindowTitle(QStringLiteral("Snapshots"));
  SnapshotList = Named(new QListWidget(SnapshotsDlg), "SnapshotList");
  SnapshotList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The label has no member of its own: TakeVersion finds it by this name to show a note of the
  // history in it.
  auto* note = Named(new QLabel(SnapshotsDlg), "SnapshotNoteLabel");
  note->setText(
      QStringLiteral("Select two versions and Compare, or double-click one to compare it with the one before."));
  note->setWordWrap(true);
  auto* compare = Named(new QPushButton(QStringLiteral("&Compare"), SnapshotsDlg), "CompareSnapshotsBtn");
  auto* layout = new QVBoxLayout(SnapshotsDlg);
  layout->addWidget(SnapshotList);
  layout->addWidget(note);
  layout->addWidget(compare);
  SnapshotsDlg->resize(360, 300);
  const auto guarded = [this](void (WatchTools::*handler)()) {
    return [this, handler] { window_.guarded([this, handler] { (this->*handler)(); }); };
  };
  connect(compare, &QPushButton::clicked, this, guarded(&WatchTools::CompareSnapshotsClick));
  // A double-click leaves one item selected, which CompareSnapshotsClick completes with the
  // version before it.
  connect(SnapshotList, &QListWidget::itemDoubleClicked, this, guarded(&WatchTools::CompareSnapshotsClick));
}

void WatchTools::CreateValueChangesDlg() {
  ValueChangesDlg = Named(new QDialog(window_.form), "ValueChangesDlg");
  ValueChangesDlg->setWindowTitle(QStringLiteral("Value Changes"));
  ValueWidthBox = Named(new QComboBox(ValueChangesDlg), "ValueWidthBox");
  ValueWidthBox->addItems({QStringLiteral("1 byte"), QStringLiteral("2 bytes"), QStringLiteral("4 bytes")});
  ValueSignedBox = Named(new QCheckBox(QStringLiteral("&Signed"), ValueChangesDlg), "ValueSignedBox");
  ValueRuleBox = Named(new QComboBox(ValueChangesDlg), "ValueRuleBox");
  for (const char* rule : kRules) ValueRuleBox->addItem(QString::fromLatin1(rule));
  ValueNumberEdit = Named(new QLineEdit(QStringLiteral("-1"), ValueChangesDlg), "ValueNumberEdit");
  auto* narrow = Named(new QPushButton(QStringLiteral("&Narrow"), ValueChangesDlg), "NarrowBtn");
  auto* reset = Named(new QPushButton(QStringLiteral("&Reset"), ValueChangesDlg), "ResetBtn");
  CandidateCountLabel = Named(new QLabel(ValueChangesDlg), "CandidateCountLabel");
  CandidateList = Named(new QTreeWidget(ValueChangesDlg), "CandidateList");
  CandidateList->setRootIsDecorated(false);
  auto* rule = new QHBoxLayout;
  for (QWidget* control :
       std::initializer_list<QWidget*>{ValueWidthBox, ValueSignedBox, ValueRuleBox, ValueNumberEdit, narrow, reset})
    rule->addWidget(control);
  auto* layout = new QVBoxLayout(ValueChangesDlg);
  layout->addLayout(rule);
  layout->addWidget(CandidateCountLabel);
  layout->addWidget(CandidateList);
  ValueChangesDlg->resize(520, 360);
  const auto guarded = [this](void (WatchTools::*handler)()) {
    return [this, handler] { window_.guarded([this, handler] { (this->*handler)(); }); };
  };
  connect(narrow, &QPushButton::clicked, this, guarded(&WatchTools::NarrowClick));
  connect(reset, &QPushButton::clicked, this, guarded(&WatchTools::ResetClick));
  // Connected after the entries are added, since filling an empty combo box already changes its
  // current index. A new width or sign drops the search, as its candidates were found for values
  // of the old type.
  connect(ValueWidthBox, &QComboBox::currentIndexChanged, this, guarded(&WatchTools::ResetClick));
  connect(ValueSignedBox, &QCheckBox::toggled, this, guarded(&WatchTools::ResetClick));
  connect(CandidateList, &QTreeWidget::itemDoubleClicked, this, guarded(&WatchTools::CandidateListDoubleClick));
  // Gives the empty list its header and the count label its first text.
  ListCandidates();
}

void WatchTools::WatchFileItemClick() {
  const std::optional<std::string> path = window_.modal->ChooseFileToOpen();
  if (path) StartWatching(*path);
}

void WatchTools::StopWatchingItemClick() { StopWatching(); }

void WatchTools::ValueChangesItemClick() { ShowBeside(*ValueChangesDlg, *window_.form); }

// The old watch ends first, so that its file and folder are no longer listened to. History,
// candidates and shown pair start empty for the new file, while the value type chosen for the
// search is kept. The closing poll looks at the file at once instead of after the first timer
// interval.
void WatchTools::StartWatching(const std::string& path) {
  StopWatching();
  history_ = SnapshotHistory();
  search_ = ValueSearch(search_.type());
  shown_.reset();
  watch_.emplace(path);
  watched_path_ = path;
  ListSnapshots();
  ListCandidates();
  ShowWatching();
  ShowBeside(*SnapshotsDlg, *window_.form);
  PollWatchedFile(SteadyMilliseconds());
}

void WatchTools::StopWatching() {
  watch_.reset();
  ShowWatching();
}

// Brings the timer, the system notices, the menu item and the window title in line with watch_, so
// it has to run after each change of watch_.
void WatchTools::ShowWatching() {
  if (watch_)
    timer_.start();
  else
    timer_.stop();
  HearFromTheSystem();
  window_.stop_watching_item->setEnabled(watch_.has_value());
  SnapshotsDlg->setWindowTitle(watch_ ? QStringLiteral("Snapshots of ") + QString::fromStdString(watch_->path())
                                      : QStringLiteral("Snapshots"));
}

// The folder tells of a file renamed over the watched one, the file of a
// write in place; a file replaced is no longer heard, so it is asked for
// again at each look.
void WatchTools::HearFromTheSystem() {
  if (!watch_) {
    // Qt warns about an empty list given to removePaths, hence the checks.
    if (!notices_.files().isEmpty()) (void)notices_.removePaths(notices_.files());
    if (!notices_.directories().isEmpty()) (void)notices_.removePaths(notices_.directories());
    return;
  }
  const QString file = QString::fromStdString(watch_->path());
  const QString folder = QFileInfo(file).absolutePath();
  if (!notices_.directories().contains(folder)) (void)notices_.addPath(folder);
  // A file that is absent for the moment, as between a deletion and a rename, cannot be added; a
  // later look tries again.
  if (!notices_.files().contains(file) && QFileInfo::exists(file)) (void)notices_.addPath(file);
}

// Does nothing without a watch, so a notice that arrives after the stop is harmless.
void WatchTools::PollWatchedFile(std::int64_t now) {
  if (!watch_) return;
  HearFromTheSystem();
  WatchEvent event = watch_->Poll(now);
  if (event.kind == WatchEvent::Kind::kDeleted) {
    // Copied because StopWatching destroys the watch that holds the path. The watch ends before
    // the message box opens, since the box runs an event loop in which the timer could otherwise
    // poll the deleted file again.
    const std::string path = watch_->path();
    StopWatching();
    window_.modal->ShowMessage(WatchDeletedText(path));
  } else if (event.kind == WatchEvent::Kind::kVersion) {
    TakeVersion(ImageOfFile(std::move(event.bytes), event.trailer_checks));
  }
}

void WatchTools::TakeVersion(FileImage image) {
  const std::vector<std::string> notes = history_.Add(std::move(image), SnapshotClock::now());
  if (!notes.empty())
    SnapshotsDlg->findChild<QLabel*>(QStringLiteral("SnapshotNoteLabel"))
        ->setText(QString::fromStdString(notes.back()));
  // Taken only after Add, so that it refers to the history with the new version in it.
  const Snapshot& before = history_.BeforeLatest();
  // A search in progress follows each new version with the rule now set in the dialog. One that
  // has not started stays untouched until the user narrows it.
  if (search_.started() && history_.snapshots().size() > 1)
    search_.Narrow(before.image, history_.Latest().image, Condition());
  (void)ShowVersions(before, history_.Latest());
  // Listed after ShowVersions, because the left and right marks come from shown_. If the user
  // keeps the edits, the version is still in the list and can be compared later.
  ListSnapshots();
  ListCandidates();
}

// When the user refuses, neither the panes nor shown_ change, so the marks in the list keep
// matching what is displayed.
bool WatchTools::ShowVersions(const Snapshot& before, const Snapshot& after) {
  if (!window_.may_discard_edits()) return false;
  window_.show(workspace_.ShowVersions(watched_path_, before, after));
  shown_ = {before.number, after.number};
  return true;
}

void WatchTools::ListSnapshots() {
  SnapshotList->clear();
  for (const Snapshot& snapshot : history_.snapshots()) {
    std::string text = "version " + std::to_string(snapshot.number) + "   " + ClockText(snapshot.taken) + "   " +
                       CountedWords(snapshot.image.size(), "byte", "bytes") + (snapshot.was_packed ? ", decoded" : "");
    if (shown_ && shown_->first == snapshot.number) text += "   (left)";
    if (shown_ && shown_->second == snapshot.number) text += "   (right)";
    auto* item = new QListWidgetItem(QString::fromStdString(text), SnapshotList);
    // The version number travels with the item, so that a comparison need not read it back from
    // the text.
    item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(snapshot.number));
  }
}

void WatchTools::CompareSnapshotsClick() {
  std::vector<std::int64_t> numbers;
  for (const QListWidgetItem* item : SnapshotList->selectedItems())
    numbers.push_back(item->data(Qt::UserRole).toLongLong());
  // The selection comes in no promised order; sorting puts the older version left, so 7 and 3
  // become 3 and 7.
  std::sort(numbers.begin(), numbers.end());
  // A single version 5 becomes the pair 4 and 5. For the oldest version the number before it finds
  // no snapshot, and nothing is shown.
  if (numbers.size() == 1) numbers.insert(numbers.begin(), numbers.front() - 1);
  if (numbers.size() != 2) return;
  const Snapshot* before = history_.Find(numbers.front());
  const Snapshot* after = history_.Find(numbers.back());
  if (before && after && ShowVersions(*before, *after)) ListSnapshots();
}

// Text that is no number counts as 0, which suits the rules that compare without one; NarrowClick
// turns it away for "changed by" and "equals".
ValueCondition WatchTools::Condition() const {
  const auto rule = static_cast<ValueRule>(ValueRuleBox->currentIndex());
  const std::optional<std::int64_t> number = ReadNumber(ValueNumberEdit->text().toStdString());
  return {rule, number.value_or(0)};
}

void WatchTools::NarrowClick() {
  if (!ReadNumber(ValueNumberEdit->text().toStdString()) &&
      (Condition().rule == ValueRule::kChangedBy || Condition().rule == ValueRule::kEquals)) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely about "'" + text.
    std::string message = "'";
    message += ValueNumberEdit->text().toStdString();
    window_.modal->ShowMessage(message + "' is not a number");
    return;
  }
  if (history_.snapshots().size() < 2) {
    window_.modal->ShowMessage("The value search needs two versions of the watched file");
    return;
  }
  // Compares the two newest versions whatever the panes show, so pressing Narrow again with
  // another rule filters the remaining candidates over the same pair.
  search_.Narrow(history_.BeforeLatest().image, history_.Latest().image, Condition());
  ListCandidates();
}

// Returns an empty text on success. A fault is returned before the controls or the running search
// are touched.
std::string WatchTools::StartFrom(const ValueRange& range) {
  const WatchStart start = WatchStartOf(range, !history_.snapshots().empty());
  if (!start.value) return start.fault;
  const ValueType type = range.type;
  const auto width = std::find(std::begin(kWidths), std::end(kWidths), type.width);
  // Changing the width or the sign box fires ResetClick, which replaces search_. The search is
  // therefore made and started only after both are set; the other way round its first scan would
  // be lost.
  ValueWidthBox->setCurrentIndex(static_cast<int>(width - std::begin(kWidths)));
  ValueSignedBox->setChecked(type.is_signed);
  search_ = ValueSearch(type);
  search_.Start(history_.Latest().image, *start.value);
  ListCandidates();
  ValueChangesItemClick();
  return {};
}

void WatchTools::ResetClick() {
  // The index is -1 when no entry is current, and then the first width is taken.
  search_ = ValueSearch({kWidths[std::max(0, ValueWidthBox->currentIndex())], ValueSignedBox->isChecked()});
  ListCandidates();
}

void WatchTools::ListCandidates() {
  CandidateList->clear();
  QStringList headers{QStringLiteral("Offset")};
  // A column for each kept version, set before the early return so that the header follows the
  // history even without a search.
  for (const Snapshot& snapshot : history_.snapshots()) headers << QStringLiteral("v%1").arg(snapshot.number);
  CandidateList->setHeaderLabels(headers);
  if (!search_.started()) {
    CandidateCountLabel->setText(QStringLiteral("Every offset is a candidate: choose a rule and Narrow."));
    return;
  }
  const std::int64_t count = search_.CandidateCount();
  CandidateCountLabel->setText(
      QStringLiteral("%1%2")
          .arg(QString::fromStdString(CountedWords(count, "candidate", "candidates")))
          .arg(count > kListedCandidates ? QStringLiteral(", the first 1000 listed") : QString()));
  for (const std::int64_t offset : search_.Candidates(kListedCandidates)) {
    QStringList row{QString::fromStdString(HexOffset(offset))};
    // Versions can differ in size: a value of 4 bytes at offset 10 ends at 14, so a version of 12
    // bytes gets an empty cell instead of a read past its end.
    for (const Snapshot& snapshot : history_.snapshots())
      row << (offset + search_.type().width <= snapshot.image.size()
                  ? QString::number(ReadValue(snapshot.image.data() + offset, search_.type()))
                  : QString());
    auto* item = new QTreeWidgetItem(CandidateList, row);
    item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(offset));
  }
}

std::string WatchTools::CandidatesText(RecordFormat format) const {
  if (!search_.started()) return {};
  std::vector<const ByteBuffer*> versions;
  // The pointers lead into history_ and serve only for the call below, during which the history
  // does not change.
  for (const Snapshot& snapshot : history_.snapshots()) versions.push_back(&snapshot.image);
  return pkb::CandidatesText(search_, versions, format);
}

void WatchTools::CandidateListDoubleClick() {
  const QTreeWidgetItem* item = CandidateList->currentItem();
  if (!item) return;
  window_.show(workspace_.GoTo(item->data(0, Qt::UserRole).toLongLong()));
  // Acts on the selected cell, so it has to follow the move to the offset.
  window_.select_right_cell();
}

}  // namespace pkb::ui
