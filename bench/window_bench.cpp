// The window program driven through its controls, offscreen: start-up to the
// first painted page, a page refresh with its repaint, opening and decoding a
// 2 MiB image, Scan Down and Skip Over Zero's through 64 MiB panes, and a
// watched saved game's rewrite until its difference is on screen.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QScrollBar>
#include <chrono>
#include <filesystem>
#include <random>

#include "app/forms.h"
#include "app/watch_tools.h"
#include "codec/codec.h"
#include "widgets/modal_interaction.h"

namespace {

using pkb::ByteBuffer;
using pkb::ui::Forms;

// Opens the file it is given; every other conversation is answered by closing it.
class FixedAnswers : public pkb::ui::ModalInteraction {
 public:
  std::string open_path;
  std::optional<std::string> ChooseFileToOpen() override { return open_path; }
  std::optional<std::string> ChooseFileToSave(const std::string&) override { return std::nullopt; }
  std::optional<pkb::ui::ChosenFile> ChoosePatchToSave(const std::string&) override { return std::nullopt; }
  std::optional<std::string> ChoosePatchToOpen() override { return std::nullopt; }
  void ShowMessage(const std::string&) override {}
  void ShowError(const std::string& text) override { throw std::runtime_error(text); }
  pkb::ui::SaveChoice AskSaveChanges(const std::string&) override { return pkb::ui::SaveChoice::kDiscard; }
  int ShowModal(QDialog&) override { return pkb::ui::kModalResultCancel; }
};

// Notes the first paint event of a widget.
class FirstPaint : public QObject {
 public:
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

std::string WriteFile(const std::string& name, const ByteBuffer& bytes) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  bytes.SaveToFile(path);
  return path;
}

// A plain image of `size` bytes with runs and literal stretches, as decoded saved games have.
ByteBuffer SampleImage(std::int64_t size) {
  ByteBuffer image;
  image.Resize(size);
  std::mt19937 random(7);
  for (std::int64_t at = 0; at < size;) {
    const std::int64_t length = std::min<std::int64_t>(size - at, 1 + random() % 300);
    const bool run = random() % 2 == 0;
    const auto value = static_cast<std::uint8_t>(random() & 0xFF);
    for (std::int64_t i = 0; i < length; ++i)
      image.data()[at + i] = run ? value : static_cast<std::uint8_t>(random() & 0xFF);
    at += length;
  }
  return image;
}

void StartUpToFirstPaint(benchmark::State& state) {
  FixedAnswers modal;
  for (auto _ : state) {
    const Forms forms = pkb::ui::CreateForms(modal);
    FirstPaint watch;
    forms.MainForm->RightStringGrid->installEventFilter(&watch);
    forms.MainForm->show();
    while (!watch.painted) QApplication::processEvents();
  }
}

void PageRefreshWithRepaint(benchmark::State& state) {
  FixedAnswers modal;
  modal.open_path = WriteFile("pkbrle-bench-image.SV4DECODED", SampleImage(2 << 20));
  const Forms forms = pkb::ui::CreateForms(modal);
  pkb::ui::TMainForm& form = *forms.MainForm;
  form.show();
  QApplication::processEvents();  // shown and painted once, as the user sees it
  form.OpenLeftFileClick();
  std::mt19937 random(11);
  for (auto _ : state) {
    int thumb = static_cast<int>(random() % 1001);
    form.HexViewScrollBarScroll(pkb::ScrollCode::kThumbPosition, thumb);
    form.LeftStringGrid->repaint();
    form.RightStringGrid->repaint();
    form.RowAddressStringGrid->repaint();
  }
  std::filesystem::remove(modal.open_path);
}

void OpenAndDecode2MiB(benchmark::State& state) {
  ByteBuffer packed = SampleImage(2 << 20);
  std::string name = "IMAGE.SV4DECODED";
  ByteBuffer work;
  pkb::EncodePane(packed, name, work);
  FixedAnswers modal;
  modal.open_path = WriteFile("pkbrle-bench-packed.SV4", packed);
  const Forms forms = pkb::ui::CreateForms(modal);
  forms.MainForm->show();
  for (auto _ : state) {
    forms.MainForm->OpenLeftFileClick();
    forms.MainForm->DecodeLeftBtnClick();
  }
  std::filesystem::remove(modal.open_path);
}

// Two 64 MiB panes of zeros but for their last byte; each run starts from the top.
void ClickThrough64MiB(benchmark::State& state, void (pkb::ui::TMainForm::*click)()) {
  constexpr std::int64_t kPaneSize = std::int64_t{64} << 20;
  ByteBuffer pane;
  pane.Resize(kPaneSize);
  pane.data()[kPaneSize - 1] = 1;
  FixedAnswers modal;
  modal.open_path = WriteFile("pkbrle-bench-zeros.SV4", pane);
  const Forms forms = pkb::ui::CreateForms(modal);
  pkb::ui::TMainForm& form = *forms.MainForm;
  form.show();
  form.OpenLeftFileClick();
  form.OpenRightFileClick();
  std::filesystem::remove(modal.open_path);
  for (auto _ : state) {
    int thumb = 0;
    form.HexViewScrollBarScroll(pkb::ScrollCode::kTop, thumb);
    (form.*click)();
  }
}

void ScanDownThrough64MiB(benchmark::State& state) { ClickThrough64MiB(state, &pkb::ui::TMainForm::ScanDownBtnClick); }
void SkipOverZerosThrough64MiB(benchmark::State& state) { ClickThrough64MiB(state, &pkb::ui::TMainForm::SkipBtnClick); }

// A 4 MiB packed saved game under File > Watch File...: each round changes
// one byte of its image, packs it and renames it over the watched file; the
// time runs from the rename to the first paint of the right pane after the
// new version is listed (the watch looks every 20 ms, as in use).
void WatchedRewriteToDifferenceShown(benchmark::State& state) {
  ByteBuffer image = SampleImage(8 << 20);
  const std::string path = WriteFile("pkbrle-bench-watched.SV4", ByteBuffer());
  const std::string temporary = path + ".new";
  const auto rewrite = [&](std::int64_t round) {
    image.data()[(round * 4099) % image.size()] ^= 0x5A;
    ByteBuffer packed;
    pkb::EncodeInto(image.data(), image.size(), pkb::PackedKind::kSavedGame, packed);
    packed.SaveToFile(temporary);
    std::filesystem::rename(temporary, path);
  };
  rewrite(0);
  FixedAnswers modal;
  modal.open_path = path;
  const Forms forms = pkb::ui::CreateForms(modal);
  pkb::ui::TMainForm& form = *forms.MainForm;
  form.show();
  auto& tools = *form.findChild<pkb::ui::WatchTools*>(QStringLiteral("WatchTools"));
  form.findChild<QAction*>(QStringLiteral("WatchFileItem"))->trigger();
  FirstPaint paint;
  form.RightStringGrid->installEventFilter(&paint);
  const auto last_listed = [&] { return tools.SnapshotList->item(tools.SnapshotList->count() - 1)->text(); };
  std::int64_t round = 0;
  for (auto _ : state) {
    const QString before = last_listed();
    paint.painted = false;
    rewrite(++round);
    const auto start = std::chrono::steady_clock::now();
    while (last_listed() == before || !paint.painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::filesystem::remove(path);
}

void Configure(benchmark::internal::Benchmark* benchmark) {
  benchmark->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(StartUpToFirstPaint)->Apply(Configure)->Iterations(1);
BENCHMARK(PageRefreshWithRepaint)->Apply(Configure)->Iterations(200);
BENCHMARK(OpenAndDecode2MiB)->Apply(Configure)->Iterations(1);
BENCHMARK(ScanDownThrough64MiB)->Apply(Configure)->Iterations(1);
BENCHMARK(SkipOverZerosThrough64MiB)->Apply(Configure)->Iterations(1);
BENCHMARK(WatchedRewriteToDifferenceShown)->Apply(Configure)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Offscreen unless a display is asked for.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
