// Watching a file as the game rewrites it: File > Watch File... and Stop
// Watching, the Snapshots window that puts any two kept versions side by
// side, and Tools > Value Changes... over the versions. Each new version goes
// to the right pane and the one before it to the left, both decoded.
#pragma once

#include <QDialog>
#include <QFileSystemWatcher>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "records/record_table.h"
#include "watch/file_watch.h"
#include "watch/snapshot_history.h"
#include "search/value_range.h"
#include "watch/value_search.h"
#include "workspace/workspace.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;

namespace pkb::ui {

class ModalInteraction;

class WatchTools : public QObject {
  Q_OBJECT

 public:
  // What the tools use of the main window.
  struct Window {
    QWidget* form;  // the tools' parent, beside which their windows open
    ModalInteraction* modal;
    QAction* watch_file_item;
    QAction* stop_watching_item;
    QAction* value_changes_item;
    // Runs a handler as the window runs its own: an error shows the error box,
    // and the documents are shown afresh after it.
    std::function<void(const std::function<void()>&)> guarded;
    // Whether both panes' unsaved edits may go, each edited one offered for saving first.
    std::function<bool()> may_discard_edits;
    // Draws what a command of the workspace says.
    std::function<void(const ViewChange&)> show;
    // The selected cell made the current one of the right grid.
    std::function<void()> select_right_cell;
  };

  // Binds the window's File > Watch File..., Stop Watching and Tools > Value Changes...
  WatchTools(Workspace& workspace, Window window);

  QDialog* SnapshotsDlg;
  QListWidget* SnapshotList;
  QDialog* ValueChangesDlg;
  QComboBox* ValueWidthBox;
  QCheckBox* ValueSignedBox;
  QComboBox* ValueRuleBox;
  QLineEdit* ValueNumberEdit;
  QLabel* CandidateCountLabel;
  QTreeWidget* CandidateList;

  void WatchFileItemClick();
  void StopWatchingItemClick();
  void ValueChangesItemClick();
  // Looks at the watched file once; the timer calls it.
  void PollWatchedFile(std::int64_t now);
  // The two versions selected in the Snapshots list, older on the left.
  void CompareSnapshotsClick();
  void NarrowClick();
  void ResetClick();
  void CandidateListDoubleClick();
  // Value Changes from a first scan of the newest version for the range's
  // one value, shown beside the window; why not, when it cannot be (a range,
  // a type the value changes do not follow, no version yet).
  [[nodiscard]] std::string StartFrom(const ValueRange& range);

  [[nodiscard]] const SnapshotHistory& History() const { return history_; }
  [[nodiscard]] const ValueSearch& Search() const { return search_; }
  // Every candidate (not only the ones listed) with its value in each kept
  // version, as `changes` prints them; nothing before the first Narrow.
  [[nodiscard]] std::string CandidatesText(RecordFormat format) const;
  // The versions now in the left and right panes.
  [[nodiscard]] std::optional<std::pair<std::int64_t, std::int64_t>> ShownVersions() const { return shown_; }

 private:
  void CreateSnapshotsDlg();
  void CreateValueChangesDlg();
  void StartWatching(const std::string& path);
  void StopWatching();
  void TakeVersion(FileImage image);
  // Puts two kept versions into the panes after the Save question for
  // edited ones; false when the user keeps the edits.
  bool ShowVersions(const Snapshot& before, const Snapshot& after);
  void ListSnapshots();
  [[nodiscard]] ValueCondition Condition() const;
  void ListCandidates();
  void ShowWatching();
  void HearFromTheSystem();

  Workspace& workspace_;
  Window window_;
  QTimer timer_;
  // The system's word that the file or its folder changed: the file is
  // looked at at once instead of at the timer's next look.
  QFileSystemWatcher notices_;
  std::optional<FileWatch> watch_;
  std::string watched_path_;  // the file last watched: its versions keep its name after Stop Watching
  SnapshotHistory history_;
  ValueSearch search_{ValueType{}};
  std::optional<std::pair<std::int64_t, std::int64_t>> shown_;
};

}  // namespace pkb::ui
