// How long Scan Down and Skip Over Zero's take from their buttons on large
// panes, page refresh included. The figures are printed; the bounds only
// catch a gross slowdown, such as a byte loop or a repaint per read.
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <iostream>

#include "view_support.h"

namespace pkb::ui::testing {
namespace {

constexpr std::int64_t kPaneSize = std::int64_t{64} << 20;
constexpr int kRuns = 5;

class ViewTiming : public ViewTest {
 protected:
  // The median of `kRuns` clicks on `button`, each from the page `from`, in milliseconds.
  double MedianClick(const char* button, std::int64_t from) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
      (void)Model().MoveTo(from);
      QElapsedTimer timer;
      timer.start();
      QTest::mouseClick(Find<QAbstractButton>(button), Qt::LeftButton);
      times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  }
};

TEST_F(ViewTiming, ScanDownAndSkipOver64MiB) {
  ByteBuffer left = Filled(kPaneSize, 0x00);
  left.data()[kPaneSize - 1] = 0x01;
  SetPanes(left, left);
  const double scan = MedianClick("ScanDownBtn", 0);
  EXPECT_EQ(Model().ViewOffset(), kPaneSize - 16) << "no difference: the row of the last byte";
  const double skip = MedianClick("SkipBtn", 0);
  EXPECT_EQ(Model().ViewOffset(), kPaneSize - 16) << "the row of the only non-zero byte";
  std::cout << "Scan Down through two identical 64 MiB panes (median of " << kRuns << "): " << scan << " ms\n"
            << "Skip Over Zero's through 64 MiB (median of " << kRuns << "): " << skip << " ms\n";
  EXPECT_LT(scan, 1000.0);
  EXPECT_LT(skip, 1000.0);
}

}  // namespace
}  // namespace pkb::ui::testing
