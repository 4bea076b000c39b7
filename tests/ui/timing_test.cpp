// How long the window takes: start-up to the first painted page, one page
// refresh with its repaint, and opening and decoding a 2 MiB image. The
// figures are printed; the bounds only catch a gross slowdown.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <algorithm>
#include <iostream>
#include <random>

#include "codec/codec.h"
#include "ui_support.h"

namespace pkb::ui::testing {
namespace {

// Notes the first paint event of a widget.
class FirstPaint : public QObject {
 public:
  bool painted = false;

 protected:
  // Returning false lets the event travel on to the widget, which then paints as usual. The flag
  // is set just before that painting, as a filter sees an event ahead of its target.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

double Milliseconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// Takes its own copy, so sorting leaves the caller's order alone. The list must not be empty. Five
// values give index 2, the middle one; 200 values give index 100, the upper of the two middle
// ones.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

TEST(Timing, StartUpToFirstPaint) {
  ScriptedModal modal;
  QElapsedTimer timer;
  // Started before the forms are made, so the figure covers building them as well as showing them.
  timer.start();
  const Forms forms = CreateForms(modal);
  FirstPaint watch;
  forms.MainForm->RightStringGrid->installEventFilter(&watch);
  forms.MainForm->show();
  while (!watch.painted && timer.elapsed() < 10000) QApplication::processEvents();
  const double elapsed = Milliseconds(timer);
  std::cout << "start-up to first paint: " << elapsed << " ms\n";
  // The wait gives up after 10000 ms, so this tells a window that never painted from one that was
  // merely slow.
  ASSERT_TRUE(watch.painted);
  EXPECT_LT(elapsed, 3000.0);
}

// A plain image of `size` bytes with runs and literal stretches, as decoded saved games have.
ByteBuffer SampleImage(std::int64_t size) {
  ByteBuffer image;
  image.Resize(size);
  // The fixed seed gives the same image in each run, so figures can be compared.
  std::mt19937 random(7);
  for (std::int64_t at = 0; at < size;) {
    // Stretches are 1 to 300 bytes long, cut to what is left: with 100 bytes to go, a draw of 250
    // becomes 100. The length is at least 1, so the loop ends.
    const std::int64_t length = std::min<std::int64_t>(size - at, 1 + random() % 300);
    if (random() % 2 == 0) {
      std::fill(image.data() + at, image.data() + at + length, static_cast<std::uint8_t>(random()));
    } else {
      for (std::int64_t i = 0; i < length; ++i) image.data()[at + i] = static_cast<std::uint8_t>(random());
    }
    at += length;
  }
  return image;
}

TEST_F(WindowTest, TimingOfPageRefreshAndOfOpeningAndDecoding2MiB) {
  constexpr std::int64_t kImageSize = 2 << 20;
  const ByteBuffer image = SampleImage(kImageSize);
  ByteBuffer packed = image;
  std::string name = "IMAGE.SV4DECODED";
  ByteBuffer work;
  // Encodes `packed` in place; `image` stays untouched as the reference for the decoded result.
  EncodePane(packed, name, work);
  const std::string path = folder.Write("PARK.SV4", {packed.data(), packed.data() + packed.size()});

  form.show();
  QApplication::processEvents();
  QElapsedTimer timer;
  std::vector<double> opens;
  std::vector<double> decodes;
  // Decoding replaces the pane's packed bytes, so each run opens the file again before it decodes.
  for (int run = 0; run < 5; ++run) {
    timer.start();
    OpenAs(Pane::kLeft, path);
    opens.push_back(Milliseconds(timer));
    timer.restart();
    Click("DecodeLeftBtn");
    decodes.push_back(Milliseconds(timer));
    // Click does nothing on a disabled button, so without this check a decode that never ran would
    // look very fast. It comes after the clock is read and costs no measured time.
    ASSERT_TRUE(Model().Stream(Pane::kLeft) == image);
  }
  const double open = Median(opens);
  const double decode = Median(decodes);
  // Fills the right pane too, so that a refresh has both data grids to draw.
  Model().Load(Pane::kRight, image, "");

  std::vector<double> refreshes;
  std::mt19937 random(11);
  for (int run = 0; run < 200; ++run) {
    timer.restart();
    ShowPage(static_cast<std::int64_t>(random() % kImageSize));
    // repaint draws at once, whereas update would only queue the drawing and leave it out of the
    // measured time.
    form.LeftStringGrid->repaint();
    form.RightStringGrid->repaint();
    form.RowAddressStringGrid->repaint();
    refreshes.push_back(Milliseconds(timer));
  }
  const double refresh = Median(refreshes);
  std::cout << "open packed file of " << packed.size() << " bytes (median of 5): " << open << " ms\n"
            << "decode to 2 MiB (median of 5): " << decode << " ms\n"
            << "page refresh with repaint (median of 200): " << refresh << " ms\n";
  EXPECT_LT(open + decode, 1000.0);
  EXPECT_LT(refresh, 50.0);
}

}  // namespace
}  // namespace pkb::ui::testing
