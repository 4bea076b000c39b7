#include "widgets/placement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

namespace pkb::ui {

namespace {

// Between the main window and a tool window, and between tool windows.
constexpr int kGap = 4;

// A null margin means no frame is known yet; with no framed window to borrow from, the result is
// zero margins and the client area itself is centred.
QMargins ExpectedFrameMargins(const QWidget& window) {
  if (const QWindow* own = window.windowHandle(); own != nullptr && !own->frameMargins().isNull())
    return own->frameMargins();
  for (const QWindow* other : QGuiApplication::topLevelWindows())
    if (other->isVisible() && !other->frameMargins().isNull()) return other->frameMargins();
  return {};
}

// The rooms around the form: beside it (right, left) the screen's full
// height, below and above it the full width. A side without room is empty.
struct Room {
  QRect area;
  bool against_far_edge;  // the left room fills from its right edge, the one above from its bottom
  bool transposed;        // below and above stack from left to right, the others from top to bottom
};

QRect Transposed(const QRect& rect) { return {rect.y(), rect.x(), rect.height(), rect.width()}; }

std::vector<Room> RoomsAround(const QRect& available, const QRect& form) {
  const QRect right(QPoint(form.right() + 1 + kGap, available.top()), available.bottomRight());
  const QRect left(available.topLeft(), QPoint(form.left() - 1 - kGap, available.bottom()));
  const QRect below(QPoint(available.left(), form.bottom() + 1 + kGap), available.bottomRight());
  const QRect above(available.topLeft(), QPoint(available.right(), form.top() - 1 - kGap));
  return {{right, false, false}, {left, true, false}, {below, false, true}, {above, true, true}};
}

// A room seen as a column that windows stack down in (a row transposed).
struct Column {
  QRect area;
  bool against_far_edge;
  int anchor;  // where the first window's top goes: level with the form
};

// The largest free slot of the column for a window of at most `wanted`: at
// the anchor, or just below one of the `open` windows. A full-size slot
// nearest the anchor wins.
std::optional<QRect> SlotInColumn(const Column& column, QSize wanted, QSize smallest, const std::vector<QRect>& open) {
  const int width = std::min(wanted.width(), column.area.width());
  if (width < smallest.width() || column.area.height() < smallest.height()) return std::nullopt;
  const int x = column.against_far_edge ? column.area.right() - width + 1 : column.area.left();
  const int last_full_top = std::max(column.area.top(), column.area.bottom() - wanted.height() + 1);
  std::vector<int> tops{std::clamp(column.anchor, column.area.top(), last_full_top)};
  for (const QRect& other : open) tops.push_back(other.bottom() + 1 + kGap);
  // Then a gap above a window, or at the column's start.
  for (const QRect& other : open) tops.push_back(std::max(column.area.top(), other.top() - kGap - wanted.height()));
  tops.push_back(column.area.top());
  std::optional<QRect> best;
  for (const int top : tops) {
    if (top < column.area.top() || top > column.area.bottom()) continue;
    int limit = column.area.bottom();
    bool blocked = false;
    for (const QRect& other : open) {
      if (other.right() < x || other.left() > x + width - 1 || other.bottom() < top) continue;
      if (other.top() <= top) blocked = true;
      limit = std::min(limit, other.top() - 1 - kGap);
    }
    const int height = std::min(wanted.height(), limit - top + 1);
    if (blocked || height < smallest.height()) continue;
    const QRect slot(x, top, width, height);
    if (slot.size() == wanted) return slot;
    if (!best || slot.width() * slot.height() > best->width() * best->height()) best = slot;
  }
  return best;
}

std::optional<QRect> SlotInRoom(const Room& room, const QRect& form, QSize wanted, QSize smallest,
                                const std::vector<QRect>& open) {
  if (!room.transposed) return SlotInColumn({room.area, room.against_far_edge, form.top()}, wanted, smallest, open);
  std::vector<QRect> transposed_open;
  for (const QRect& other : open) transposed_open.push_back(Transposed(other));
  const std::optional<QRect> slot = SlotInColumn({Transposed(room.area), room.against_far_edge, form.left()},
                                                 wanted.transposed(), smallest.transposed(), transposed_open);
  if (!slot) return std::nullopt;
  return Transposed(*slot);
}

int Area(const QRect& rect) { return rect.width() * rect.height(); }

// The first room in which the window has its full size, else the largest
// slot of any room, clear of the open windows.
std::optional<QRect> SlotAround(const QRect& available, const QRect& form, QSize wanted, QSize smallest,
                                const std::vector<QRect>& open) {
  std::optional<QRect> best;
  for (const Room& room : RoomsAround(available, form)) {
    const std::optional<QRect> slot = SlotInRoom(room, form, wanted, smallest, open);
    if (slot && (!best || (best->size() != wanted && (slot->size() == wanted || Area(*slot) > Area(*best)))))
      best = slot;
  }
  return best;
}

// How much of the open windows `rect` would cover.
std::int64_t Covered(const QRect& rect, const std::vector<QRect>& open) {
  std::int64_t covered = 0;
  for (const QRect& other : open) covered += Area(rect & other);
  return covered;
}

// Where a window `length` long may start in [first, last]: at either end,
// at `anchor`, and against either side of each open window.
std::vector<int> Starts(int first, int last, int length, int anchor, const std::vector<std::pair<int, int>>& sides) {
  const int latest = last - length + 1;
  std::vector<int> starts{first, latest, anchor};
  for (const auto& [low, high] : sides) {
    starts.push_back(high + 1 + kGap);
    starts.push_back(low - kGap - length);
  }
  for (int& start : starts) start = std::clamp(start, first, latest);
  return starts;
}

// With no room clear of the open windows: the place beside the form, of the
// window's size, `half` or `smallest`, that covers least of them (the larger
// of two that cover as much).
std::optional<QRect> LeastCovering(const QRect& available, const QRect& form, QSize wanted, QSize half,
                                   QSize smallest, const std::vector<QRect>& open) {
  std::vector<std::pair<int, int>> across, down;
  for (const QRect& other : open) {
    across.emplace_back(other.left(), other.right());
    down.emplace_back(other.top(), other.bottom());
  }
  std::optional<QRect> best;
  std::int64_t least_covered = 0;
  for (const Room& room : RoomsAround(available, form)) {
    const QRect& area = room.area;
    for (const QSize size : {wanted.boundedTo(area.size()), half, smallest}) {
      if (size.width() < smallest.width() || size.height() < smallest.height() || area.width() < size.width() ||
          area.height() < size.height())
        continue;
      for (const int x : Starts(area.left(), area.right(), size.width(), form.left(), across)) {
        for (const int y : Starts(area.top(), area.bottom(), size.height(), form.top(), down)) {
          const QRect slot(QPoint(x, y), size);
          const std::int64_t covered = Covered(slot, open);
          if (!best || covered < least_covered || (covered == least_covered && Area(slot) > Area(*best))) {
            best = slot;
            least_covered = covered;
          }
        }
      }
    }
  }
  return best;
}

// The form moved left, or up, just far enough that `smallest` fits on its
// right or below it, without covering an open tool window.
std::vector<QRect> FormsMadeRoom(const QRect& available, const QRect& form, QSize smallest,
                                 const std::vector<QRect>& open) {
  std::vector<QRect> moved;
  const int short_right = std::max(0, smallest.width() + kGap - (available.right() - form.right()));
  if (short_right <= form.left() - available.left()) moved.push_back(form.translated(-short_right, 0));
  const int short_below = std::max(0, smallest.height() + kGap - (available.bottom() - form.bottom()));
  if (short_below <= form.top() - available.top()) moved.push_back(form.translated(0, -short_below));
  std::erase_if(moved, [&](const QRect& candidate) {
    return std::any_of(open.begin(), open.end(), [&](const QRect& other) { return other.intersects(candidate); });
  });
  return moved;
}

std::vector<QRect> OpenToolWindows(const QWidget& form, const QWidget& window) {
  std::vector<QRect> open;
  for (const QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child != &window && child->isWindow() && child->isVisible()) open.push_back(child->frameGeometry());
  return open;
}

}  // namespace

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  const QMargins frame = ExpectedFrameMargins(window);
  QRect outer = QRect(QPoint(0, 0), window.size()).marginsAdded(frame);
  outer.moveCenter(screen->availableGeometry().center());
  // The client area's place: the window manager puts the frame around it.
  window.setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), window.size()));
}

ToolPlacement PlaceBeside(const QRect& available, const QRect& form, QSize wanted, QSize least,
                          const std::vector<QRect>& open) {
  wanted = wanted.boundedTo(available.size());
  least = least.boundedTo(wanted);
  // Clear of the open tool windows beside the form as it is, else with the
  // form moved; shrunk to no less than half its size, or on a small screen a
  // quarter.
  const QSize sizes[] = {(wanted / 2).expandedTo(least), (wanted / 4).expandedTo(least)};
  for (const QSize keep : sizes) {
    if (const std::optional<QRect> slot = SlotAround(available, form, wanted, keep, open)) return {form, *slot};
    std::optional<ToolPlacement> best;
    for (const QRect& moved : FormsMadeRoom(available, form, keep, open)) {
      const std::optional<QRect> slot = SlotAround(available, moved, wanted, keep, open);
      if (slot && (!best || Area(*slot) > Area(best->window))) best = ToolPlacement{moved, *slot};
    }
    if (best) return *best;
  }
  // No room for both: over as little of the open tool windows as it can.
  if (const std::optional<QRect> slot = LeastCovering(available, form, wanted, sizes[0], sizes[1], open)) return {form, *slot};
  // A screen too small for both: the tool window at its right edge, over the form.
  QRect window(QPoint(0, 0), wanted);
  window.moveTopRight(
      QPoint(available.right(), std::clamp(form.top(), available.top(), available.bottom() - wanted.height() + 1)));
  return {form, window};
}

void PlaceBeside(QWidget& window, QWidget& form) {
  if (!window.isVisible() && form.screen() != nullptr) {
    const QMargins frame = ExpectedFrameMargins(window);
    const QSize smallest = window.minimumSizeHint().expandedTo(window.minimumSize());
    // A dialog that was never resized takes its layout's size when it is shown.
    const QSize size = window.testAttribute(Qt::WA_Resized) ? window.size() : window.sizeHint();
    const QSize wanted = size.expandedTo(smallest).grownBy(frame);
    const QSize least = smallest.grownBy(frame);
    const ToolPlacement placement = PlaceBeside(form.screen()->availableGeometry(), form.frameGeometry(), wanted, least,
                                                OpenToolWindows(form, window));
    if (placement.form != form.frameGeometry()) form.move(placement.form.topLeft());
    window.resize(placement.window.size().shrunkBy(frame));
    window.move(placement.window.topLeft());
  }
}

void ShowBeside(QWidget& window, QWidget& form) {
  PlaceBeside(window, form);
  window.show();
  window.raise();
}

}  // namespace pkb::ui
